// TScroller: range and position clamping, the scroll bars in step, scroll actions, and the
// paint origin moved by the position.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"

namespace {

class TScrolled : public TWindow {
  public:
    TScrolled() : TWindow(nullptr, "Scrolled") {
        Attr.Style |= WS_HSCROLL | WS_VSCROLL;
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 300;
        Attr.H = 200;
        // One scroll unit is 2 pixels across and 1 down, with ranges 100 and 50. The pixel figures
        // in the tests below rest on these units.
        Scroller = new TScroller(this, 2, 1, 100, 50);
    }
    // Keeps what the latest paint saw, for the tests to read afterwards. It draws nothing, so
    // pixels that a test sets itself are not drawn again by a repaint.
    void Paint(HDC dc, PAINTSTRUCT& ps) override {
        GetViewportOrgEx(dc, &origin);
        paintLeft = ps.rcPaint.left;
        ++paints;
    }
    POINT origin;
    int paintLeft = 0;
    int paints = 0;
};

class OwlScrollerTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        window = std::make_unique<TScrolled>();
        ASSERT_TRUE(window->Create());
        ShowWindow(window->HWindow, SW_SHOW);
        // Finishes the first painting here, so that the updates and paint counts a test sees come
        // from its own calls.
        sys::RunUntilIdle();
        s = window->Scroller;
    }
    void ExpectBars() {
        int lo = -1, hi = -1;
        GetScrollRange(window->HWindow, SB_HORZ, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, s->XRange);
        EXPECT_EQ(GetScrollPos(window->HWindow, SB_HORZ), s->XPos);
        GetScrollRange(window->HWindow, SB_VERT, &lo, &hi);
        EXPECT_EQ(hi, s->YRange);
        EXPECT_EQ(GetScrollPos(window->HWindow, SB_VERT), s->YPos);
    }
    std::unique_ptr<TScrolled> window;
    TScroller* s = nullptr;
};

TEST_F(OwlScrollerTest, RangesAndPositionsAreClamped) {
    struct Case {
        long xRange, yRange, x, y;  // SetRange, then ScrollTo
        long wantXRange, wantYRange, wantX, wantY;
    };
    // In the second row 150 is cut to the range's 100 and -3 rises to 0. In the third the range
    // 40000 stops at 32767, the largest signed 16-bit value, and the position stops with it.
    const Case cases[] = {
        {100, 50, 30, 20, 100, 50, 30, 20},
        {100, 50, 150, -3, 100, 50, 100, 0},
        {-5, 40000, 10, 40000, 0, 32767, 0, 32767},  // negative: no scrolling that way
        {0, 0, 5, 5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        s->SetRange(c.xRange, c.yRange);
        s->ScrollTo(c.x, c.y);
        EXPECT_EQ(s->XRange, c.wantXRange);
        EXPECT_EQ(s->YRange, c.wantYRange);
        EXPECT_EQ(s->XPos, c.wantX);
        EXPECT_EQ(s->YPos, c.wantY);
        ExpectBars();
    }
}

TEST_F(OwlScrollerTest, ShrinkingTheRangeBringsThePositionBack) {
    s->ScrollTo(100, 50);
    s->SetRange(10, 5);
    EXPECT_EQ(s->XPos, 10);
    EXPECT_EQ(s->YPos, 5);
    ExpectBars();
}

TEST_F(OwlScrollerTest, ScrollMessagesMoveThePosition) {
    s->SetRange(1000, 50);
    // With a page of 1 the page cases would want the same positions as the line cases and prove
    // nothing.
    ASSERT_GT(s->XPage, 1);
    struct Case {
        WPARAM code;
        int thumb;
        long want;  // from position 500
    };
    const Case cases[] = {
        {SB_LINERIGHT, 0, 501},
        {SB_LINELEFT, 0, 499},
        {SB_PAGERIGHT, 0, 500 + s->XPage},
        {SB_PAGELEFT, 0, 500 - s->XPage},
        {SB_LEFT, 0, 0},
        {SB_RIGHT, 0, 1000},
        {SB_THUMBPOSITION, 321, 321},
        {SB_THUMBTRACK, 123, 123},
        {SB_ENDSCROLL, 0, 500},
    };
    for (const Case& c : cases) {
        // Each case starts again from 500, the middle of the range, which leaves room for a line
        // or a page either way.
        s->ScrollTo(500, 0);
        SendMessage(window->HWindow, WM_HSCROLL, c.code, MAKESCROLLLPARAM(c.thumb, nullptr));
        EXPECT_EQ(s->XPos, c.want) << "code " << c.code;
    }
    // The first line step goes from 49 to 50, the end of the range, and the second must stay
    // there.
    s->ScrollTo(0, 49);
    SendMessage(window->HWindow, WM_VSCROLL, SB_LINEDOWN, MAKESCROLLLPARAM(0, nullptr));
    SendMessage(window->HWindow, WM_VSCROLL, SB_LINEDOWN, MAKESCROLLLPARAM(0, nullptr));
    EXPECT_EQ(s->YPos, 50);
}

TEST_F(OwlScrollerTest, PaintSeesTheOriginMovedByThePosition) {
    s->ScrollTo(7, 3);
    int before = window->paints;
    UpdateWindow(window->HWindow);
    // Without a new paint, origin and paintLeft would still hold what the paint in SetUp left.
    ASSERT_GT(window->paints, before);
    EXPECT_EQ(window->origin.x, -14);  // 7 units of 2 pixels
    EXPECT_EQ(window->origin.y, -3);
    EXPECT_EQ(window->paintLeft, 14);
}

TEST_F(OwlScrollerTest, SizeResponseKeepsTheOuterSize) {
    // Attr must hold the outer 260 by 170, while the page comes from the smaller client area and
    // is counted in units: the client width is halved because a unit is 2 pixels wide.
    MoveWindow(window->HWindow, 0, 0, 260, 170, TRUE);
    EXPECT_EQ(window->Attr.W, 260);
    EXPECT_EQ(window->Attr.H, 170);
    RECT client;
    GetClientRect(window->HWindow, &client);
    EXPECT_EQ(s->XPage, client.right / 2);
    EXPECT_EQ(s->YPage, client.bottom);
}

// A step smaller than the view moves what the screen shows and asks only for the strip it
// uncovers; the frame is not repainted, only the thumbs that moved, and the bars then look as a
// repaint of the whole frame draws them. A jump of a whole view or more repaints the view.
TEST_F(OwlScrollerTest, AStepMovesThePixelsAndPaintsOnlyTheStripAndTheThumbs) {
    const HWND hwnd = window->HWindow;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT frame;
    GetWindowRect(hwnd, &frame);
    HDC dc = GetWindowDC(hwnd);
    SetPixel(dc, 1, 1, RGB(1, 2, 3));  // on the border: stays unless the frame is repainted
    ReleaseDC(hwnd, dc);
    dc = GetDC(hwnd);
    // A tracer: since Paint never draws it, green can turn up at a new place only by being moved
    // there.
    SetPixel(dc, 40, 30, RGB(0, 255, 0));
    ReleaseDC(hwnd, dc);
    struct Step {
        long x, y;
        RECT strip;  // the update rectangle the step leaves, in client coordinates
    };
    // The first step goes down 3 units of 1 pixel and uncovers 3 rows at the bottom; the second
    // goes right 2 units of 2 pixels and uncovers 4 columns at the right.
    const Step steps[] = {
        {0, 3, RECT{0, client.bottom - 3, client.right, client.bottom}},
        {2, 3, RECT{client.right - 4, 0, client.right, client.bottom}},
    };
    POINT green{40, 30};
    for (const Step& step : steps) {
        // Worked out before ScrollTo, which changes XPos and YPos. The green pixel goes from (40,
        // 30) to (40, 27), then to (36, 27).
        const POINT moved{green.x - int(step.x - s->XPos) * 2, green.y - int(step.y - s->YPos)};
        s->ScrollTo(step.x, step.y);
        RECT u;
        // Read before the messages run, since painting clears the update rectangle.
        ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
        EXPECT_EQ(u.left, step.strip.left);
        EXPECT_EQ(u.top, step.strip.top);
        EXPECT_EQ(u.right, step.strip.right);
        EXPECT_EQ(u.bottom, step.strip.bottom);
        sys::RunUntilIdle();
        green = moved;
        POINT onScreen = green;
        ClientToScreen(hwnd, &onScreen);
        EXPECT_EQ(Pixel(onScreen.x, onScreen.y), 0x00FF00u);
    }
    EXPECT_EQ(Pixel(frame.left + 1, frame.top + 1), 0x010203u);
    std::vector<std::uint32_t> shown;
    for (int y = frame.top; y < frame.bottom; ++y) {
        for (int x = frame.left; x < frame.right; ++x) {
            shown.push_back(Pixel(x, y));
        }
    }
    // Redraws the whole frame to compare it with the pixels kept in shown. Both loops go row by
    // row, so i finds the same place. The marked border pixel is left out because this repaint
    // covers it.
    SendMessage(hwnd, WM_NCPAINT, 0, 0);
    std::size_t i = 0;
    for (int y = frame.top; y < frame.bottom; ++y) {
        for (int x = frame.left; x < frame.right; ++x, ++i) {
            if (x != frame.left + 1 || y != frame.top + 1) {
                ASSERT_EQ(Pixel(x, y), shown[i]) << x << "," << y;
            }
        }
    }

    s->SetUnits(5, 1);
    // From 2 to 100 is 98 units of 5 pixels, more than the 300-pixel window is wide, so nothing
    // shown can be kept.
    s->ScrollTo(100, 3);  // 490 pixels to the right
    RECT u;
    ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.right, client.right);
    EXPECT_EQ(u.bottom, client.bottom);
}

}  // namespace
