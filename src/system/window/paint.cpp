// Update regions and painting: invalidation, WM_PAINT, BeginPaint/EndPaint, scrolling.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/screendc.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"

namespace sys::win {

namespace {

Region ClientArea(const Window* w) {
    RECT c = ClientInWindow(w);
    return Region::Rect(RECT{0, 0, Width(c), Height(c)});
}

// A child's rectangles in its parent's client coordinates.
RECT ChildClientInParent(const Window* c) {
    RECT in = ClientInWindow(c);
    return RECT{c->rect.left + in.left, c->rect.top + in.top, c->rect.left + in.right,
                c->rect.top + in.bottom};
}

Window* FindPaint(Window* w) {
    if (!(w->style & WS_VISIBLE)) {
        return nullptr;
    }
    if (w != Desktop() && (w->ncDirty || !w->update.empty())) {
        return w;
    }
    for (Window* c : w->children) {
        if (Window* p = FindPaint(c)) {
            return p;
        }
    }
    return nullptr;
}

// The pixels of a drawing region, found through the drawing calls.
Region RegionFromHandle(HRGN rgn) {
    Region out;
    RECT box{};
    if (rgn == nullptr || GetRgnBox(rgn, &box) == NULLREGION) {
        return out;
    }
    // FIXME: walks the bounding box pixel by pixel; fine for the small regions callers pass.
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right;) {
            if (!PtInRegion(rgn, x, y)) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < box.right && PtInRegion(rgn, x, y)) {
                ++x;
            }
            out.unite(Region::Rect(RECT{x0, y, x, y + 1}));
        }
    }
    return out;
}

}  // namespace

void MoveScreenPixels(const Region& target, int dx, int dy) {
    if (target.empty()) {
        return;
    }
    sys::SettleOwedRepaints(nullptr);
    Screen& s = sys::TheScreen();
    std::uint32_t* px = s.pixels();
    const std::size_t stride = std::size_t(s.stride());
    const RECT* rects = target.rects();
    const int n = target.rectCount();
    // Moving down, rows are written bottom first so that none is written before it is read;
    // moving up or sideways, top first. A row moved sideways is read whole before it is
    // written.
    std::vector<std::uint32_t> row;
    auto moveRow = [&](int y, const RECT* first, const RECT* last) {
        const std::uint32_t* from = px + std::size_t(y - dy) * stride;
        if (dy == 0) {
            row.assign(from + (first->left - dx), from + (last[-1].right - dx));
            from = row.data() - (first->left - dx);
        }
        std::uint32_t* to = px + std::size_t(y) * stride;
        for (const RECT* r = first; r != last; ++r) {
            std::memmove(to + r->left, from + (r->left - dx),
                         std::size_t(r->right - r->left) * sizeof(std::uint32_t));
        }
    };
    std::vector<std::pair<int, int>> bands;  // [first, last) indices of each band
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && rects[j].top == rects[i].top) {
            ++j;
        }
        bands.emplace_back(i, j);
        i = j;
    }
    if (dy > 0) {
        for (auto b = bands.rbegin(); b != bands.rend(); ++b) {
            for (int y = rects[b->first].bottom - 1; y >= rects[b->first].top; --y) {
                moveRow(y, rects + b->first, rects + b->second);
            }
        }
    } else {
        for (const auto& b : bands) {
            for (int y = rects[b.first].top; y < rects[b.first].bottom; ++y) {
                moveRow(y, rects + b.first, rects + b.second);
            }
        }
    }
    s.markDirty(target.bounds());
}

Region ClientPartMarkingFrame(Window* w, const Region& area, const RECT& client) {
    Region inner = area;
    inner.intersect(Region::Rect(client));
    if (!(inner == area)) {
        w->ncDirty = true;
        BumpPaint();
    }
    inner.offset(-client.left, -client.top);
    return inner;
}

void AddUpdate(Window* w, const Region& client, bool erase) {
    Region r = client;
    r.intersect(ClientArea(w));
    if (r.empty()) {
        return;
    }
    w->update.unite(r);
    BumpPaint();
    w->erase = w->erase || erase;
    if (w->style & WS_CLIPCHILDREN) {
        return;
    }
    // A parent paints over its children, so they paint again after it.
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) {
            continue;
        }
        Region whole = Region::Rect(c->rect);
        whole.intersect(r);
        if (whole.empty()) {
            continue;
        }
        AddUpdate(c, ClientPartMarkingFrame(c, whole, ChildClientInParent(c)), erase);
    }
}

void SendNcPaintIfDirty(Window* w) {
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(w->hwnd, WM_NCPAINT, 0, 0);
    }
}

// A new screen (or one of a new size) starts black: everything is painted on it anew.
void NoticeNewScreen() {
    static const std::uint32_t* seen = nullptr;
    static int seenWidth = 0, seenHeight = 0;
    if (!sys::HaveScreen()) {
        return;
    }
    Screen& s = sys::TheScreen();
    if (s.pixels() != seen || s.width() != seenWidth || s.height() != seenHeight) {
        seen = s.pixels();
        seenWidth = s.width();
        seenHeight = s.height();
        BumpLayout();
        InvalidateRect(nullptr, nullptr, TRUE);
    }
}

Window* NextToPaint(Window* filter) {
    NoticeNewScreen();
    // The last search that found nothing, and the generations it saw: a poll of an idle
    // dialog (once per row of a long operation) costs two comparisons.
    static struct {
        Window* filter = nullptr;
        std::uint64_t layout = 0;
        std::uint64_t paint = 0;
    } nothing;
    const std::uint64_t layout = sys::LayoutGeneration();
    if (nothing.filter == filter && nothing.layout == layout &&
        nothing.paint == PaintGeneration()) {
        return nullptr;
    }
    for (;;) {
        Window* start = filter != nullptr ? filter : Desktop();
        Window* p = IsShown(start) ? FindPaint(start) : nullptr;
        if (p == nullptr) {
            nothing = {filter, sys::LayoutGeneration(), PaintGeneration()};
            return nullptr;
        }
        if (!p->ncDirty) {
            return p;
        }
        SendNcPaintIfDirty(p);
    }
}

}  // namespace sys::win

using namespace sys::win;

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
    if (hwnd == nullptr) {
        ForEachWindow([](Window* w) {
            if (w != Desktop()) {
                w->ncDirty = true;
                BumpPaint();
                RECT c = ClientInWindow(w);
                AddUpdate(w, sys::Region::Rect(RECT{0, 0, Width(c), Height(c)}), true);
            }
        });
        PaintDesktop(sys::Region::Rect(WindowRectOnScreen(Desktop())));
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    RECT c = ClientInWindow(w);
    AddUpdate(w, sys::Region::Rect(r != nullptr ? *r : RECT{0, 0, Width(c), Height(c)}),
              erase != 0);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (rgn == nullptr) {
        return InvalidateRect(hwnd, nullptr, erase);
    }
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    AddUpdate(w, RegionFromHandle(rgn), erase != 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (r == nullptr) {
        w->update = sys::Region();
    } else {
        w->update.subtract(sys::Region::Rect(*r));
    }
    if (w->update.empty()) {
        w->erase = false;
    }
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (rgn == nullptr) {
        return ValidateRect(hwnd, nullptr);
    }
    w->update.subtract(RegionFromHandle(rgn));
    if (w->update.empty()) {
        w->erase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (!IsShown(w)) {
        return TRUE;
    }
    SendNcPaintIfDirty(w);
    if ((w = Find(hwnd)) != nullptr && !w->update.empty()) {
        MSG m = MakeMessage(hwnd, WM_PAINT, 0, 0);
        DispatchMessage(&m);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (out != nullptr) {
        *out = w->update.bounds();
    }
    return w->update.empty() ? FALSE : TRUE;
}

namespace sys::win {
namespace {
// Whether two rectangles (in the same coordinates) share a pixel.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A window painting under a CS_SAVEBITS window makes the pixels saved there stale: that
// window's area is then repainted, not put back, when it goes.
// Windows above it (a submenu over its menu) change nothing under it.
void ForgetStaleSavedBits(Window* painter, const Region& screenArea) {
    RECT box = screenArea.bounds();
    Window* top = TopLevelOf(painter);
    for (Window* t : Desktop()->children) {
        if (t == top) {
            return;  // the rest lie below the painter
        }
        if (t->haveSavedBits && Overlap(t->savedRect, box)) {
            t->haveSavedBits = false;
            t->savedBits.clear();
        }
    }
}
}  // namespace
}  // namespace sys::win

namespace sys {

bool CanPaintAtOnce(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || !IsShown(w)) {
        return false;
    }
    auto waiting = [](const Window* v) { return !v->update.empty() || v->ncDirty; };
    for (const Window* v = w; v != nullptr && v != Desktop(); v = v->parent) {
        if (waiting(v)) {
            return false;
        }
    }
    // Siblings' rectangles and this one's are all in the parent's client coordinates.
    for (const Window* s : w->parent->children) {
        if (s != w && IsShown(s) && waiting(s) && Overlap(s->rect, w->rect)) {
            return false;
        }
    }
    const Window* top = TopLevelOf(w);
    for (const Window* t : Desktop()->children) {
        if (t == top) {
            break;  // the rest lie below
        }
        if (t->haveSavedBits && Overlap(t->savedRect, WindowRectOnScreen(w))) {
            return false;
        }
    }
    return true;
}

}  // namespace sys

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    assert(ps != nullptr && "BeginPaint: pass a PAINTSTRUCT to fill");
    Window* w = Need(hwnd, "BeginPaint: paint a live window");
    ++w->beginPaints;
    SendNcPaintIfDirty(w);
    if ((w = Find(hwnd)) == nullptr) {
        *ps = PAINTSTRUCT{};
        return nullptr;
    }
    sys::Region area = w->update;
    RECT c = ClientInWindow(w);
    area.intersect(sys::Region::Rect(RECT{0, 0, Width(c), Height(c)}));
    bool erase = w->erase;
    w->update = sys::Region();
    w->erase = false;
    *ps = PAINTSTRUCT{};
    ps->rcPaint = area.bounds();
    // The client's top-left on the screen, from the client rectangle already in hand.
    const RECT onScreen = WindowRectOnScreen(w);
    POINT o{onScreen.left + c.left, onScreen.top + c.top};
    area.offset(o.x, o.y);
    ForgetStaleSavedBits(w, area);
    ps->hdc = sys::MakeScreenDC(hwnd, true, &area, &o);
    if (erase) {
        ps->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    }
    return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps != nullptr && ps->hdc != nullptr) {
        sys::FreeScreenDC(ps->hdc);
    }
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    RECT c = ClientInWindow(w);
    sys::Region area = sys::Region::Rect(RECT{0, 0, Width(c), Height(c)});
    if (scroll != nullptr) {
        area.intersect(sys::Region::Rect(*scroll));
    }
    if (clip != nullptr) {
        area.intersect(sys::Region::Rect(*clip));
    }
    POINT o = sys::ClientOrigin(hwnd);
    sys::Region vis = sys::VisibleRegion(hwnd, false);
    vis.offset(-o.x, -o.y);
    vis.intersect(area);
    // What can be copied: visible before and after the move, and not waiting for a repaint.
    sys::Region source = vis;
    source.subtract(w->update);
    sys::Region moved = source;
    moved.offset(dx, dy);
    moved.intersect(vis);
    if (sys::HaveScreen() && !moved.empty()) {
        sys::Region screenMoved = moved;
        screenMoved.offset(o.x, o.y);
        MoveScreenPixels(screenMoved, dx, dy);
    }
    sys::Region pending = w->update;
    pending.intersect(area);
    w->update.subtract(area);
    // What moves out of the scrolled area is no longer shown there: it is no longer pending.
    pending.offset(dx, dy).intersect(area);
    w->update.unite(pending);
    BumpPaint();
    if (scroll == nullptr) {
        for (Window* ch : w->children) {
            ch->rect = RECT{ch->rect.left + dx, ch->rect.top + dy, ch->rect.right + dx,
                            ch->rect.bottom + dy};
        }
        BumpLayout();
    }
    sys::Region fresh = area;
    fresh.subtract(moved);
    AddUpdate(w, fresh, true);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT) {
    BOOL ok = rgn != nullptr ? InvalidateRgn(hwnd, rgn, TRUE) : InvalidateRect(hwnd, r, TRUE);
    if (ok && hwnd != nullptr) {
        UpdateWindow(hwnd);
    }
    return ok;
}

void DrawMenuBar(HWND hwnd) {
    if (Window* w = Find(hwnd)) {
        ClientMayHaveChanged(w);
    }
}
