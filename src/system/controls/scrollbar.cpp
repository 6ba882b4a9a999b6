// The SCROLLBAR class: a horizontal or vertical bar with two arrows, page areas and a thumb.
// It reports what the user does to its parent and leaves moving the thumb to the parent
// (SetScrollPos), except that while the thumb is dragged it is drawn where the mouse has it.
#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "system/controls/controls.h"
#include "system/controls/ctlcommon.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace sys {
namespace ctl {

namespace {

// What one bar remembers between messages. A press sets mode, pressed and, for the thumb, grab and
// trackPos; mouse moves change only trackPos, and the button's release puts mode back to None. pos
// changes only through SetPos and SetRange, so a bar whose parent ignores its messages stays where
// it was.
struct Bar {
    // min <= pos <= max holds after every change, because SetPos and SetRange clamp; the painting
    // and hit arithmetic builds on it.
    int min = 0;
    int max = 100;
    int pos = 0;
    enum class Mode { None, Arrow, Page, Thumb } mode = Mode::None;
    // Has meaning only while mode is not None; it keeps its last value after the release.
    ScrollPart pressed = ScrollPart::LineUp;
    int grab = 0;      // where in the thumb the mouse took hold of it, in pixels
    int trackPos = 0;  // the position the dragged thumb shows
    bool focus = false;
    bool keyHeld = false;  // a key action waits for its SB_ENDSCROLL at key up
};

StateTable<Bar>& Bars() {
    static StateTable<Bar> table;
    return table;
}

// The bar measured along its length: arrow boxes at both ends, the thumb between them.
struct Layout {
    bool vertical = false;
    int width = 0;   // client width
    int height = 0;  // client height
    int length = 0;
    int arrow = 0;
    int thumb = 0;       // 0 when no thumb is shown
    int thumbStart = 0;  // from the bar's start
};

// The pixels the thumb can travel. With a length of 200, arrows of 16 and a thumb of 16, that is
// 200 - 32 - 16 = 152.
int Room(const Layout& l) {
    return std::max(0, l.length - 2 * l.arrow - l.thumb);
}

// Works out the layout afresh from the client size, style and range on each call, so nothing has
// to be kept up to date when the window is resized. pos is passed separately so that a caller can
// ask about a position other than b.pos, as Paint does during a drag.
Layout Measure(HWND hwnd, const Bar& b, int pos) {
    Layout l;
    RECT r;
    GetClientRect(hwnd, &r);
    l.vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
    l.width = r.right - r.left;
    l.height = r.bottom - r.top;
    l.length = l.vertical ? l.height : l.width;
    int across = l.vertical ? l.width : l.height;
    // On a bar too short for two full arrows each takes at most half, so they meet in the middle
    // and never overlap: a length of 20 leaves at most 10 for each.
    l.arrow = std::min({kScrollArrowSize, across, l.length / 2});
    int track = l.length - 2 * l.arrow;
    // An empty range, a track too short or a disabled window hides the thumb. The test also
    // protects what follows: the clamp needs its lower bound to be no more than track, and the
    // division needs a span other than zero.
    bool thumbShown = b.max > b.min && track >= kScrollThumbMin && IsWindowEnabled(hwnd);
    l.thumb = thumbShown ? std::clamp(across, kScrollThumbMin, track) : 0;
    std::int64_t span = b.max - b.min;
    // Clamped again although b.pos is in range, since pos may come from a caller of
    // GetScrollThumbPoint, or be a trackPos left outside by a range set during the drag.
    std::int64_t offset = std::clamp(pos, b.min, b.max) - b.min;
    // Adding half the span rounds to the nearest pixel. For range 0 to 100, pos 50 and a room of
    // 152: (50 * 152 + 50) / 100 = 76, so with arrows of 16 the thumb starts at 92. The product is
    // taken in 64 bits because a wide range times the room can pass 32.
    l.thumbStart =
        l.arrow + (thumbShown ? static_cast<int>((offset * Room(l) + span / 2) / span) : 0);
    return l;
}

// The position whose thumb starts nearest to start (pixels from the bar's start).
int PosAt(const Layout& l, const Bar& b, int start) {
    int room = Room(l);
    // A thumb that fills its track cannot move, and dividing by its room would be a division by
    // zero.
    if (room == 0) {
        return b.min;
    }
    // A thumb pulled past either arrow stops at that end of the range.
    std::int64_t offset = std::clamp(start - l.arrow, 0, room);
    std::int64_t span = b.max - b.min;
    return b.min + static_cast<int>((offset * span + room / 2) / room);
}

// Turns a stretch along the bar into a client rectangle covering its full breadth, so the other
// functions need not know which way the bar lies. A reversed stretch becomes an empty one.
RECT Span(const Layout& l, int from, int to) {
    if (to < from) {
        to = from;
    }
    return l.vertical ? RECT{0, from, l.width, to} : RECT{from, 0, to, l.height};
}

// Without a thumb the two page areas meet at the middle of the bar, so they still react to a
// press, and the thumb's own rectangle is empty.
RECT PartRect(const Layout& l, ScrollPart part) {
    int end = l.length - l.arrow;
    int split = l.thumb ? l.thumbStart : l.length / 2;
    int afterThumb = l.thumb ? l.thumbStart + l.thumb : l.length / 2;
    switch (part) {
        case ScrollPart::LineUp:
            return Span(l, 0, l.arrow);
        case ScrollPart::LineDown:
            return Span(l, end, l.length);
        case ScrollPart::PageUp:
            return Span(l, l.arrow, split);
        case ScrollPart::PageDown:
            return Span(l, afterThumb, end);
        case ScrollPart::Thumb:
            return l.thumb ? Span(l, l.thumbStart, l.thumbStart + l.thumb) : RECT{};
    }
    return RECT{};
}

constexpr ScrollPart kParts[] = {ScrollPart::LineUp, ScrollPart::LineDown, ScrollPart::Thumb,
                                 ScrollPart::PageUp, ScrollPart::PageDown};

// The parts share no pixel, since PtInRect leaves out the right and bottom edges, so the order of
// kParts does not affect the answer. On false, out is left untouched.
bool HitPart(const Layout& l, POINT p, ScrollPart* out) {
    for (ScrollPart part : kParts) {
        RECT r = PartRect(l, part);
        if (PtInRect(&r, p)) {
            *out = part;
            return true;
        }
    }
    return false;
}

// SendMessage returns only when the parent has handled the message, and the parent may call back
// with SBM_SETPOS meanwhile. b.pos can therefore differ after this call, and callers set their
// state before it.
void Send(HWND hwnd, WPARAM code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent) {
        UINT msg = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        SendMessage(parent, msg, code, MAKESCROLLLPARAM(pos, hwnd));
    }
}

// A triangle pointing left, right, up or down, centred in box.
enum class Way { Left, Right, Up, Down };
// Builds the triangle from k strips, strip i being 2 * i + 1 pixels long, starting at the tip. In
// a 16 by 16 box k is 4: the left arrow has one pixel at x = 6 and ends with seven pixels at x =
// 9.
void DrawArrowGlyph(HDC dc, const RECT& box, Way way, int color) {
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    int k = std::max(2, std::min(w, h) / 4);
    int cx = box.left + w / 2;
    int cy = box.top + h / 2;
    for (int i = 0; i < k; ++i) {
        switch (way) {
            case Way::Left:
                Fill(dc, {cx - k / 2 + i, cy - i, cx - k / 2 + i + 1, cy + i + 1}, color);
                break;
            case Way::Right:
                Fill(dc, {cx + k / 2 - i, cy - i, cx + k / 2 - i + 1, cy + i + 1}, color);
                break;
            case Way::Up:
                Fill(dc, {cx - i, cy - k / 2 + i, cx + i + 1, cy - k / 2 + i + 1}, color);
                break;
            case Way::Down:
                Fill(dc, {cx - i, cy + k / 2 - i, cx + i + 1, cy + k / 2 - i + 1}, color);
                break;
        }
    }
}

void PaintArrow(HWND hwnd, HDC dc, const Layout& l, const Bar& b, ScrollPart part) {
    bool pushed = b.mode == Bar::Mode::Arrow && b.pressed == part;
    RECT inner = DrawBox(dc, PartRect(l, part), pushed);
    if (pushed) {
        OffsetRect(&inner, 1, 1);
    }
    bool up = part == ScrollPart::LineUp;
    Way way = l.vertical ? (up ? Way::Up : Way::Down) : (up ? Way::Left : Way::Right);
    DrawArrowGlyph(dc, inner, way, IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

void Paint(HWND hwnd, const Bar& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // While the thumb is dragged it is drawn at trackPos, even if the parent sets another pos in
    // the meantime.
    Layout l = Measure(hwnd, b, b.mode == Bar::Mode::Thumb ? b.trackPos : b.pos);
    RECT all = Span(l, 0, l.length);
    Fill(dc, all, COLOR_SCROLLBAR);
    Frame(dc, all, COLOR_WINDOWFRAME);
    // The held page area is measured anew at each paint, so it shrinks or grows as the parent
    // moves the thumb.
    if (b.mode == Bar::Mode::Page) {
        RECT page = PartRect(l, b.pressed);
        Fill(dc, page, COLOR_BTNSHADOW);
    }
    PaintArrow(hwnd, dc, l, b, ScrollPart::LineUp);
    PaintArrow(hwnd, dc, l, b, ScrollPart::LineDown);
    if (l.thumb) {
        RECT inner = DrawBox(dc, PartRect(l, ScrollPart::Thumb), false);
        if (b.focus) {
            DrawFocusDots(dc, inner);
        }
    }
    EndPaint(hwnd, &ps);
}

// The cast to short keeps the sign: with the mouse captured, a point left of or above the window
// has negative coordinates, and 0xFFFB must read as -5, not 65531.
int Along(const Layout& l, LPARAM lParam) {
    return static_cast<short>(l.vertical ? HIWORD(lParam) : LOWORD(lParam));
}

void OnButtonDown(HWND hwnd, Bar& b, LPARAM lParam) {
    Layout l = Measure(hwnd, b, b.pos);
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ScrollPart part;
    // HitPart fills part only when it succeeds, so nothing below may run without this return.
    if (!IsWindowEnabled(hwnd) || !HitPart(l, p, &part)) {
        return;
    }
    if ((StyleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    // With the capture, the moves and the release reach the bar even when the mouse has left it;
    // otherwise mode could stay set after the button is up.
    SetCapture(hwnd);
    b.pressed = part;
    switch (part) {
        case ScrollPart::LineUp:
        case ScrollPart::LineDown:
            b.mode = Bar::Mode::Arrow;
            // Drawn before the parent is told, so the pressed look shows while the parent does its
            // scrolling.
            Redraw(hwnd);
            Send(hwnd, part == ScrollPart::LineUp ? SB_LINEUP : SB_LINEDOWN, b.pos);
            break;
        case ScrollPart::PageUp:
        case ScrollPart::PageDown:
            b.mode = Bar::Mode::Page;
            Redraw(hwnd);
            Send(hwnd, part == ScrollPart::PageUp ? SB_PAGEUP : SB_PAGEDOWN, b.pos);
            break;
        case ScrollPart::Thumb:
            b.mode = Bar::Mode::Thumb;
            // Keeps the thumb from jumping under the mouse: a press at 100 on a thumb starting at
            // 92 gives 8, which OnMouseMove takes off each later mouse position.
            b.grab = Along(l, lParam) - l.thumbStart;
            b.trackPos = b.pos;
            break;
    }
}

void OnMouseMove(HWND hwnd, Bar& b, LPARAM lParam) {
    if (b.mode != Bar::Mode::Thumb) {
        return;
    }
    // PosAt uses only the arrow size and the room from this layout, neither of which depends on
    // the position, so b.pos serves even in mid-drag.
    Layout l = Measure(hwnd, b, b.pos);
    int at = PosAt(l, b, Along(l, lParam) - b.grab);
    // Several pixels can map to one position in a small range; the parent hears only of real
    // changes.
    if (at != b.trackPos) {
        b.trackPos = at;
        Redraw(hwnd);
        Send(hwnd, SB_THUMBTRACK, at);
    }
}

// The thumb stays where it was dragged while the parent hears SB_THUMBPOSITION (and most
// likely moves it there); then the bar shows its real position again.
void OnButtonUp(HWND hwnd, Bar& b) {
    // A release whose press hit no part, or came while the bar was disabled, must not send
    // SB_ENDSCROLL.
    if (b.mode == Bar::Mode::None) {
        return;
    }
    ReleaseCapture();
    if (b.mode == Bar::Mode::Thumb) {
        Send(hwnd, SB_THUMBPOSITION, b.trackPos);
    }
    // Has to come before Redraw, since Paint shows trackPos as long as mode is Thumb.
    b.mode = Bar::Mode::None;
    Redraw(hwnd);
    Send(hwnd, SB_ENDSCROLL, b.pos);
}

// Both pairs of arrow keys work whichever way the bar lies. On false, code is left unset and OnKey
// must not use it.
bool KeyAction(WPARAM vk, WPARAM* code) {
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            *code = SB_LINEUP;
            return true;
        case VK_RIGHT:
        case VK_DOWN:
            *code = SB_LINEDOWN;
            return true;
        case VK_PRIOR:
            *code = SB_PAGEUP;
            return true;
        case VK_NEXT:
            *code = SB_PAGEDOWN;
            return true;
        case VK_HOME:
            *code = SB_TOP;
            return true;
        case VK_END:
            *code = SB_BOTTOM;
            return true;
        default:
            return false;
    }
}

void OnKey(HWND hwnd, Bar& b, UINT msg, WPARAM vk) {
    WPARAM code;
    if (!KeyAction(vk, &code)) {
        return;
    }
    if (msg == WM_KEYDOWN) {
        // Each repeated key-down sends its action again, while the flag lets a single SB_ENDSCROLL
        // follow at the first release.
        b.keyHeld = true;
        Send(hwnd, code, b.pos);
    } else if (b.keyHeld) {
        b.keyHeld = false;
        Send(hwnd, SB_ENDSCROLL, b.pos);
    }
}

void Refresh(HWND hwnd, bool now) {
    if (now) {
        Redraw(hwnd);
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Returns the previous position, which is the answer to SBM_SETPOS. A value outside the range is
// brought to its nearer end, so 130 in 0 to 100 becomes 100, and a position that stays the same
// causes no painting.
LRESULT SetPos(HWND hwnd, Bar& b, WPARAM wParam, LPARAM redraw) {
    int old = b.pos;
    b.pos = std::clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)), b.min, b.max);
    if (b.pos != old) {
        Refresh(hwnd, redraw != 0);
    }
    return old;
}

void SetRange(HWND hwnd, Bar& b, WPARAM wParam, LPARAM lParam, bool redraw) {
    b.min = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // A maximum below the minimum makes the range empty instead of reversed, which also hides the
    // thumb. min must already be stored here.
    b.max = std::max(b.min, static_cast<int>(lParam));
    b.pos = std::clamp(b.pos, b.min, b.max);
    Refresh(hwnd, redraw);
}

// Either pointer may be null when the caller wants only one end.
LRESULT GetRange(const Bar& b, WPARAM wParam, LPARAM lParam) {
    if (auto* p = reinterpret_cast<int*>(wParam)) {
        *p = b.min;
    }
    if (auto* p = reinterpret_cast<int*>(lParam)) {
        *p = b.max;
    }
    return 0;
}

LRESULT BarMessage(HWND hwnd, Bar& b, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd, b);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is done, because Paint fills the whole client area itself;
            // erasing first would only flicker.
            return 1;
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click; treating it as a press keeps
        // fast clicking from losing every other step.
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, b, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(hwnd, b, lParam);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(hwnd, b);
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            OnKey(hwnd, b, msg, wParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            b.focus = msg == WM_SETFOCUS;
            Redraw(hwnd);
            return 0;
        case WM_ENABLE:
            // Enabling changes both the arrows' colour and whether there is a thumb at all.
            Redraw(hwnd);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog to leave the arrow keys to the bar instead of moving the focus with
            // them.
            return DLGC_WANTARROWS;
        case SBM_SETPOS:
            return SetPos(hwnd, b, wParam, lParam);
        case SBM_GETPOS:
            return b.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW:
            SetRange(hwnd, b, wParam, lParam, msg == SBM_SETRANGEREDRAW);
            return 0;
        case SBM_GETRANGE:
            return GetRange(b, wParam, lParam);
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Tells by class name, ignoring case, whether the window is a scroll bar, so that the functions
// below do not look up a Bar for some other window.
bool IsScrollBar(HWND hwnd) {
    char name[16] = {};
    return IsWindow(hwnd) && GetClassName(hwnd, name, sizeof name) > 0 &&
           strcasecmp(name, WC_SCROLLBAR) == 0;
}

}  // namespace

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Bars().dispatch(hwnd, msg, wParam, lParam, BarMessage);
}

}  // namespace ctl

// Gives the part in client coordinates, measured at b.pos even during a drag. A bar without a
// thumb still returns true for ScrollPart::Thumb, with an empty rectangle; false leaves out
// untouched.
bool GetScrollPartRect(HWND bar, ScrollPart part, RECT* out) {
    if (!ctl::IsScrollBar(bar)) {
        return false;
    }
    ctl::Bar& b = ctl::Bars().of(bar);
    *out = ctl::PartRect(ctl::Measure(bar, b, b.pos), part);
    return true;
}

// Finds the client point at the middle of the thumb as it would lie at pos, without moving it.
// With a thumb of 16 starting at 92, that is 100 along the bar and half its breadth across. When
// no thumb is shown, the point lies where the first arrow ends.
bool GetScrollThumbPoint(HWND bar, int pos, POINT* out) {
    if (!ctl::IsScrollBar(bar)) {
        return false;
    }
    ctl::Layout l = ctl::Measure(bar, ctl::Bars().of(bar), pos);
    int middle = l.thumbStart + l.thumb / 2;
    *out = l.vertical ? POINT{l.width / 2, middle} : POINT{middle, l.height / 2};
    return true;
}

}  // namespace sys
