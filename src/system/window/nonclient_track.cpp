// Mouse tracking in the non-client area: moving by the caption, sizing by the frame and
// operating a window's own scroll bars. Each is a small modal loop, as on the platform: it
// takes the mouse messages of the tracked window until the button goes up and dispatches
// everything else.
#include <algorithm>

#include "system/core/keys.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"

namespace sys::win {

namespace {

// Keyboard moving and sizing step, in pixels.
constexpr int kKeyStep = 8;

// State of one tracking loop. start and startRect keep their values from the press, so each move
// is worked out from the whole offset and rounding or clamping never adds up.
struct Track {
    HWND hwnd = nullptr;
    int hit = HTNOWHERE;
    POINT start;
    RECT startRect{};  // parent client coordinates
    bool byKeyboard = false;
    // Scroll bars.
    int bar = SB_VERT;
    int part = SB_ENDSCROLL;
    int grab = 0;      // the mouse's offset into the thumb
    int trackPos = 0;  // the thumb's position while dragging
};

// Keeps a moved side at least minSize from the opposite side, which stays put. With minSize 100, a
// left side sent to 250 against a right side at 300 stops at 200.
int ClampSide(int value, int other, int minSize, bool isLow) {
    return isLow ? std::min(value, other - minSize) : std::max(value, other + minSize);
}

// A corner code passes one horizontal and one vertical test, so both its sides move; a code that
// is no frame part leaves the rectangle as it was.
RECT SizedRect(const Track& t, int dx, int dy) {
    RECT r = t.startRect;
    int h = t.hit;
    if (h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT) {
        r.left = ClampSide(r.left + dx, r.right, kMinTrackWidth, true);
    }
    if (h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT) {
        r.right = ClampSide(r.right + dx, r.left, kMinTrackWidth, false);
    }
    if (h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT) {
        r.top = ClampSide(r.top + dy, r.bottom, kMinTrackHeight, true);
    }
    if (h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT) {
        r.bottom = ClampSide(r.bottom + dy, r.top, kMinTrackHeight, false);
    }
    return r;
}

// dx and dy are totals since tracking began, so passing 0, 0 puts the window back where it
// started.
void ApplyDrag(const Track& t, int dx, int dy) {
    RECT r = t.startRect;
    if (t.hit == HTCAPTION) {
        r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    } else {
        r = SizedRect(t, dx, dy);
    }
    MoveWindow(t.hwnd, r.left, r.top, Width(r), Height(r), TRUE);
}

void SendScroll(const Track& t, WPARAM code, int pos) {
    UINT msg = t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(t.hwnd, msg, code, MAKESCROLLLPARAM(pos, nullptr));
}

// The position the thumb would have with the mouse at a screen point.
int ThumbPosAt(const Track& t, POINT screen) {
    // The handler of an earlier scroll message may have destroyed the window. Returning the last
    // position makes ScrollMove see no change and send nothing.
    Window* w = Find(t.hwnd);
    if (w == nullptr) {
        return t.trackPos;
    }
    BarLayout b = LayoutBar(w, t.bar);
    RECT wr = WindowRectOnScreen(w);
    int along = b.vertical ? screen.y - wr.top - b.bar.top : screen.x - wr.left - b.bar.left;
    int room = b.trackEnd - b.trackStart - b.thumbSize;
    const ScrollState& s = w->scroll[t.bar];
    // The thumb fills the track: there is nowhere to drag it, and going on would divide by zero.
    if (room <= 0) {
        return s.pos;
    }
    long offset = std::clamp(along - t.grab - b.trackStart, 0, room);
    long span = static_cast<long>(s.max) - s.min;
    // Half of room is added so that the division rounds to nearest: with room 200, a range of 0 to
    // 100 and offset 51, 25.5 becomes 26.
    return s.min + static_cast<int>((offset * span + room / 2) / room);
}

// Needs a live window, since the look-up is not checked. An arrow or the track sends its action
// once, here; a press on the thumb only records where it was taken hold of.
void ScrollPress(Track& t, POINT screen) {
    Window* w = Find(t.hwnd);
    t.bar = t.hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    BarLayout b = LayoutBar(w, t.bar);
    RECT wr = WindowRectOnScreen(w);
    POINT p{screen.x - wr.left, screen.y - wr.top};
    t.part = BarPart(b, p);
    t.trackPos = w->scroll[t.bar].pos;
    if (t.part == SB_THUMBTRACK) {
        int along = b.vertical ? p.y - b.bar.top : p.x - b.bar.left;
        // A thumb starting at 40 and pressed at 47 gives 7. ThumbPosAt subtracts it again, so the
        // thumb does not jump to the mouse on the first move.
        t.grab = along - b.thumbStart;
    } else if (t.part != SB_ENDSCROLL) {
        SendScroll(t, static_cast<WPARAM>(t.part), t.trackPos);
    }
}

void ScrollMove(Track& t, POINT screen) {
    if (t.part != SB_THUMBTRACK) {
        return;
    }
    int pos = ThumbPosAt(t, screen);
    if (pos != t.trackPos) {
        t.trackPos = pos;
        SendScroll(t, SB_THUMBTRACK, pos);
    }
}

// SB_ENDSCROLL goes out whatever part was pressed; a dragged thumb reports its final position
// first.
void ScrollRelease(Track& t) {
    if (t.part == SB_THUMBTRACK) {
        SendScroll(t, SB_THUMBPOSITION, t.trackPos);
    }
    SendScroll(t, SB_ENDSCROLL, t.trackPos);
}

bool IsScroll(const Track& t) {
    return t.hit == HTVSCROLL || t.hit == HTHSCROLL;
}

// Arrow keys while moving or sizing from the system menu; returns false when the loop ends.
bool TrackKey(Track& t, WPARAM vk, POINT* offset) {
    switch (vk) {
        case VK_LEFT:
            offset->x -= kKeyStep;
            break;
        case VK_RIGHT:
            offset->x += kKeyStep;
            break;
        case VK_UP:
            offset->y -= kKeyStep;
            break;
        case VK_DOWN:
            offset->y += kKeyStep;
            break;
        case VK_ESCAPE:
            ApplyDrag(t, 0, 0);
            return false;
        case VK_RETURN:
            return false;
        default:
            return true;
    }
    ApplyDrag(t, offset->x, offset->y);
    return true;
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

// One message of the loop; returns false when tracking ends.
bool TrackStep(Track& t, const MSG& m, POINT* keyOffset) {
    if (m.hwnd == t.hwnd && m.message == WM_MOUSEMOVE && !t.byKeyboard) {
        if (IsScroll(t)) {
            ScrollMove(t, m.pt);
        } else {
            ApplyDrag(t, m.pt.x - t.start.x, m.pt.y - t.start.y);
        }
        return true;
    }
    if (m.hwnd == t.hwnd && m.message == WM_LBUTTONUP) {
        if (IsScroll(t)) {
            ScrollRelease(t);
        }
        return false;
    }
    if (t.byKeyboard && m.message == WM_LBUTTONDOWN) {
        return false;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        // While scrolling, keys are swallowed. Otherwise they work during a mouse drag too, so
        // Escape also cancels that.
        return IsScroll(t) || TrackKey(t, m.wParam, keyOffset);
    }
    // Other mouse messages are dropped, so nothing else reacts to the mouse; the rest, painting
    // included, must be dispatched to keep the windows alive during the loop.
    if (!IsMouseMessage(m.message)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

}  // namespace

void StartTracking(Window* w, int hit, POINT screen, bool byKeyboard) {
    Track t;
    t.hwnd = w->hwnd;
    t.hit = hit;
    t.start = screen;
    t.startRect = w->rect;
    t.byKeyboard = byKeyboard;
    if (IsScroll(t)) {
        ScrollPress(t, screen);
    }
    SetCapture(t.hwnd);
    POINT keyOffset{};
    // The press may already have sent a scroll message whose handler destroyed the window, so the
    // loop is entered only if it still exists.
    for (bool more = IsWindow(t.hwnd); more;) {
        MSG m;
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // WM_QUIT was taken by this inner loop; it is posted again so that the outer loop ends
            // as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        more = TrackStep(t, m, &keyOffset) && IsWindow(t.hwnd) && GetCapture() == t.hwnd;
    }
    // If another window has taken the capture meanwhile, it must keep it.
    if (GetCapture() == t.hwnd) {
        ReleaseCapture();
    }
}

}  // namespace sys::win
