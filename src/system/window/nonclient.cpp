// The non-client geometry: frames, caption, menu bar and window scroll bars; hit testing;
// the scroll-bar calls and the system metrics.
#include <algorithm>
#include <cassert>

#include "system/controls/controls.h"
#include "system/core/screen.h"
#include "system/window/metrics.h"
#include "system/window/nonclient.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"

namespace sys::win {

namespace {

// Works out where the parts of a window lie, and answers hit tests, scroll-bar calls and system
// metrics from that geometry. Sizes come from the style bits, the shape and the scroll state;
// ClientInWindow puts them together in window coordinates, and the bar rectangles are measured
// from its result. Screen positions come from climbing the parents, with client rectangles cached
// per layout generation. Code that changes a range or hides a bar must therefore end in
// ClientMayHaveChanged, which bumps the generation, invalidates and sends the size when the client
// area differs.
RECT ScreenRect() {
    if (!sys::HaveScreen()) {
        return RECT{0, 0, sys::kDefaultScreenWidth, sys::kDefaultScreenHeight};
    }
    return RECT{0, 0, sys::TheScreen().width(), sys::TheScreen().height()};
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be set; a plain nonzero
// test would give every bordered window a caption.
bool HasCaption(const Window* w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

// The corners of a sizing frame reach this far along its edges.
constexpr int kCornerReach = kCaptionHeight;

}  // namespace

// The order of the tests decides: a thick frame wins over a dialog frame, which wins over a plain
// border. An icon and the desktop have no frame.
int FrameWidth(const Window* w) {
    if (w->shape == Shape::Iconic || w == Desktop()) {
        return 0;
    }
    if (w->style & WS_THICKFRAME) {
        return kThickFrame;
    }
    // Child windows are left out because controls use the low style bits for meanings of their
    // own.
    if (!(w->style & WS_CHILD) && (w->style & DS_MODALFRAME)) {
        return kDialogFrame;
    }
    // Matches WS_DLGFRAME without WS_BORDER. A captioned window has both bits, so it falls through
    // to the thin border below.
    if ((w->style & WS_CAPTION) == WS_DLGFRAME) {
        return kDialogFrame;
    }
    return (w->style & WS_BORDER) ? kBorder : 0;
}

int CaptionHeight(const Window* w) {
    return w->shape != Shape::Iconic && HasCaption(w) ? kCaptionHeight : 0;
}

int MenuBarHeight(const Window* w) {
    const MenuBarHooks& hooks = GetMenuBarHooks();
    if (w->shape == Shape::Iconic || (w->style & WS_CHILD) || hooks.barHeight == nullptr ||
        w == Desktop()) {
        return 0;
    }
    // The bar is given the width between the frames, since its height may depend on the room its
    // items have.
    int inner = Width(w->rect) - 2 * FrameWidth(w);
    return std::max(hooks.barHeight(w->hwnd, inner), 0);
}

bool BarVisible(const Window* w, int bar) {
    DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const ScrollState& s = w->scroll[bar];
    // The style only permits a bar; an empty range (min equal to max) takes it away, and so does
    // the hidden flag. Changing any of these can resize the client area.
    return w->shape != Shape::Iconic && (w->style & flag) && !s.hidden && s.min != s.max;
}

RECT ClientInWindow(const Window* w) {
    if (w == Desktop()) {
        return ScreenRect();
    }
    if (w->shape == Shape::Iconic) {
        return RECT{};
    }
    int f = FrameWidth(w);
    RECT c{f, f, Width(w->rect) - f, Height(w->rect) - f};
    c.top += CaptionHeight(w) + MenuBarHeight(w);
    if (BarVisible(w, SB_VERT)) {
        c.right -= kScrollBarSize;
    }
    if (BarVisible(w, SB_HORZ)) {
        c.bottom -= kScrollBarSize;
    }
    // A window smaller than its own parts gets an empty client area, not an inverted one: with a
    // frame of 4 and a width of 6, left is 4 and right would be 2, so right becomes 4.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

RECT WindowRectOnScreen(const Window* w) {
    if (w == Desktop()) {
        return ScreenRect();
    }
    // A window's rect is relative to its parent's client area. ClientOrigin calls back here for
    // the parent, so the two climb the tree until the desktop answers (0, 0). Every window but the
    // desktop needs a parent here.
    POINT o = sys::ClientOrigin(w->parent->hwnd);
    RECT r = w->rect;
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

namespace {

// Whether a menu bar lies on the way from w up to the desktop: the client areas below a
// top-level window with a menu move when its bar's items change, without a new layout.
bool MenuBarOnTheWay(const Window* w) {
    const MenuBarHooks& hooks = GetMenuBarHooks();
    for (; w != nullptr && w != Desktop(); w = w->parent) {
        // Without a hasBar hook nobody can tell, so a bar is assumed; the cost is only that the
        // rectangle is not cached.
        if (!(w->style & WS_CHILD) && (hooks.hasBar == nullptr || hooks.hasBar(w->hwnd))) {
            return true;
        }
    }
    return false;
}

}  // namespace

RECT ClientRectOnScreen(const Window* w) {
    const std::uint64_t layout = sys::LayoutGeneration();
    // A cached rectangle holds for one layout generation, so a single BumpLayout makes the caches
    // of all windows stale at once.
    if (w->screenClient.layout == layout) {
        return w->screenClient.rect;
    }
    RECT wr = WindowRectOnScreen(w);
    RECT c = ClientInWindow(w);
    const RECT r{wr.left + c.left, wr.top + c.top, wr.left + c.right, wr.top + c.bottom};
    // A rectangle below a menu bar is worked out afresh each time, because the bar's height can
    // change while the generation stays the same.
    if (w != Desktop() && !MenuBarOnTheWay(w)) {
        w->screenClient = Window::ScreenClient{layout, r};
    }
    return r;
}

// Has no height when the window has no caption or is an icon; the box functions below test for
// that.
RECT CaptionRect(const Window* w) {
    int f = FrameWidth(w);
    return RECT{f, f, Width(w->rect) - f, f + CaptionHeight(w)};
}

// The boxes in the caption, in window coordinates; empty when the window has none.
RECT SysMenuBox(const Window* w) {
    RECT c = CaptionRect(w);
    if (!(w->style & WS_SYSMENU) || Height(c) == 0) {
        return RECT{};
    }
    // Each caption box is a square with the caption's height as its side.
    return RECT{c.left, c.top, c.left + Height(c), c.bottom};
}

RECT MaxBox(const Window* w) {
    RECT c = CaptionRect(w);
    if (!(w->style & WS_MAXIMIZEBOX) || Height(c) == 0) {
        return RECT{};
    }
    return RECT{c.right - Height(c), c.top, c.right, c.bottom};
}

RECT MinBox(const Window* w) {
    RECT c = CaptionRect(w);
    if (!(w->style & WS_MINIMIZEBOX) || Height(c) == 0) {
        return RECT{};
    }
    // The minimise box moves over when there is a maximise box. With a caption 20 high that ends
    // at x = 200, the maximise box takes 180 to 200 and this one 160 to 180; alone it takes 180 to
    // 200.
    int right = (w->style & WS_MAXIMIZEBOX) ? c.right - Height(c) : c.right;
    return RECT{right - Height(c), c.top, right, c.bottom};
}

RECT MenuBarRect(const Window* w) {
    int f = FrameWidth(w);
    // Adds up the same heights as ClientInWindow, so the menu bar ends where the client area
    // begins. Keep the two in step.
    int top = f + CaptionHeight(w);
    return RECT{f, top, Width(w->rect) - f, top + MenuBarHeight(w)};
}

RECT BarRect(const Window* w, int bar) {
    if (!BarVisible(w, bar)) {
        return RECT{};
    }
    // The client area has already given up the bars' room, so each bar lies just outside its edge.
    // With both bars showing, the square where they would meet belongs to neither.
    RECT c = ClientInWindow(w);
    if (bar == SB_VERT) {
        return RECT{c.right, c.top, c.right + kScrollBarSize, c.bottom};
    }
    return RECT{c.left, c.bottom, c.right, c.bottom + kScrollBarSize};
}

// The track and thumb values are offsets from the start of the bar, not window coordinates. A bar
// that is not visible has length 0 and gets no thumb.
BarLayout LayoutBar(const Window* w, int bar) {
    BarLayout b;
    b.bar = BarRect(w, bar);
    b.vertical = bar == SB_VERT;
    int len = b.vertical ? Height(b.bar) : Width(b.bar);
    // On a very short bar the arrows shrink to half its length each, so they never overlap.
    int arrow = std::min(kScrollBarSize, len / 2);
    b.trackStart = arrow;
    b.trackEnd = len - arrow;
    b.thumbSize = kScrollBarSize;
    const ScrollState& s = w->scroll[bar];
    int room = b.trackEnd - b.trackStart - b.thumbSize;
    b.hasThumb = room >= 0 && s.max != s.min;
    if (b.hasThumb) {
        long span = static_cast<long>(s.max) - s.min;
        // Multiplies before dividing, or the integer division would lose the fraction. With a
        // track from 16 to 184 and a thumb of 16, room is 152; position 50 in the range 0 to 100
        // puts the thumb at 16 + 50 * 152 / 100 = 92. A reversed range works too, as both
        // differences are then negative.
        b.thumbStart = b.trackStart + static_cast<int>((static_cast<long>(s.pos) - s.min) * room /
                                                       (span == 0 ? 1 : span));
    }
    return b;
}

// Expects a point on the bar and looks only at its distance along it. The tests run from start to
// end, each relying on the ones before. A horizontal bar gets the same codes, with up meaning
// left.
int BarPart(const BarLayout& b, POINT windowPoint) {
    int along = b.vertical ? windowPoint.y - b.bar.top : windowPoint.x - b.bar.left;
    if (along < b.trackStart) {
        return SB_LINEUP;
    }
    if (along >= b.trackEnd) {
        return SB_LINEDOWN;
    }
    if (!b.hasThumb) {
        return SB_ENDSCROLL;
    }
    if (along < b.thumbStart) {
        return SB_PAGEUP;
    }
    if (along >= b.thumbStart + b.thumbSize) {
        return SB_PAGEDOWN;
    }
    return SB_THUMBTRACK;
}

namespace {

// Call it only for a point on the frame: whatever is not top, bottom or left is reported as the
// right edge.
int SizingEdge(const Window* w, POINT p) {
    int f = FrameWidth(w);
    int width = Width(w->rect);
    int height = Height(w->rect);
    bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    bool nearLeft = p.x < kCornerReach, nearRight = p.x >= width - kCornerReach;
    bool nearTop = p.y < kCornerReach, nearBottom = p.y >= height - kCornerReach;
    // Corners come before edges and reach along both sides. With a frame of 4 and a reach of 20,
    // the point (10, 2) is the top left corner, while (30, 2) is the top edge.
    if ((top && nearLeft) || (left && nearTop)) {
        return HTTOPLEFT;
    }
    if ((top && nearRight) || (right && nearTop)) {
        return HTTOPRIGHT;
    }
    if ((bottom && nearLeft) || (left && nearBottom)) {
        return HTBOTTOMLEFT;
    }
    if ((bottom && nearRight) || (right && nearBottom)) {
        return HTBOTTOMRIGHT;
    }
    if (top) {
        return HTTOP;
    }
    if (bottom) {
        return HTBOTTOM;
    }
    return left ? HTLEFT : HTRIGHT;
}

int CaptionHit(const Window* w, POINT p) {
    if (Inside(SysMenuBox(w), p)) {
        return HTSYSMENU;
    }
    if (Inside(MinBox(w), p)) {
        return HTMINBUTTON;
    }
    if (Inside(MaxBox(w), p)) {
        return HTMAXBUTTON;
    }
    // Needs a point already inside the caption: what no box claims is the caption itself.
    return HTCAPTION;
}

}  // namespace

int HitTest(const Window* w, POINT screen) {
    RECT wr = WindowRectOnScreen(w);
    if (!Inside(wr, screen)) {
        return HTNOWHERE;
    }
    // An icon has no parts, so all of it counts as caption.
    if (w->shape == Shape::Iconic) {
        return HTCAPTION;
    }
    POINT p{screen.x - wr.left, screen.y - wr.top};
    RECT c = ClientInWindow(w);
    int f = FrameWidth(w);
    RECT inner{f, f, Width(wr) - f, Height(wr) - f};
    if (Inside(c, p)) {
        return HTCLIENT;
    }
    if (!Inside(inner, p)) {
        // Only a window in its normal shape can be sized by its frame; in another shape a thick
        // frame answers as a plain border.
        bool sizable = (w->style & WS_THICKFRAME) && w->shape == Shape::Normal;
        return sizable ? SizingEdge(w, p) : HTBORDER;
    }
    if (Inside(CaptionRect(w), p)) {
        return CaptionHit(w, p);
    }
    if (Inside(MenuBarRect(w), p)) {
        return HTMENU;
    }
    if (Inside(BarRect(w, SB_VERT), p)) {
        return HTVSCROLL;
    }
    if (Inside(BarRect(w, SB_HORZ), p)) {
        return HTHSCROLL;
    }
    // Reached, for example, in the corner between two visible scroll bars.
    return HTNOWHERE;
}

// Compares the client area with the one last recorded in knownClient. repaintFrame matters only
// when they agree; a change invalidates the whole window anyway.
void ClientMayHaveChanged(Window* w, bool repaintFrame) {
    RECT c = ClientInWindow(w);
    if (Width(c) == Width(w->knownClient) && Height(c) == Height(w->knownClient) &&
        c.left == w->knownClient.left && c.top == w->knownClient.top) {
        if (repaintFrame) {
            PaintFrameIfShown(w);
        }
        return;
    }
    // Must come before the next two calls, so that they do not work with cached rectangles from
    // the old layout.
    BumpLayout();
    InvalidateAll(w);
    SendSize(w);
}

}  // namespace sys::win

using namespace sys::win;

namespace {
sys::MenuBarHooks& Hooks() {
    // Built on first use, so hooks can be set while other statics are still being initialised.
    static sys::MenuBarHooks hooks;
    return hooks;
}
}  // namespace

void sys::SetMenuBarHooks(const MenuBarHooks& hooks) {
    // Replaces the whole set and does not lay out or repaint the windows that already exist.
    Hooks() = hooks;
}

const sys::MenuBarHooks& sys::GetMenuBarHooks() {
    return Hooks();
}

POINT sys::ClientOrigin(HWND hwnd) {
    Window* w = Find(hwnd);
    // The desktop's (0, 0) ends the climb through the parents. An unknown handle gives the same
    // answer, so callers cannot tell the two apart.
    if (w == nullptr || w == Desktop()) {
        return POINT{};
    }
    RECT r = ClientRectOnScreen(w);
    return POINT{r.left, r.top};
}

POINT sys::WindowOrigin(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return POINT{};
    }
    RECT r = WindowRectOnScreen(w);
    return POINT{r.left, r.top};
}

BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) {
    if (r == nullptr) {
        return FALSE;
    }
    // A stand-alone Window with just the style set lets the layout functions be reused. It is no
    // real window, so the menu hooks cannot be asked about it.
    Window probe;
    probe.style = style;
    int f = FrameWidth(&probe);
    r->left -= f;
    r->right += f;
    // Counts the menu as one row, and scroll bars not at all; a bar of another height leaves a
    // different client area. With a frame of 4 and a caption and menu of 20 each, a client top of
    // 0 becomes -44.
    r->top -= f + CaptionHeight(&probe) + (menu ? kMenuHeight : 0);
    r->bottom += f;
    return TRUE;
}

// ---- Window scroll bars -------------------------------------------------------------------

namespace {

// A scroll-bar control keeps its own range and position; SB_CTL asks it.
int ControlScrollPos(HWND bar, int pos, BOOL redraw, bool set = true) {
    if (!set) {
        return static_cast<int>(SendMessage(bar, SBM_GETPOS, 0, 0));
    }
    // Going through intptr_t keeps the sign, so a negative position survives the trip through the
    // unsigned WPARAM.
    return static_cast<int>(
        SendMessage(bar, SBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(pos)), redraw));
}

// When setting, the values themselves travel in the message; when reading, the two pointers do,
// and the control writes through them. Both pointers must be valid either way.
void ControlScrollRange(HWND bar, int* min, int* max, BOOL redraw, bool set) {
    if (set) {
        SendMessage(bar, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE,
                    static_cast<WPARAM>(static_cast<std::intptr_t>(*min)), *max);
    } else {
        SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(min),
                    reinterpret_cast<LPARAM>(max));
    }
}

ScrollState* StateOf(HWND hwnd, int bar, Window** out) {
    assert((bar == SB_HORZ || bar == SB_VERT) &&
           "window scroll-bar calls take SB_HORZ or SB_VERT (SB_CTL goes to the control)");
    Window* w = Find(hwnd);
    *out = w;
    // The bar number is the index into the scroll array, hence the assertion above. The pointer
    // points into the window and lasts no longer than it does.
    return w == nullptr ? nullptr : &w->scroll[bar];
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL) {
        return ControlScrollPos(hwnd, pos, redraw);
    }
    Window* w = nullptr;
    ScrollState* s = StateOf(hwnd, bar, &w);
    if (s == nullptr) {
        return 0;
    }
    int old = s->pos;
    // Taken before the position changes, because PaintThumbMove needs to know where the thumb was.
    const BarLayout before = LayoutBar(w, bar);
    // The bounds are sorted first because a range may be reversed and std::clamp requires low <=
    // high. In the range 0 to 100, a request for 130 stores 100; if it was 100 already, nothing is
    // painted.
    s->pos = std::clamp(pos, std::min(s->min, s->max), std::max(s->min, s->max));
    if (redraw && s->pos != old) {
        PaintThumbMove(w, bar, before);
    }
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) {
        return ControlScrollPos(hwnd, 0, FALSE, false);
    }
    Window* w = nullptr;
    ScrollState* s = StateOf(hwnd, bar, &w);
    return s == nullptr ? 0 : s->pos;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (bar == SB_CTL) {
        ControlScrollRange(hwnd, &min, &max, redraw, true);
        return;
    }
    Window* w = nullptr;
    ScrollState* s = StateOf(hwnd, bar, &w);
    if (s == nullptr) {
        return;
    }
    s->min = min;
    s->max = max;
    // Keeps the position inside the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    s->pos = std::clamp(s->pos, std::min(min, max), std::max(min, max));
    // A bar that comes or goes changes the client area whether or not redrawing was asked.
    BumpLayout();
    ClientMayHaveChanged(w, redraw != FALSE);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    // The zeros are the answer for an unknown handle, since SendMessage then returns without
    // writing to them.
    int lo = 0, hi = 0;
    if (bar == SB_CTL) {
        ControlScrollRange(hwnd, &lo, &hi, FALSE, false);
    } else {
        Window* w = nullptr;
        if (ScrollState* s = StateOf(hwnd, bar, &w)) {
            lo = s->min, hi = s->max;
        }
    }
    // Either result may be left out by passing null.
    if (min != nullptr) {
        *min = lo;
    }
    if (max != nullptr) {
        *max = hi;
    }
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Window* w = Find(hwnd);
    if (w == nullptr || bar == SB_CTL) {
        if (w != nullptr) {
            // For SB_CTL the handle is the control's own, so the whole window is shown or hidden,
            // without activating it.
            ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
        }
        return;
    }
    // Counts on SB_HORZ and SB_VERT being neighbouring numbers.
    for (int b = SB_HORZ; b <= SB_VERT; ++b) {
        if (bar == b || bar == SB_BOTH) {
            // Showing only lifts the hidden flag: BarVisible still asks for the style bit and a
            // range that is not empty.
            w->scroll[b].hidden = !show;
        }
    }
    ClientMayHaveChanged(w);
}

// ---- Metrics ------------------------------------------------------------------------------

int GetSystemMetrics(int index) {
    RECT s = ScreenRect();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return Width(s);
        case SM_CYSCREEN:
            return Height(s);
        case SM_CYFULLSCREEN:
            // Takes off the bare caption height, without the extra line that SM_CYCAPTION counts.
            return Height(s) - kCaptionHeight;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return kScrollBarSize;
        case SM_CYCAPTION:
            // As the platform counted it: the caption bar and the line below it, which the
            // frame shares. A window sized caption + 2 frames - 1 taller than a picture shows
            // the whole picture.
            return kCaptionHeight + 1;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return kCaptionHeight;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return kBorder;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return kDialogFrame;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return kThickFrame;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return kMenuHeight;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return kMinTrackWidth;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return kMinTrackHeight;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return kDoubleClickDistance;
        default:
            return 0;
    }
}
