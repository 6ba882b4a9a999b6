// Placing windows: showing and hiding, moving and sizing, z-order, minimised and maximised
// windows, the visible regions and what a change uncovers.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "system/core/screen.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::win {

namespace {

// The desktop's rectangle stands for the screen. Intersecting with it drops off-screen parts,
// which keeps the pixel addresses worked out from a region inside the screen's buffer.
Region ScreenRegion() {
    return Region::Rect(WindowRectOnScreen(Desktop()));
}

// Adds a screen-coordinate area to one window: the client part to its update region (with
// erase), the frame part as a frame repaint.
void ExposeOne(Window* x, const Region& area) {
    // Asks for the whole window, frame included, so both the client and the frame share of the
    // area survive the clipping below. Parts that another window covers drop out here, so callers
    // may pass an area larger than the window.
    Region vis = sys::VisibleRegion(x->hwnd, true);
    vis.intersect(area);
    if (vis.empty()) {
        return;
    }
    Region client = ClientPartMarkingFrame(x, vis, ClientRectOnScreen(x));
    if (!client.empty()) {
        x->update.unite(client);
        BumpPaint();
        x->erase = true;
    }
}

// Marks root and its descendants, parents before children. Each window cuts the same area down to
// its own visible region in ExposeOne, so callers need not split the area between them.
void ExposeSubtree(Window* root, const Region& area) {
    if (area.empty()) {
        return;  // a raise that uncovers nothing (the window was already on top) paints nothing
    }
    std::vector<Window*> all;
    std::function<void(Window*)> walk = [&](Window* w) {
        all.push_back(w);
        for (Window* c : w->children) {
            walk(c);
        }
    };
    walk(root);
    for (Window* x : all) {
        if (IsShown(x)) {
            ExposeOne(x, area);
        }
    }
}

// The bits last put back under a window with saved bits. While the screen still holds them
// there, a window saving the same rectangle next (one progress dialog after another) takes them
// instead of reading the screen again; otherwise their storage serves the next copy.
std::vector<std::uint32_t>& SpareBits() {
    static std::vector<std::uint32_t> spare;
    return spare;
}

// Must run while w is still without WS_VISIBLE, as Show does it: the screen then still holds what
// w is about to cover. If the class lacks CS_SAVEBITS or there is no screen, nothing is kept and
// hiding w falls back to repainting.
void SaveBits(Window* w) {
    if (w->cls == nullptr || !(w->cls->wc.style & CS_SAVEBITS) || !sys::HaveScreen()) {
        return;
    }
    // Clipped to the screen first, because the row copy below addresses the pixel buffer directly
    // from savedRect.
    Region r = Region::Rect(WindowRectOnScreen(w));
    r.intersect(ScreenRegion());
    w->savedRect = r.bounds();
    // Repaints still owed inside the rectangle are carried out before the copy. Otherwise outdated
    // pixels would be saved and later put back as if they were current.
    sys::SettleOwedRepaints(&w->savedRect);
    const Screen& s = sys::TheScreen();
    const int width = Width(w->savedRect);
    std::vector<std::uint32_t>& spare = SpareBits();
    // Takes the larger of the two buffers. The swap also brings over the contents of the spare
    // one, which the next test may find usable as they are.
    if (spare.capacity() > w->savedBits.capacity()) {
        w->savedBits.swap(spare);
    }
    // The size test makes sure the buffer taken holds the whole rectangle: 200 by 100 pixels needs
    // exactly 20000 entries. RestoreBits empties the spare buffer after a partial restore, so such
    // leftovers fail this test for any rectangle that isn't empty.
    if (s.holdsWatched(w->savedRect) &&
        w->savedBits.size() == std::size_t(width) * Height(w->savedRect)) {
        w->haveSavedBits = true;
        return;
    }
    // Row by row onto the end: the copy is the only write to the kept pixels.
    w->savedBits.clear();
    w->savedBits.reserve(std::size_t(width) * Height(w->savedRect));
    for (int y = w->savedRect.top; y < w->savedRect.bottom; ++y) {
        const std::uint32_t* row = s.pixels() + std::size_t(y) * s.stride() + w->savedRect.left;
        w->savedBits.insert(w->savedBits.end(), row, row + width);
    }
    w->haveSavedBits = true;
}

// Puts back what a CS_SAVEBITS window covered, within the area it showed.
void RestoreBits(Window* w, Region shown) {
    // shown is the region w occupied just before it was hidden. Pixels of windows lying above w
    // are outside it and stay untouched.
    Screen& s = sys::TheScreen();
    const RECT& r = w->savedRect;
    // Keeps the index into savedBits within bounds, since the bits cover savedRect and nothing
    // beyond it.
    shown.intersect(Region::Rect(r));
    shown.forEachSpan([&](int y, int x0, int x1) {
        // The target is addressed in screen coordinates, the source relative to savedRect. With a
        // saved rectangle at left 100, top 50 and width 200, screen pixel (110, 52) comes from
        // index 2 * 200 + 10 = 410.
        std::memcpy(s.pixels() + std::size_t(y) * s.stride() + x0,
                    &w->savedBits[std::size_t(y - r.top) * Width(r) + (x0 - r.left)],
                    std::size_t(x1 - x0) * sizeof(std::uint32_t));
    });
    s.markDirty(shown.bounds());
    w->haveSavedBits = false;
    // Put back whole, the bits are what the screen now holds there.
    std::vector<std::uint32_t>& spare = SpareBits();
    // The swap hands the storage on without copying. What w gets in exchange is old content of the
    // spare buffer, so it is cleared at once.
    spare.swap(w->savedBits);
    w->savedBits.clear();
    // After a full restore the screen is asked to watch the rectangle, so that SaveBits can tell
    // whether the bits are still current. After a partial one they don't match the screen
    // everywhere; clearing drops the contents but leaves the capacity for reuse.
    if (shown == Region::Rect(r)) {
        s.watch(r);
    } else {
        spare.clear();
    }
}

// Where the next icon of a parent goes: the first free slot along the bottom of its client.
RECT IconSlot(Window* w) {
    RECT pc = w->parent == Desktop() ? WindowRectOnScreen(Desktop()) : ClientInWindow(w->parent);
    // At least one column, even in a parent narrower than a slot; otherwise the division and
    // remainder by perRow below would divide by zero.
    int perRow = std::max(1, Width(pc) / kIconSlotWidth);
    // Slots fill from left to right, then upwards row by row. With four per row, i = 5 is column 1
    // of the second row from the bottom, two slot heights above the lower edge.
    for (int i = 0;; ++i) {
        int x = (i % perRow) * kIconSlotWidth;
        int y = Height(pc) - (i / perRow + 1) * kIconSlotHeight;
        RECT slot{x, y, x + kIconSlotWidth, y + kIconSlotHeight};
        bool taken =
            std::any_of(w->parent->children.begin(), w->parent->children.end(), [&](Window* s) {
                // w itself is left out because SetShape has already made it iconic. A slot counts
                // as taken when an icon's corner lies exactly on it, so an icon moved off the grid
                // blocks no slot.
                return s != w && s->shape == Shape::Iconic && s->rect.left == slot.left &&
                       s->rect.top == slot.top;
            });
        // The limit ends the search in a crowded parent; the slot then returned may overlap
        // another icon.
        if (!taken || i > 1000) {
            return slot;
        }
    }
}

RECT FullRect(Window* w) {
    if (w->parent == Desktop()) {
        return WindowRectOnScreen(Desktop());
    }
    // A maximised child's frame and caption lie outside its parent's client area, so its own
    // client area fills it.
    RECT c = ClientInWindow(w->parent);
    // Starts from the parent's client size at origin 0,0 and grows it outwards by the frame, so
    // left and top come out negative for a framed child. The scroll bar styles are masked out so
    // that they can't influence the growth.
    RECT r{0, 0, Width(c), Height(c)};
    AdjustWindowRect(&r, w->style & ~(WS_HSCROLL | WS_VSCROLL), FALSE);
    return r;
}

// Derives the style bits from shape, which is the value to change. Both bits are cleared first, so
// at most one of them is set afterwards.
void SetShapeStyle(Window* w) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (w->shape == Shape::Iconic) {
        w->style |= WS_MINIMIZE;
    } else if (w->shape == Shape::Maximized) {
        w->style |= WS_MAXIMIZE;
    }
}

void SetShape(Window* w, Shape shape) {
    if (w->shape == shape) {
        return;
    }
    // The rectangle is remembered when leaving the normal shape and not between the other two.
    // Going from normal to maximised to iconic and back to normal therefore returns to the
    // original place, not to the maximised one.
    if (w->shape == Shape::Normal) {
        w->restoreRect = w->rect;
    }
    // The shape and its style bits are set before Place, because SendSize picks the WM_SIZE kind
    // from the shape.
    w->shape = shape;
    SetShapeStyle(w);
    RECT target = shape == Shape::Iconic      ? IconSlot(w)
                  : shape == Shape::Maximized ? FullRect(w)
                                              : w->restoreRect;
    // The size is forced so that WM_SIZE goes out even if the new rectangle has the same
    // dimensions; the window still has to learn its new shape. Place sends messages, so callers
    // must look w up again afterwards.
    Place(w, target, true, true);
}

void Show(Window* w, bool activate) {
    if (!(w->style & WS_VISIBLE)) {
        HWND h = w->hwnd;
        // Sent while the window is still hidden. The handler may destroy it, hence the new lookup
        // through the handle.
        SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
        if ((w = Find(h)) == nullptr) {
            return;
        }
        // The order matters: save what lies below, then set the bit, then bump the layout so
        // cached visible regions are recomputed. InvalidateAll comes last because it does nothing
        // for a window that isn't shown.
        SaveBits(w);
        w->style |= WS_VISIBLE;
        BumpLayout();
        InvalidateAll(w);
    }
    // Reached for a window that was already visible too, so showing it again can still activate
    // it.
    if (activate && IsTopLevel(w) && !(w->style & WS_CHILD)) {
        ActivateTopLevel(w, WA_ACTIVE);
    }
}

void Hide(Window* w) {
    HWND h = w->hwnd;
    SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
    // The handler of WM_SHOWWINDOW may have destroyed the window or hidden it itself; in both
    // cases nothing is left to do.
    if ((w = Find(h)) == nullptr || !(w->style & WS_VISIBLE)) {
        return;
    }
    bool shown = IsShown(w);
    // Taken before WS_VISIBLE is cleared, since VisibleRegion gives an empty region for a hidden
    // window.
    Region old = shown ? sys::VisibleRegion(h, true) : Region();
    w->style &= ~WS_VISIBLE;
    BumpLayout();
    LeaveWindow(w);
    // With saved bits the covered pixels are copied back and the windows below need no repaint.
    // Without them Expose marks those windows for painting.
    if (shown && w->haveSavedBits) {
        RestoreBits(w, old);
    } else if (shown) {
        Expose(old, w);
    }
    // Also covers a window that had the style bit but wasn't shown on the screen: its bits are
    // dropped without being put back.
    w->haveSavedBits = false;
}

// Moves w to index in its parent's z-order (0: top) and repaints what that changes.
void Restack(Window* w, std::size_t index) {
    // index is the position w has once the move is done, and w must be in its parent's list.
    // Moving D to 0 in A, B, C, D gives D, A, B, C. An index past the end means the bottom.
    auto& list = w->parent->children;
    auto it = std::find(list.begin(), list.end(), w);
    std::size_t now = static_cast<std::size_t>(it - list.begin());
    index = std::min(index, list.size() - 1);
    if (now == index) {
        return;
    }
    // Passing only hidden windows changes what no window shows.
    const std::size_t from = std::min(now, index), to = std::max(now, index);
    bool passesShown = false;
    for (std::size_t i = from; i <= to && !passesShown; ++i) {
        passesShown = list[i] != w && (list[i]->style & WS_VISIBLE);
    }
    // When nothing visible is passed, the list still changes and the layout is still bumped, but
    // both regions and the repaint are skipped.
    bool shown = IsShown(w) && passesShown;
    Region before = shown ? sys::VisibleRegion(w->hwnd, true) : Region();
    list.erase(it);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), w);
    BumpLayout();
    if (!shown) {
        return;
    }
    Region after = sys::VisibleRegion(w->hwnd, true);
    // Raising a window gains area, which w and its children have to paint. Lowering it loses area,
    // which goes to the other windows and the desktop through Expose.
    Region gained = after;
    gained.subtract(before);
    ExposeSubtree(w, gained);
    before.subtract(after);
    Expose(before, w);
}

// Follows the owner chain to any depth. A window doesn't count as owned by itself.
bool OwnedBy(const Window* t, const Window* owner) {
    for (const Window* o = t->owner; o != nullptr; o = o->owner) {
        if (o == owner) {
            return true;
        }
    }
    return false;
}

// Windows made for a top-level window stay above it: after it is raised, they are raised
// again in their own order.
void RaiseOwned(Window* w) {
    // Handles are collected first because Restack reorders the very list being walked here.
    std::vector<HWND> owned;
    for (Window* t : Desktop()->children) {
        if (OwnedBy(t, w)) {
            owned.push_back(t->hwnd);
        }
    }
    // Runs from the bottom one up, since each goes to index 0. With A above B, raising B and then
    // A leaves A above B again.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        if (Window* t = Find(*it)) {
            Restack(t, 0);
        }
    }
}

std::size_t IndexAfter(Window* w, HWND after) {
    auto& list = w->parent->children;
    if (after == HWND_TOP) {
        return 0;
    }
    if (after == HWND_BOTTOM) {
        return list.size() - 1;
    }
    // If after isn't a sibling of w, the current index of w is returned, which makes Restack do
    // nothing.
    Window* a = Find(after);
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end()) {
        return static_cast<std::size_t>(std::find(list.begin(), list.end(), w) - list.begin());
    }
    std::size_t ai = static_cast<std::size_t>(it - list.begin());
    std::size_t wi =
        static_cast<std::size_t>(std::find(list.begin(), list.end(), w) - list.begin());
    // The result counts positions after w has been taken out. In A, B, C, D, placing A after C
    // gives 2, because C slips down to 1 once A is gone; placing D after A gives 0 + 1 = 1.
    return wi < ai ? ai : ai + 1;
}

}  // namespace

void SendSize(Window* w) {
    RECT c = ClientInWindow(w);
    // Records the client rectangle the window is told about, which Place compares with later. It
    // is stored before sending because the handler may move or destroy w.
    w->knownClient = c;
    WPARAM kind = w->shape == Shape::Iconic      ? SIZEICONIC
                  : w->shape == Shape::Maximized ? SIZEFULLSCREEN
                                                 : SIZENORMAL;
    SendMessage(w->hwnd, WM_SIZE, kind, MAKELPARAM(Width(c), Height(c)));
}

// Gives w a new rectangle (parent client coordinates). When redraw is set, what the window
// leaves is repainted below it, a moved window keeps its pixels, and a sized one repaints.
void Place(Window* w, const RECT& r, bool redraw, bool forceSize) {
    HWND h = w->hwnd;
    bool shown = IsShown(w);
    // Region and rectangle are read before w->rect changes; afterwards the old visible area could
    // no longer be worked out.
    Region before = shown ? sys::VisibleRegion(h, true) : Region();
    RECT old = w->rect;
    // This is the client area last reported by SendSize. Comparing with it also catches a client
    // area that changed while the outer size stayed the same, so WM_SIZE follows then too.
    RECT oldClient = w->knownClient;
    w->rect = r;
    BumpLayout();
    RECT nc = ClientInWindow(w);
    bool moved = old.left != r.left || old.top != r.top;
    bool sized = forceSize || Width(old) != Width(r) || Height(old) != Height(r) ||
                 Width(nc) != Width(oldClient) || Height(nc) != Height(oldClient);
    // The saved pixels belong to the old position. Without them a later Hide repaints what lies
    // below instead.
    w->haveSavedBits = false;
    if (shown && redraw) {
        Region after = sys::VisibleRegion(h, true);
        if (sized) {
            InvalidateAll(w);
        } else if (moved) {
            // Only pixels that were visible before and are visible after the shift can be moved. A
            // window going from left -30 to 0 with width 100 showed columns 0 to 70; shifted they
            // fill 30 to 100, and 0 to 30 is left to paint.
            Region kept = before;
            kept.offset(r.left - old.left, r.top - old.top);
            kept.intersect(after);
            MoveScreenPixels(kept, r.left - old.left, r.top - old.top);
            Region lost = after;
            lost.subtract(kept);
            ExposeSubtree(w, lost);
        }
        // What w no longer covers belongs to the windows below it or the desktop. This applies to
        // moves and size changes alike.
        before.subtract(after);
        Expose(before, w);
    }
    if (moved) {
        // WM_MOVE carries the origin of the client area, not of the frame, so the client's offset
        // inside the window is added.
        POINT o{r.left + nc.left, r.top + nc.top};
        SendMessage(h, WM_MOVE, 0, PointToLParam(o));
    }
    // The WM_MOVE handler may have destroyed the window, so it is looked up again before WM_SIZE.
    if (sized && (w = Find(h)) != nullptr) {
        SendSize(w);
    }
}

void Expose(const Region& screenArea, const Window* skip) {
    if (screenArea.empty()) {
        return;
    }
    // The desktop is filled in directly, while windows are merely marked and paint later.
    PaintDesktop(screenArea);
    std::vector<Window*> all;
    ForEachWindow([&](Window* x) {
        // skip is left out together with its descendants; the callers that pass a window deal with
        // its own subtree themselves.
        if (x != Desktop() && !IsAncestorOrSelf(skip, x) && IsShown(x)) {
            all.push_back(x);
        }
    });
    for (Window* x : all) {
        ExposeOne(x, screenArea);
    }
}

namespace {

// What a window and its children show of the screen: a window that clips its children leaves
// their share out of its own visible region, but they are part of what it shows.
Region ShownBySubtree(Window* w) {
    // Without WS_CLIPCHILDREN the window's region already includes the area of its children, so
    // the recursion is needed for clipping windows alone.
    Region area = sys::VisibleRegion(w->hwnd, true);
    if (w->style & WS_CLIPCHILDREN) {
        for (Window* c : w->children) {
            if (IsShown(c)) {
                area.unite(ShownBySubtree(c));
            }
        }
    }
    return area;
}

}  // namespace

void InvalidateAll(Window* w) {
    if (!IsShown(w)) {
        return;
    }
    ExposeSubtree(w, ShownBySubtree(w));
    // Beyond the visible area marked above, the frame is flagged and the full client rectangle is
    // added, this time in client coordinates starting at 0,0.
    w->ncDirty = true;
    BumpPaint();
    RECT c = ClientInWindow(w);
    AddUpdate(w, Region::Rect(RECT{0, 0, Width(c), Height(c)}), true);
}

void PaintDesktop(const Region& screenArea) {
    if (!sys::HaveScreen()) {
        return;
    }
    // The desktop's visible region leaves out the visible top-level windows, so the fill can't
    // overwrite their pixels.
    Region r = sys::VisibleRegion(Desktop()->hwnd, true);
    r.intersect(screenArea);
    Screen& s = sys::TheScreen();
    r.forEachSpan([&](int y, int x0, int x1) {
        std::uint32_t* row = s.pixels() + std::size_t(y) * s.stride();
        std::fill(row + x0, row + x1, kDesktopColor);
    });
    s.markDirty(r.bounds());
}

void FollowScreen() {
    // Handles rather than pointers, because MoveWindow sends messages whose handlers may destroy
    // or reorder windows. For a handle no longer valid MoveWindow simply returns FALSE.
    std::vector<HWND> followers;
    for (Window* t : Desktop()->children) {
        if (t->followsScreen || t->shape == Shape::Maximized) {
            followers.push_back(t->hwnd);
        }
    }
    RECT s = WindowRectOnScreen(Desktop());
    for (HWND h : followers) {
        MoveWindow(h, s.left, s.top, Width(s), Height(s), TRUE);
    }
    InvalidateRect(nullptr, nullptr, TRUE);
}

}  // namespace sys::win

using namespace sys::win;

namespace sys {

namespace {

// Starts with the full rectangle and only ever takes away from it. It reads positions, styles and
// z-order as they are now; caching is left to VisibleRegion.
Region ComputeVisibleRegion(Window* w, bool wholeWindow) {
    Region rgn = Region::Rect(wholeWindow ? WindowRectOnScreen(w) : ClientRectOnScreen(w));
    rgn.intersect(ScreenRegion());
    if (w == Desktop()) {
        for (Window* t : w->children) {
            if (t->style & WS_VISIBLE) {
                rgn.subtract(Region::Rect(WindowRectOnScreen(t)));
            }
        }
        return rgn;
    }
    if (w->style & WS_CLIPCHILDREN) {
        for (Window* c : w->children) {
            if ((c->style & WS_VISIBLE) && !(c->exStyle & WS_EX_TRANSPARENT)) {
                rgn.subtract(Region::Rect(WindowRectOnScreen(c)));
            }
        }
    }
    // Climbs to the desktop, clipping to each parent's client area and subtracting the siblings
    // above at each level. The desktop's client needs no clipping step since the screen was
    // applied at the start.
    for (Window* a = w; a->parent != nullptr; a = a->parent) {
        if (a->parent != Desktop()) {
            rgn.intersect(Region::Rect(ClientRectOnScreen(a->parent)));
        }
        for (Window* s : a->parent->children) {
            // The list runs from top to bottom, so siblings after a lie behind it and cover
            // nothing. For B in A, B, C, A is subtracted and C isn't reached.
            if (s == a) {
                break;
            }
            if ((s->style & WS_VISIBLE) && !(s->exStyle & WS_EX_TRANSPARENT)) {
                rgn.subtract(Region::Rect(WindowRectOnScreen(s)));
            }
        }
    }
    return rgn;
}

}  // namespace

Region VisibleRegion(HWND hwnd, bool wholeWindow) {
    Window* w = Find(hwnd);
    if (w == nullptr || !IsShown(w)) {
        return Region();
    }
    const int width = sys::HaveScreen() ? sys::TheScreen().width() : 0;
    const int height = sys::HaveScreen() ? sys::TheScreen().height() : 0;
    // There is one cache entry for the client area and one for the whole window. An entry holds
    // while the layout generation and screen size stay the same, so code that changes a rectangle,
    // visibility or z-order must call BumpLayout before asking for a region.
    Window::VisibleCache& c = w->visible[wholeWindow ? 1 : 0];
    const std::uint64_t layout = LayoutGeneration();
    if (c.layout != layout || c.screenWidth != width || c.screenHeight != height) {
        c.region = ComputeVisibleRegion(w, wholeWindow);
        c.layout = layout;
        c.screenWidth = width;
        c.screenHeight = height;
    }
    return c.region;
}

void SetFollowsScreen(HWND hwnd, bool follows) {
    Window* w = Need(hwnd, "SetFollowsScreen: pass a live top-level window");
    assert(IsTopLevel(w) && "SetFollowsScreen: only a top-level window can follow the screen");
    // Set before the move, because MoveWindow sends messages and w may be gone when it returns.
    w->followsScreen = follows;
    if (follows) {
        RECT s = WindowRectOnScreen(Desktop());
        MoveWindow(hwnd, s.left, s.top, Width(s), Height(s), TRUE);
    }
}

}  // namespace sys

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Need(hwnd, "ShowWindow: pass a live window");
    // The result is the style bit from before the command, not whether the command succeeded.
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
        case SW_HIDE:
            if (was) {
                Hide(w);
            }
            return was;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // The three minimising commands give the same shape; they differ in whether the window
            // is activated, which is decided below.
            SetShape(w, Shape::Iconic);
            break;
        case SW_SHOWMAXIMIZED:
            SetShape(w, Shape::Maximized);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            SetShape(w, Shape::Normal);
            break;
        // Commands such as SW_SHOW and SW_SHOWNA leave the shape alone and go straight on to Show.
        default:
            break;
    }
    // SetShape comes before Show so that a hidden window first appears in its final place. It also
    // sends messages, hence the new lookup.
    if ((w = Find(hwnd)) != nullptr) {
        bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
        Show(w, activate);
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    // Asks IsShown and not the bare WS_VISIBLE bit, so the answer can differ from what ShowWindow
    // returns.
    return w != nullptr && IsShown(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    return w != nullptr && w->shape == Shape::Iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Find(hwnd);
    return w != nullptr && w->shape == Shape::Maximized ? TRUE : FALSE;
}

BOOL CloseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    // Despite its name the call minimises the window and doesn't destroy it.
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return FALSE;
    }
    // Negative sizes become 0, so right and bottom can't fall before left and top. x and y are in
    // the parent's client coordinates.
    Place(w, RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)}, repaint != FALSE, false);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return FALSE;
    }
    // Z-order comes first, then the rectangle, then visibility and activation, so a window being
    // shown appears already in place.
    if (!(flags & SWP_NOZORDER)) {
        Restack(w, IndexAfter(w, after));
    }
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Moves with the size kept; the size step below then measures from the new corner.
        // {10,10,110,60} moved to 30,40 becomes {30,40,130,90}, and a width of 50 then sets right
        // to 80.
        r = RECT{x, y, x + Width(r), y + Height(r)};
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(width, 0);
        r.bottom = r.top + std::max(height, 0);
    }
    // An unchanged rectangle skips Place, so a call that only changes z-order or visibility sends
    // no WM_MOVE or WM_SIZE from here.
    if (r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
        r.bottom != w->rect.bottom) {
        Place(w, r, !(flags & SWP_NOREDRAW), false);
    }
    // Hiding wins if both flags are set. With neither, a shown top-level window is still activated
    // unless SWP_NOACTIVATE is given.
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    } else if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (!(flags & SWP_NOACTIVATE) && (w = Find(hwnd)) && IsTopLevel(w) && IsShown(w)) {
        ActivateTopLevel(w, WA_ACTIVE);
    }
    return IsWindow(hwnd);
}

BOOL BringWindowToTop(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return FALSE;
    }
    Restack(w, 0);
    if (IsTopLevel(w)) {
        // Has to follow the raise of w, otherwise w would end up above the windows it owns.
        // Nothing is activated here.
        RaiseOwned(w);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
    Window* w = Find(hwnd);
    if (w == nullptr || out == nullptr) {
        return FALSE;
    }
    // Only the size is used: in its own coordinates a client area starts at 0,0.
    RECT c = ClientInWindow(w);
    *out = RECT{0, 0, Width(c), Height(c)};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
    Window* w = Find(hwnd);
    if (w == nullptr || out == nullptr) {
        return FALSE;
    }
    *out = WindowRectOnScreen(w);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
    if (!IsWindow(hwnd) || p == nullptr) {
        return FALSE;
    }
    POINT o = sys::ClientOrigin(hwnd);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
    if (!IsWindow(hwnd) || p == nullptr) {
        return FALSE;
    }
    POINT o = sys::ClientOrigin(hwnd);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // Goes through the screen: add one origin, subtract the other. With origins (100,50) and
    // (40,20), point (5,5) becomes (65,35).
    POINT a = sys::ClientOrigin(from);
    POINT b = sys::ClientOrigin(to);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
}
