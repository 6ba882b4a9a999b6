// Painting on the shared screen: clipping of covered windows, the order of paint and erase,
// what hiding and moving uncover, CS_SAVEBITS, and a procedure that never validates.
#include "system/window/paint.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/wndclass.h"
#include "winfixture.h"

namespace {

using namespace wintest;

// Checks what reaches the screen and which windows are asked to paint when two overlapping popups
// are invalidated, hidden, moved, raised or scrolled. A test changes the window state, usually
// pumps with RunUntilIdle so that pending WM_PAINT messages are delivered, then reads pixels and
// counts entries in the shared log. The log is emptied after the set-up, as the creation paints
// would otherwise be counted. Pixels are compared as 0xRRGGBB, while drawing calls take a COLORREF
// with red in the low byte, so kRed and RGB(255, 0, 0) are different numbers for one colour.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

class PaintTest : public WinTest {
  protected:
    // A red window below a blue one that covers its lower right part.
    void SetUp() override {
        // The base goes first: it makes the screen and registers the classes that Make needs. On
        // both axes below then spans 10..110 and above 60..160, so (20, 20) lies in below alone,
        // (70, 70) in the overlap and (150, 150) in above alone.
        WinTest::SetUp();
        below = Make(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, RGB(255, 0, 0));
        above = Make(60, 60, 100, 100, WS_POPUP | WS_VISIBLE, RGB(0, 0, 255));
        // Painting the new windows here and then emptying the log lets a test expect exact counts
        // for what it does itself.
        sys::RunUntilIdle();
        Log().clear();
    }
    // Counts the paints of h since the log was last cleared. It depends on the window's procedure
    // logging WM_PAINT, as RecordingProc and NeverValidates both do.
    std::size_t PaintsOf(HWND h) {
        auto all = Of(WM_PAINT);
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const Rec& r) { return r.hwnd == h; }));
    }
    HWND below = nullptr;
    HWND above = nullptr;
};

TEST_F(PaintTest, ACoveredWindowIsNotDrawnOver) {
    EXPECT_EQ(Pixel(20, 20), kRed);
    EXPECT_EQ(Pixel(70, 70), kBlue);
    // The whole client is invalidated and the procedure fills all of it, covered corner included,
    // so clipping alone keeps the overlap blue.
    InvalidateRect(below, nullptr, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(PaintsOf(below), 1u);
    EXPECT_EQ(Pixel(70, 70), kBlue);
    HDC dc = GetDC(below);
    RECT all{0, 0, 100, 100};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(below, dc);
    EXPECT_EQ(Pixel(20, 20), kGreen);
    EXPECT_EQ(Pixel(70, 70), kBlue) << "drawing outside a paint is clipped the same way";
}

TEST_F(PaintTest, EraseComesInsideBeginPaintAndParentsPaintBeforeChildren) {
    // The child spans 15..35 on the screen, so (20, 20) falls inside it.
    HWND child = Make(5, 5, 20, 20, WS_CHILD | WS_VISIBLE, RGB(0, 255, 0), below);
    sys::RunUntilIdle();
    Log().clear();
    InvalidateRect(below, nullptr, TRUE);
    sys::RunUntilIdle();
    std::vector<std::pair<HWND, UINT>> order;
    // RecordingProc logs a message before acting on it, so an erase sent from within BeginPaint
    // lands just after its own WM_PAINT.
    for (const Rec& r : Log()) {
        if (r.msg == WM_PAINT || r.msg == WM_ERASEBKGND) {
            order.emplace_back(r.hwnd, r.msg);
        }
    }
    std::vector<std::pair<HWND, UINT>> expected = {
        {below, WM_PAINT}, {below, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Pixel(20, 20), kGreen) << "the child shows over its parent's paint";
    Log().clear();
    // FALSE asks for no erase. RecordingProc fills the client anyway, so the pixels would look the
    // same either way and the log has to be checked instead.
    InvalidateRect(child, nullptr, FALSE);
    sys::RunUntilIdle();
    EXPECT_TRUE(Of(WM_ERASEBKGND).empty()) << "no erase was asked for";
    EXPECT_EQ(PaintsOf(child), 1u);
    EXPECT_EQ(PaintsOf(below), 0u);
}

TEST_F(PaintTest, HidingUncoversTheWindowBelowAndTheDesktop) {
    ShowWindow(above, SW_HIDE);
    sys::RunUntilIdle();
    EXPECT_EQ(PaintsOf(below), 1u);
    EXPECT_EQ(Pixel(70, 70), kRed);
    EXPECT_EQ(Pixel(150, 150), sys::win::kDesktopColor);
}

TEST_F(PaintTest, AMovedWindowKeepsItsPixels) {
    // A mark drawn outside any paint, as the freehand rubber draws: it lives only on screen.
    HDC dc = GetDC(above);
    // Client (50, 50) is screen (110, 110) before the move and (250, 200) after it. A repaint of
    // above would fill it blue and wipe the mark, so the mark's survival proves the pixels were
    // copied.
    SetPixel(dc, 50, 50, RGB(0, 255, 0));
    ReleaseDC(above, dc);
    MoveWindow(above, 200, 150, 100, 100, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(250, 200), kGreen) << "the mark moved with the window";
    EXPECT_EQ(PaintsOf(above), 0u) << "a window wholly visible before and after needs no paint";
    EXPECT_EQ(Pixel(70, 70), kRed) << "the window below got back what was covered";
    // This point was in above's old place but outside below, so the desktop has to fill it.
    EXPECT_EQ(Pixel(150, 100), sys::win::kDesktopColor);
}

TEST_F(PaintTest, RaisingAWindowRepaintsOnlyWhatItGains) {
    // Below gains the square 60..110 and needs a paint for it. Above loses that square and gains
    // nothing, so it gets none.
    BringWindowToTop(below);
    sys::RunUntilIdle();
    EXPECT_EQ(PaintsOf(below), 1u);
    EXPECT_EQ(PaintsOf(above), 0u);
    EXPECT_EQ(Pixel(70, 70), kRed);
    EXPECT_EQ(Pixel(150, 150), kBlue);
}

TEST_F(PaintTest, SaveBitsWindowPutsBackTheScreenWithoutARepaint) {
    // The menu spans 30..70. The points checked later, (40, 40) and (60, 40), both lie over below
    // and outside above.
    HWND menu = Make(30, 30, 40, 40, WS_POPUP | WS_VISIBLE, RGB(0, 255, 0), nullptr, kSaveClass);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(40, 40), kGreen);
    // A submenu over the menu paints above it, which leaves what the menu saved good.
    HWND sub = Make(50, 35, 40, 40, WS_POPUP | WS_VISIBLE, RGB(0, 0, 255), nullptr, kSaveClass);
    sys::RunUntilIdle();
    Log().clear();
    // The point (60, 40) is in both sub and menu. The paint count of menu checked at the end shows
    // that its green was put back from saved pixels, not painted again.
    DestroyWindow(sub);
    EXPECT_EQ(Pixel(60, 40), kGreen);
    DestroyWindow(menu);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(40, 40), kRed);
    EXPECT_EQ(Pixel(60, 40), kRed);
    EXPECT_EQ(PaintsOf(below), 0u);
    EXPECT_EQ(PaintsOf(menu), 0u);
}

TEST_F(PaintTest, SavedBitsGoStaleWhenTheWindowBelowRepaints) {
    HWND menu = Make(30, 30, 40, 40, WS_POPUP | WS_VISIBLE, RGB(0, 255, 0), nullptr, kSaveClass);
    sys::RunUntilIdle();
    // RecordingProc reads its fill colour from this slot at each paint, so below turns blue at its
    // next one. The old saved pixels are red, which makes a stale restore visible at (40, 40).
    SetWindowLongPtr(below, GWL_USERDATA, RGB(0, 0, 255));
    InvalidateRect(below, nullptr, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(40, 40), kGreen);
    DestroyWindow(menu);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(40, 40), kBlue) << "the new paint shows, not the pixels saved before it";
}

// One window with saved bits after another at the same place (a progress dialog after the
// one before) puts back what the screen holds when it is shown, also when something drew there
// after the first was gone.
TEST_F(PaintTest, SavedBitsAtTheSamePlaceFollowWhatWasDrawnBetween) {
    // The third round repeats the first after a round with drawing, so saved pixels wrongly kept
    // from the drawn round would show up as blue.
    for (bool drawnBetween : {false, true, false}) {
        SCOPED_TRACE(drawnBetween);
        HWND first =
            Make(30, 30, 40, 40, WS_POPUP | WS_VISIBLE, RGB(0, 255, 0), nullptr, kSaveClass);
        sys::RunUntilIdle();
        DestroyWindow(first);
        const COLORREF under = drawnBetween ? RGB(0, 0, 255) : RGB(255, 0, 0);
        if (drawnBetween) {
            // A DC for no window draws on the screen itself, in screen coordinates, and below is
            // not told of it. The mark 35..45 contains (40, 40) but not (50, 50), so one point
            // follows the drawing and the other stays red.
            HDC dc = GetDC(nullptr);
            HBRUSH blue = CreateSolidBrush(under);
            const RECT mark{35, 35, 45, 45};
            FillRect(dc, &mark, blue);
            DeleteObject(blue);
            ReleaseDC(nullptr, dc);
        }
        HWND second =
            Make(30, 30, 40, 40, WS_POPUP | WS_VISIBLE, RGB(0, 255, 0), nullptr, kSaveClass);
        sys::RunUntilIdle();
        EXPECT_EQ(Pixel(40, 40), kGreen);
        DestroyWindow(second);
        // Read before any RunUntilIdle, so the colour has to come from the restore and not from a
        // later paint. The COLORREF is converted because Pixel answers in screen order.
        EXPECT_EQ(Pixel(40, 40), sys::ToScreenColor(under));
        EXPECT_EQ(Pixel(50, 50), kRed);
        EXPECT_EQ(PaintsOf(below), 0u);
        // The next round starts from the window below as it was.
        InvalidateRect(below, nullptr, TRUE);
        sys::RunUntilIdle();
        Log().clear();
    }
}

// Logs WM_PAINT itself, since RecordingProc is not in use here, and returns without BeginPaint,
// which leaves the update region standing.
LRESULT NeverValidates(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        Log().push_back(Rec{h, m, w, l});
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(PaintTest, AProcedureThatNeverValidatesIsPaintedOnce) {
    WNDCLASS wc;
    wc.lpfnWndProc = NeverValidates;
    wc.lpszClassName = "WinTestLazy";
    RegisterClass(&wc);
    HWND lazy = CreateWindow("WinTestLazy", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                             nullptr, nullptr, nullptr);
    // The window is still invalid after its paint, yet this call has to return, with WM_PAINT
    // delivered once and not over and over.
    sys::RunUntilIdle();
    EXPECT_EQ(PaintsOf(lazy), 1u);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceOnlyWhenSomethingIsInvalid) {
    UpdateWindow(below);
    EXPECT_EQ(PaintsOf(below), 0u);
    RECT part{0, 0, 10, 10};
    InvalidateRect(below, &part, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(below, &u, FALSE));
    EXPECT_EQ(u.right, 10);
    // No message loop runs here: UpdateWindow calls the procedure directly, and its BeginPaint
    // validates the part.
    UpdateWindow(below);
    EXPECT_EQ(PaintsOf(below), 1u);
    EXPECT_FALSE(GetUpdateRect(below, &u, FALSE));
    ValidateRect(below, nullptr);
    MSG m;
    // PM_NOREMOVE looks without taking. An update left behind would show here as a WM_PAINT.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(PaintTest, RegionsInvalidateAndValidateExactlyTheirPixels) {
    HRGN disc = CreateEllipticRgn(10, 10, 30, 30);
    InvalidateRgn(below, disc, FALSE);
    RECT u;
    ASSERT_TRUE(GetUpdateRect(below, &u, FALSE));
    RECT box;
    GetRgnBox(disc, &box);
    EXPECT_TRUE(EqualRect(&u, &box));
    HRGN square = CreateRectRgn(10, 10, 30, 30);
    // The square encloses the disc, so validating it leaves nothing invalid.
    ValidateRgn(below, square);
    EXPECT_FALSE(GetUpdateRect(below, &u, FALSE));
    InvalidateRgn(below, square, FALSE);
    // Taking the disc out of the square leaves the four corners. Their bounding box is still
    // 10..30 on both axes, which is what GetUpdateRect reports although the middle is valid.
    ValidateRgn(below, disc);
    ASSERT_TRUE(GetUpdateRect(below, &u, FALSE)) << "the corners outside the disc stay invalid";
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.bottom, 30);
    DeleteObject(disc);
    DeleteObject(square);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndAsksForTheUncoveredStrip) {
    HWND w = Make(200, 20, 50, 50, WS_POPUP | WS_VISIBLE, RGB(255, 0, 0));
    sys::RunUntilIdle();
    HDC dc = GetDC(w);
    SetPixel(dc, 10, 20, RGB(0, 255, 0));
    ReleaseDC(w, dc);
    Log().clear();
    // The mark at client (10, 20) is screen (210, 40) and moves up to (210, 35). Rows 45..50 have
    // no pixels to take over, so they become the update.
    ScrollWindow(w, 0, -5, nullptr, nullptr);
    EXPECT_EQ(Pixel(210, 35), kGreen);
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.top, 45);
    EXPECT_EQ(u.bottom, 50);
}

// A pending update moves with the pixels; the part it moves out of the client is gone.
TEST_F(PaintTest, ScrollWindowKeepsTheMovedUpdateInsideTheClient) {
    // The pending rectangle is invalidated before the scroll; expected is the bounding box of the
    // update after it. In the last case rows 10..12 move to 5..7 and the strip is 45..50, so the
    // box runs from 5 to 50.
    struct Case {
        int dx, dy;
        RECT pending, expected;
    };
    const Case cases[] = {
        {0, -5, {0, 0, 50, 3}, {0, 45, 50, 50}},   // moved above the top
        {0, 5, {0, 47, 50, 50}, {0, 0, 50, 5}},    // moved below the bottom
        {-5, 0, {0, 0, 3, 50}, {45, 0, 50, 50}},   // moved off the left
        {0, -5, {0, 10, 50, 12}, {0, 5, 50, 50}},  // moved within, and the strip
    };
    HWND w = Make(200, 20, 50, 50, WS_POPUP | WS_VISIBLE, RGB(255, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dx " << c.dx << " dy " << c.dy << " pending top " << c.pending.top);
        // Clears the first paint or the update left by the round before, so that c.pending is the
        // one invalid part when the scroll starts.
        sys::RunUntilIdle();
        InvalidateRect(w, &c.pending, FALSE);
        ScrollWindow(w, c.dx, c.dy, nullptr, nullptr);
        RECT u{};
        ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
        EXPECT_EQ(u.left, c.expected.left);
        EXPECT_EQ(u.top, c.expected.top);
        EXPECT_EQ(u.right, c.expected.right);
        EXPECT_EQ(u.bottom, c.expected.bottom);
    }
    DestroyWindow(w);
}

}  // namespace

namespace {

// Children made visible inside a hidden parent paint when the parent is shown, also when the
// parent clips its children out of its own painting.
TEST_F(PaintTest, ChildrenMadeWhileTheParentIsHiddenPaintWhenItShows) {
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        SCOPED_TRACE(clip ? "clipping its children" : "not clipping");
        HWND parent = Make(200, 200, 100, 100, WS_POPUP | clip, RGB(255, 0, 0));
        for (int x : {5, 40}) {
            // Make shows the child while its parent is still hidden, so its first paint has to
            // wait for the parent's ShowWindow.
            Make(x, 5, 20, 20, WS_CHILD | WS_VISIBLE, RGB(0, 255, 0), parent);
        }
        ShowWindow(parent, SW_SHOW);
        sys::RunUntilIdle();
        // The children span x 205..225 and 240..260 at y 205..225. The last point, (280, 280), is
        // in the parent alone.
        EXPECT_EQ(Pixel(210, 210), kGreen);
        EXPECT_EQ(Pixel(245, 210), kGreen);
        EXPECT_EQ(Pixel(280, 280), kRed);
        DestroyWindow(parent);
    }
}

}  // namespace
