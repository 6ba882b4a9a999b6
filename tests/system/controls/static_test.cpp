// Statics: they paint the face colour, repaint when their text changes, let the mouse through
// and show icons.
#include <cstdint>
#include <vector>

#include "controls_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

class StaticTest : public ControlTest {
  protected:
    // How many pixels of the client area are not the face colour.
    int InkPixels(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        int n = 0;
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) {
                n += ClientPixel(hwnd, x, y) != Sys(COLOR_BTNFACE);
            }
        }
        return n;
    }
};

TEST_F(StaticTest, RepaintsItselfWhenItsTextChanges) {
    for (DWORD kind : {SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE}) {
        HWND s = Make(WC_STATIC, "", kind, {10, 10, 130, 30}, 130);
        EXPECT_EQ(InkPixels(s), 0) << kind;
        SetWindowText(s, "32");
        sys::RunUntilIdle();
        EXPECT_GT(InkPixels(s), 0) << kind;
        SetWindowText(s, "");
        sys::RunUntilIdle();
        EXPECT_EQ(InkPixels(s), 0) << "the old text was not painted over, kind " << kind;
        DestroyWindow(s);
    }
}

// The new text shows straight away when nothing else waits to paint around the static, and
// waits for the static's paint when its parent is to be painted first (the parent's paint
// would otherwise cover it).
TEST_F(StaticTest, ShowsNewTextAtOnceUnlessAPaintWaitsAroundIt) {
    HWND s = Make(WC_STATIC, "", SS_LEFT, {10, 10, 130, 30}, 130);
    sys::RunUntilIdle();
    SetWindowText(s, "32");
    EXPECT_GT(InkPixels(s), 0) << "shown at once";
    RECT none;
    EXPECT_FALSE(GetUpdateRect(s, &none, FALSE)) << "and nothing left to paint";
    InvalidateRect(parent_, nullptr, TRUE);
    SetWindowText(s, "");
    EXPECT_GT(InkPixels(s), 0) << "the parent paints first, so the old text stays until then";
    sys::RunUntilIdle();
    EXPECT_EQ(InkPixels(s), 0);
    DestroyWindow(s);
}

TEST_F(StaticTest, AlignmentPutsTheTextLeftMiddleOrRight) {
    auto inkColumns = [&](HWND s, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < 20; ++y) {
                n += ClientPixel(s, x, y) != Sys(COLOR_BTNFACE);
            }
        }
        return n;
    };
    HWND left = Make(WC_STATIC, "100%", SS_LEFT, {10, 10, 190, 30}, 1);
    HWND centre = Make(WC_STATIC, "100%", SS_CENTER, {10, 40, 190, 60}, 2);
    HWND right = Make(WC_STATIC, "100%", SS_RIGHT, {10, 70, 190, 90}, 3);
    EXPECT_GT(inkColumns(left, 0, 60), 0);
    EXPECT_EQ(inkColumns(left, 120, 180), 0);
    EXPECT_EQ(inkColumns(centre, 0, 60), 0);
    EXPECT_GT(inkColumns(centre, 60, 120), 0);
    EXPECT_EQ(inkColumns(centre, 120, 180), 0);
    EXPECT_EQ(inkColumns(right, 0, 60), 0);
    EXPECT_GT(inkColumns(right, 120, 180), 0);
}

// A new text is painted once something may see or touch it, and before that: a drawing over
// the static stays over its text, and the program's next message finds it painted.
TEST_F(StaticTest, NewTextIsPaintedBeforeWhatComesAfterIt) {
    HWND s = Make(WC_STATIC, "", SS_LEFT, {10, 10, 130, 30}, 130);
    POINT o{0, 0};
    ClientToScreen(s, &o);
    auto raw = [&](int x, int y) { return sys::TheScreen().get(o.x + x, o.y + y); };
    auto rawInk = [&] {
        int n = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 120; ++x) {
                n += raw(x, y) != Sys(COLOR_BTNFACE);
            }
        }
        return n;
    };
    SetWindowText(s, "88");
    SetWindowText(s, "88888888");
    HDC dc = GetDC(parent_);  // the parent draws over its children
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT over{10, 10, 130, 30};
    FillRect(dc, &over, red);
    DeleteObject(red);
    ReleaseDC(parent_, dc);
    EXPECT_EQ(InkPixels(s), 120 * 20) << "the text was painted over the red";
    SetWindowText(s, "");
    PostMessage(parent_, WM_NULL, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(rawInk(), 0) << "the empty text waited past the next message";
    DestroyWindow(s);
}

// As a progress dialog has it: a bordered static as the bar, the percentage over its middle.
TEST_F(StaticTest, TextOverABorderedStaticStaysWhenTheBarRepaints) {
    HWND bar = Make(WC_STATIC, "", SS_LEFT | WS_BORDER, {10, 10, 260, 40}, 110);
    HWND percent = Make(WC_STATIC, "37%", SS_CENTER, {115, 18, 155, 34}, 101);
    RECT client;
    GetClientRect(bar, &client);
    EXPECT_EQ(client.right, 250 - 2) << "the border lies outside the client area";
    EXPECT_EQ(ClientPixel(bar, -1, 5), Sys(COLOR_WINDOWFRAME));
    EXPECT_GT(InkPixels(percent), 0);
    InvalidateRect(bar, nullptr, TRUE);
    sys::RunUntilIdle();
    EXPECT_GT(InkPixels(percent), 0) << "the bar painted over the percentage";
}

// A text shown again gives the pixels of its first painting: all of them when nothing covers
// the static, the grey of a disabled one, and nothing where another window lies over it.
TEST_F(StaticTest, TextShownAgainGivesItsFirstPixelsThroughWhatCoversIt) {
    HWND s = Make(WC_STATIC, "Again 93%", SS_CENTER, {20, 20, 140, 40}, 7);
    RECT client;
    GetClientRect(s, &client);
    auto pixels = [&] {
        std::vector<std::uint32_t> p;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                p.push_back(ClientPixel(s, x, y));
            }
        }
        return p;
    };
    auto show = [&](const char* text) {
        SetWindowText(s, text);
        sys::RunUntilIdle();
    };
    const std::vector<std::uint32_t> first = pixels();
    ASSERT_GT(InkPixels(s), 0);
    show("Again 94%");
    ASSERT_NE(pixels(), first);
    show("Again 93%");
    EXPECT_EQ(pixels(), first);

    EnableWindow(s, FALSE);
    sys::RunUntilIdle();
    EXPECT_NE(pixels(), first) << "a disabled static shows its text in grey";
    EnableWindow(s, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(pixels(), first);

    // A window over the middle of the text: the static repaints only around it.
    POINT at{40, 0};
    ClientToScreen(s, &at);
    HWND cover = CreateWindow("ControlTestParent", "", WS_POPUP | WS_VISIBLE, at.x, at.y - 2, 40,
                              client.bottom + 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    sys::RunUntilIdle();
    const std::vector<std::uint32_t> covered = pixels();
    for (const char* text : {"Again 94%", "Again 93%"}) {
        show(text);
        const std::vector<std::uint32_t> now = pixels();
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 40; x < 80; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(client.right) + std::size_t(x);
                ASSERT_EQ(now[i], covered[i])
                    << text << " painted over the cover at " << x << ", " << y;
            }
        }
    }
    const std::vector<std::uint32_t> around = pixels();
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(client.right) + std::size_t(x);
            if (x < 40 || x >= 80) {
                ASSERT_EQ(around[i], first[i]) << x << ", " << y;
            }
        }
    }
    DestroyWindow(cover);
    sys::RunUntilIdle();
    EXPECT_EQ(pixels(), first) << "the part the cover left is repainted as the first painting";
}

TEST_F(StaticTest, TakesNoFocusAndLetsTheMouseThrough) {
    HWND s = Make(WC_STATIC, "Filter radius:", SS_LEFT, {10, 10, 130, 30}, 1);
    EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    EXPECT_EQ(SendMessage(s, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

TEST_F(StaticTest, IconStaticShowsTheIconItsTextNames) {
    const std::uint32_t red = 0x00FF0000;
    sys::RegisterIcon("CTLTESTICON",
                      std::vector<std::uint32_t>(sys::kIconSize * sys::kIconSize, red));
    HWND s = Make(WC_STATIC, "CTLTESTICON", SS_ICON, {10, 10, 42, 42}, 1);
    EXPECT_NE(SendMessage(s, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(ClientPixel(s, 16, 16), red);

    HICON old = reinterpret_cast<HICON>(SendMessage(s, STM_SETICON, 0, 0));
    EXPECT_NE(old, nullptr);
    sys::RunUntilIdle();
    EXPECT_EQ(ClientPixel(s, 16, 16), Sys(COLOR_BTNFACE)) << "no icon: only the face";
}

}  // namespace
