// Scroll-bar controls: the sequences the mouse and the keys send, the thumb drag, and the
// range and position kept by SetScrollRange / SetScrollPos with SB_CTL.
#include "controls_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

// Works scroll-bar controls with clicks, drags and keys, and checks the scroll messages the parent
// logs and the range and position the bar keeps. The bar reports what the user asks for but does
// not move itself, and the fixture's parent does not answer, so the position stays at MakeBar's 40
// until a test sets it. PartPoint and ThumbPoint take their points from the system's own
// scroll-bar geometry and map them to the parent's client area, which the scripts use.
constexpr RECT kBarRect{20, 20, 220, 38};  // 200 x 18, as a dialog's horizontal bar

class ScrollBarTest : public ControlTest {
  protected:
    HWND MakeBar(DWORD style = SBS_HORZ, RECT r = kBarRect) {
        HWND bar = Make(WC_SCROLLBAR, "", style | WS_TABSTOP, r, 113);
        // The range goes first because a position is moved inside the current range: 40 needs
        // 0..100 to be in place.
        SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
        SetScrollPos(bar, SB_CTL, 40, TRUE);
        sys::RunUntilIdle();
        Log().clear();
        return bar;
    }
    // The actions told, with their positions.
    static std::vector<std::pair<WPARAM, int>> Actions(UINT msg = WM_HSCROLL) {
        std::vector<std::pair<WPARAM, int>> out;
        for (const Told& t : Log()) {
            // A message of another kind fails the test but still goes into the result, so the
            // compared sequence shows it.
            EXPECT_EQ(t.msg, msg);
            out.emplace_back(t.what, t.pos);
        }
        return out;
    }
    // A point of a part of the bar, in the parent's client coordinates.
    static POINT PartPoint(HWND bar, sys::ScrollPart part) {
        RECT r;
        EXPECT_TRUE(sys::GetScrollPartRect(bar, part, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The part's rectangle is in the bar's own coordinates. For a bar at 20, 20 the point 10,
        // 9 becomes 30, 29.
        MapWindowPoints(bar, GetParent(bar), &p, 1);
        return p;
    }
    // Takes any position, not just the current one, so it can give the end of a drag as well as
    // its start.
    static POINT ThumbPoint(HWND bar, int pos) {
        POINT p;
        EXPECT_TRUE(sys::GetScrollThumbPoint(bar, pos, &p));
        MapWindowPoints(bar, GetParent(bar), &p, 1);
        return p;
    }
    // This At hides the base's At(int, int), so the call has to name ControlTest.
    static std::string At(POINT p) { return ControlTest::At(p.x, p.y); }
};

using Seq = std::vector<std::pair<WPARAM, int>>;

TEST_F(ScrollBarTest, ClicksSendTheActionThenEndScroll) {
    struct Case {
        sys::ScrollPart part;
        WPARAM action;
    };
    const Case cases[] = {
        {sys::ScrollPart::LineDown, SB_LINERIGHT},
        {sys::ScrollPart::LineUp, SB_LINELEFT},
        {sys::ScrollPart::PageDown, SB_PAGERIGHT},
        {sys::ScrollPart::PageUp, SB_PAGELEFT},
    };
    HWND bar = MakeBar();
    for (const Case& c : cases) {
        Log().clear();
        RunOk("click " + At(PartPoint(bar, c.part)));
        EXPECT_EQ(Actions(), (Seq{{c.action, 40}, {SB_ENDSCROLL, 40}}));
        EXPECT_EQ(Log().front().control, bar);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40) << "the bar does not move itself";
    }
}

TEST_F(ScrollBarTest, VerticalBarTellsVScroll) {
    HWND bar = MakeBar(SBS_VERT, {20, 20, 38, 220});
    RunOk("click " + At(PartPoint(bar, sys::ScrollPart::LineDown)));
    EXPECT_EQ(Actions(WM_VSCROLL), (Seq{{SB_LINEDOWN, 40}, {SB_ENDSCROLL, 40}}));
}

TEST_F(ScrollBarTest, ThumbDragTracksEachNewPositionThenReleases) {
    HWND bar = MakeBar();
    RunOk(Drag(ThumbPoint(bar, 40), ThumbPoint(bar, 60)));
    Seq told = Actions();
    ASSERT_GE(told.size(), 3u);
    // The release tells the dragged position, 60, and the closing message tells the bar's own,
    // still 40.
    EXPECT_EQ(told[told.size() - 2], std::make_pair(WPARAM{SB_THUMBPOSITION}, 60));
    EXPECT_EQ(told.back(), std::make_pair(WPARAM{SB_ENDSCROLL}, 40));
    int last = 40;
    // The last two messages are left out. Writing i + 2 < size avoids subtracting from an unsigned
    // size, and the check for three messages above guarantees at least one pass.
    for (std::size_t i = 0; i + 2 < told.size(); ++i) {
        EXPECT_EQ(told[i].first, WPARAM{SB_THUMBTRACK});
        EXPECT_GT(told[i].second, last) << "each track message brings a new position";
        last = told[i].second;
    }
    EXPECT_EQ(last, 60);
}

TEST_F(ScrollBarTest, DraggedThumbIsDrawnWhereTheMouseHasIt) {
    HWND bar = MakeBar();
    POINT from = ThumbPoint(bar, 40);
    POINT to = ThumbPoint(bar, 80);
    // The scripts need the points in the parent's coordinates, ClientPixel in the bar's, so both
    // forms are kept.
    POINT toInBar = to;
    MapWindowPoints(parent_, bar, &toInBar, 1);
    POINT fromInBar = from;
    MapWindowPoints(parent_, bar, &fromInBar, 1);
    // No button release yet: the pixel at 80 has to be read while the drag is still going on.
    RunOk("down " + At(from) + "\nmove " + At(to));
    EXPECT_EQ(ClientPixel(bar, toInBar.x, toInBar.y), Sys(COLOR_BTNFACE)) << "thumb follows";
    RunOk("up " + At(to));
    // The parent never moved it: released, the thumb is back at 40.
    EXPECT_EQ(ClientPixel(bar, toInBar.x, toInBar.y), Sys(COLOR_SCROLLBAR));
    EXPECT_EQ(ClientPixel(bar, fromInBar.x, fromInBar.y), Sys(COLOR_BTNFACE));
}

TEST_F(ScrollBarTest, KeysSendTheirActionAndEndScrollOnRelease) {
    struct Case {
        const char* key;
        WPARAM action;
    };
    // SB_LINERIGHT and SB_LINEDOWN have the same value, so Right and Down ask a horizontal bar for
    // the same step.
    const Case cases[] = {
        {"Right", SB_LINERIGHT},    {"Down", SB_LINEDOWN},   {"Left", SB_LINELEFT},
        {"PageDown", SB_PAGERIGHT}, {"PageUp", SB_PAGELEFT}, {"Home", SB_TOP},
        {"End", SB_BOTTOM},
    };
    HWND bar = MakeBar();
    SetFocus(bar);
    EXPECT_NE(SendMessage(bar, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
    for (const Case& c : cases) {
        Log().clear();
        RunOk(std::string("key ") + c.key);
        EXPECT_EQ(Actions(), (Seq{{c.action, 40}, {SB_ENDSCROLL, 40}})) << c.key;
    }
}

TEST_F(ScrollBarTest, PositionStaysInsideTheRange) {
    HWND bar = MakeBar();
    SetScrollRange(bar, SB_CTL, 1, 32, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 32) << "40 was moved inside 1..32";
    struct Case {
        int set;
        int kept;
    };
    // The order matters: the last case leaves the position at 32, which the check of
    // SetScrollPos's return value below relies on.
    for (Case c : {Case{10, 10}, Case{33, 32}, Case{0, 1}, Case{-5, 1}, Case{32, 32}}) {
        SetScrollPos(bar, SB_CTL, c.set, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept) << c.set;
    }
    int lo = 0;
    int hi = 0;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 32);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 32) << "returns the old position";
    // The max of 3 is raised to the min, making the range 10..10, and the position moves from 5 to
    // 10.
    SetScrollRange(bar, SB_CTL, 10, 3, TRUE);
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 10) << "a max below min is taken as min";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    EXPECT_TRUE(Log().empty()) << "setting the bar tells the parent nothing";
}

TEST_F(ScrollBarTest, ThumbReachesBothEndsOfALongRange) {
    HWND bar = MakeBar();
    // 725 positions on a bar 200 pixels long make more than three positions per pixel, so rounding
    // could easily miss an end.
    SetScrollRange(bar, SB_CTL, 0, 725, TRUE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    RunOk(Drag(ThumbPoint(bar, 0), ThumbPoint(bar, 725)));
    // The release position is the message before SB_ENDSCROLL. With fewer than two messages the
    // index wraps to a huge number and at throws instead of reading outside the vector.
    EXPECT_EQ(Actions().at(Actions().size() - 2), std::make_pair(WPARAM{SB_THUMBPOSITION}, 725));
    // The first drag left the bar's own position at 0, so the thumb must be set to 725 before the
    // second drag can grab it there.
    SetScrollPos(bar, SB_CTL, 725, TRUE);
    Log().clear();
    RunOk(Drag(ThumbPoint(bar, 725), ThumbPoint(bar, 0)));
    EXPECT_EQ(Actions().at(Actions().size() - 2), std::make_pair(WPARAM{SB_THUMBPOSITION}, 0));
}

}  // namespace
