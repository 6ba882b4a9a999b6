// TScroller: scrolls a window's contents in units, keeping its scroll bars in step.
//
// Positions and ranges are in units (XUnit pixels wide, YUnit pixels high). The range is the
// largest position: a picture W pixels wide in a client C pixels wide has the range W - C
// (units of one pixel). Positions stay within 0 .. range.
#pragma once

#include "system/core/wintypes.h"

struct PAINTSTRUCT;  // system/gdi/gditypes.h

class TWindow;

// The largest range and position the scroll bars carry.
constexpr long kMaxScrollRange = 32767;

class TScroller {
  public:
    // A scroller for window (which owns it through its Scroller member), with units in pixels
    // and initial ranges (see SetRange).
    TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);

    TWindow* Window;
    long XPos = 0;
    long YPos = 0;
    long XRange = 0;
    long YRange = 0;
    int XUnit;
    int YUnit;
    long XLine = 1;  // units moved by a line step
    long YLine = 1;
    long XPage = 1;  // units moved by a page step: the client size, set by SetPageSize
    long YPage = 1;
    bool TrackMode = true;  // follow the thumb while it is dragged

    // Sets the units (pixels per unit, at least 1).
    void SetUnits(int xUnit, int yUnit);
    // Sets the ranges, each clamped to 0 .. kMaxScrollRange (a negative range means no
    // scrolling that way), updates the scroll bars and brings the position back into range.
    void SetRange(long xRange, long yRange);
    // Page steps from the window's client size.
    void SetPageSize();
    // Gives the window's scroll bars (those in its style) the ranges and positions.
    void SetSBarRange();
    // Scrolls to (x, y), clamped to 0 .. range; repaints the window when the position changes.
    void ScrollTo(long x, long y);
    void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
    // The response to a scroll bar's action (SB_ code) with the thumb position it carries.
    void HScroll(WPARAM code, int thumbPos);
    void VScroll(WPARAM code, int thumbPos);
    // Moves the paint's origin by the scroll position (and ps.rcPaint with it); EndView
    // undoes it.
    void BeginView(HDC dc, PAINTSTRUCT& ps);
    void EndView();

  private:
    long Step(WPARAM code, int thumbPos, long pos, long line, long page, long range) const;
    void SyncBar(int bar, long range, long pos);
    HDC PaintDC = nullptr;
};
