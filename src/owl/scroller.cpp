// TScroller: positions, ranges and the window's scroll bars.
#include "owl/scroller.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "owl/window.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/styles.h"

namespace {

// Turns scroll-bar actions into positions counted in units, and positions into pixel shifts of the
// view. HScroll and VScroll get a target from Step and hand it to ScrollTo, which clamps it, moves
// or repaints the view and brings the bars into line. BeginView and EndView bracket a paint so
// that drawing can use coordinates of the whole contents. Without a window, positions and ranges
// are still recorded, and the bars catch up at a later SetSBarRange.
long ClampRange(long range) {
    return std::clamp(range, 0L, kMaxScrollRange);
}

}  // namespace

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XUnit(1), YUnit(1) {
    assert(window != nullptr && "TScroller needs the window it scrolls");
    SetUnits(xUnit, yUnit);
    SetRange(xRange, yRange);
}

void TScroller::SetUnits(int xUnit, int yUnit) {
    assert(xUnit > 0 && yUnit > 0 && "TScroller units must be at least one pixel");
    XUnit = xUnit;
    YUnit = yUnit;
}

void TScroller::SetRange(long xRange, long yRange) {
    XRange = ClampRange(xRange);
    YRange = ClampRange(yRange);
    SetSBarRange();
    // Clamps the old position to the new range: at position 500 with the range cut to 300, the
    // view moves to 300. A position that still fits returns at once, so the bars are updated
    // separately above.
    ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize() {
    HWND hwnd = Window->HWindow;
    if (hwnd == nullptr) {
        return;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    // Counts whole units: a client 645 pixels wide with 8-pixel units gives a page of 80. The
    // minimum of 1 keeps page steps moving in a client smaller than one unit.
    XPage = std::max(1, (r.right - r.left) / XUnit);
    YPage = std::max(1, (r.bottom - r.top) / YUnit);
}

void TScroller::SyncBar(int bar, long range, long pos) {
    HWND hwnd = Window->HWindow;
    int oldMin = 0;
    int oldMax = 0;
    GetScrollRange(hwnd, bar, &oldMin, &oldMax);
    // Showing or hiding a bar resizes the client area, which comes back here through WM_SIZE:
    // set the range only when it changes so that the exchange ends.
    if (oldMin != 0 || oldMax != range) {
        SetScrollRange(hwnd, bar, 0, static_cast<int>(range), FALSE);
    }
    if (GetScrollPos(hwnd, bar) != pos) {
        SetScrollPos(hwnd, bar, static_cast<int>(pos), TRUE);
    }
}

void TScroller::SetSBarRange() {
    if (Window->HWindow == nullptr) {
        return;
    }
    if ((Window->Attr.Style & WS_HSCROLL) != 0) {
        SyncBar(SB_HORZ, XRange, XPos);
    }
    if ((Window->Attr.Style & WS_VSCROLL) != 0) {
        SyncBar(SB_VERT, YRange, YPos);
    }
}

void TScroller::ScrollTo(long x, long y) {
    long newX = std::clamp(x, 0L, XRange);
    long newY = std::clamp(y, 0L, YRange);
    if (newX == XPos && newY == YPos) {
        return;
    }
    const long dx = (newX - XPos) * XUnit;
    const long dy = (newY - YPos) * YUnit;
    // Stored before the window calls, since SetSBarRange below can bring a WM_SIZE that reads them
    // again.
    XPos = newX;
    YPos = newY;
    HWND hwnd = Window->HWindow;
    if (hwnd != nullptr) {
        // A step smaller than the view moves the pixels already shown; only what it uncovers
        // is painted. A longer jump paints the whole view.
        RECT client{};
        GetClientRect(hwnd, &client);
        if (std::labs(dx) < client.right - client.left &&
            std::labs(dy) < client.bottom - client.top) {
            // The pixels move against the position: going from 10 to 13 in 8-pixel units shifts
            // them 24 pixels left.
            ScrollWindow(hwnd, static_cast<int>(-dx), static_cast<int>(-dy), nullptr, nullptr);
        } else {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        SetSBarRange();
    }
}

// The result may fall outside the range; ScrollTo clamps it. An unlisted code keeps the position,
// so ScrollTo then does nothing.
long TScroller::Step(WPARAM code, int thumbPos, long pos, long line, long page, long range) const {
    switch (code) {
        case SB_LINEUP:
            return pos - line;
        case SB_LINEDOWN:
            return pos + line;
        case SB_PAGEUP:
            return pos - page;
        case SB_PAGEDOWN:
            return pos + page;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return range;
        case SB_THUMBTRACK:
            return TrackMode ? thumbPos : pos;
        case SB_THUMBPOSITION:
            return thumbPos;
        default:
            return pos;
    }
}

void TScroller::HScroll(WPARAM code, int thumbPos) {
    ScrollTo(Step(code, thumbPos, XPos, XLine, XPage, XRange), YPos);
}

void TScroller::VScroll(WPARAM code, int thumbPos) {
    ScrollTo(XPos, Step(code, thumbPos, YPos, YLine, YPage, YRange));
}

void TScroller::BeginView(HDC dc, PAINTSTRUCT& ps) {
    int dx = static_cast<int>(XPos * XUnit);
    int dy = static_cast<int>(YPos * YUnit);
    // At position 10 with 8-pixel units, the contents' pixel 80 lands on client pixel 0, and an
    // rcPaint.left of 0 becomes 80.
    SetViewportOrg(dc, -dx, -dy);
    ps.rcPaint.left += dx;
    ps.rcPaint.right += dx;
    ps.rcPaint.top += dy;
    ps.rcPaint.bottom += dy;
    PaintDC = dc;
}

void TScroller::EndView() {
    if (PaintDC != nullptr) {
        SetViewportOrg(PaintDC, 0, 0);
        PaintDC = nullptr;
    }
}
