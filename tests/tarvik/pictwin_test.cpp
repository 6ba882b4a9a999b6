// Picture windows: captions, sizing to the frame, scroll ranges, menu states, Invert, painting.
#include "tarvik/pictwin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "owl/scroller.h"
#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/window.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

constexpr UINT kFFT = 300, kIFFT = 301, kInvert = 302, kCut = 24320, kCopy = 24321, kSaveAs = 24334;

class PictureTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        // The screen has to exist before Start() creates the main window; its 1024 x 768 are the
        // limits the sizing tests compare against.
        MakeScreen(1024, 768);
        frame = Start();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use frame
        // without checking it.
        ASSERT_NE(frame, nullptr);
        sys::RunUntilIdle();
    }
    void TearDown() override {
        // The application goes first, while what the base fixture set up is still there.
        app.reset();
        TarvikAppTest::TearDown();
    }

    // A w x h grey picture whose pixel (x, y) is (x + 3 * y) & 0xFF; palette entry i is grey i
    // unless `red` (then entry i is (i, 0, 0)).
    TPictureWindow* Open(int w, int h, const char* name = "/tmp/pic.bmp", bool red = false) {
        // Both info and the bits below are handed to CreateChild; the tests free neither of them.
        auto* info = new BITMAPINFO{};
        info->bmiHeader.biSize = 40;
        info->bmiHeader.biWidth = w;
        info->bmiHeader.biHeight = h;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 8;
        // The size counts padded rows: 3 x 2 gives a stride of 4 and 8 bytes.
        info->bmiHeader.biSizeImage = DWORD(PixelStride(short(w)) * h);
        for (int i = 0; i < 256; ++i) {
            // RGBQUAD is ordered blue, green, red, so a red palette keeps only the third member.
            info->bmiColors[i] = RGBQUAD{BYTE(red ? 0 : i), BYTE(red ? 0 : i), BYTE(i), 0};
        }
        HGLOBAL bits = GlobalAlloc(GHND, info->bmiHeader.biSizeImage + 7);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                SetBMPPixel(bits, short(x), short(y), short(w), short(h), BYTE((x + 3 * y) & 0xFF));
            }
        }
        auto* win = dynamic_cast<TPictureWindow*>(frame->CreateChild(name, info, bits));
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The cast
        // gives null if the child is another kind of window.
        EXPECT_NE(win, nullptr);
        // Messages from the creation are handled here, so callers see the final size, scroll
        // ranges and menu states.
        sys::RunUntilIdle();
        return win;
    }

    bool Enabled(UINT id) {
        return !(GetMenuState(GetMenu(frame->HWindow), id, MF_BYCOMMAND) & MF_GRAYED);
    }

    TMainWindow* frame = nullptr;
};

TEST_F(PictureTest, CaptionCarriesTheNameAndSize) {
    TPictureWindow* win = Open(3, 2, "/data/Stripes.bmp");
    char caption[100];
    GetWindowText(win->HWindow, caption, sizeof caption);
    // The size follows two spaces. The scripts further down find the window by the "Bmp:" at the
    // front, which szName does not contain.
    EXPECT_STREQ(caption, "Bmp: /data/Stripes.bmp  (3x2)");
    EXPECT_EQ(win->szName, "/data/Stripes.bmp");
}

TEST_F(PictureTest, APictureThatFitsGetsAClientAreaOfItsOwnSizeAndNoScrolling) {
    TPictureWindow* win = Open(200, 150);
    RECT client;
    GetClientRect(win->HWindow, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_EQ(win->Scroller->XRange, 0);
    EXPECT_EQ(win->Scroller->YRange, 0);
}

TEST_F(PictureTest, APictureWiderThanTheFrameScrollsAndResizingReturnsToTheOrigin) {
    TPictureWindow* win = Open(2000, 100);
    RECT outer;
    GetWindowRect(win->HWindow, &outer);
    EXPECT_LT(outer.right - outer.left, 1024);
    // The range is measured against Attr.W, the width of the whole window, and not against the
    // client area.
    EXPECT_EQ(win->Scroller->XRange, 2000 - win->Attr.W);
    RECT client;
    GetClientRect(win->HWindow, &client);
    // The horizontal scroll bar takes its height out of a client area that would otherwise be 100
    // high.
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));  // its height still fits
    // Moving off the origin first is what makes the return to 0 after the resize visible.
    win->Scroller->ScrollTo(50, 0);
    EXPECT_EQ(win->Scroller->XPos, 50);
    MoveWindow(win->HWindow, 0, 0, 400, 300, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(win->Scroller->XPos, 0);
    // The new window width of 400 replaces the old one in the range: 2000 - 400 = 1600.
    EXPECT_EQ(win->Scroller->XRange, 2000 - 400);
}

TEST_F(PictureTest, APictureTallerThanTheFrameGetsTheDefaultHeight) {
    TPictureWindow* win = Open(100, 2000);
    RECT outer;
    GetWindowRect(win->HWindow, &outer);
    // The default height itself is not pinned down, only that it lies between 200 and the screen's
    // 768.
    EXPECT_GT(outer.bottom - outer.top, 200);
    EXPECT_LT(outer.bottom - outer.top, 768);
    RECT client;
    GetClientRect(win->HWindow, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));  // its width still fits
    EXPECT_EQ(win->Scroller->YRange, 2000 - win->Attr.H);
}

TEST_F(PictureTest, MenuStatesFollowTheActiveChild) {
    // FFT needs a square whose side is a power of two: 256 x 128 fails on the first condition, 100
    // x 100 on the second, and 1 x 1 passes since 1 is 2 to the power 0.
    const struct {
        int w, h;
        bool fft;
    } cases[] = {{256, 256, true}, {256, 128, false}, {100, 100, false}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        TPictureWindow* win = Open(c.w, c.h);
        EXPECT_EQ(Enabled(kFFT), c.fft);
        for (UINT id : {kInvert, kCopy, kCut, kSaveAs}) {
            EXPECT_TRUE(Enabled(id)) << id;
        }
        EXPECT_FALSE(Enabled(kIFFT));
        // Closing the only child must grey the entries again, and it lets the next case start
        // without an open picture.
        win->CloseWindow();
        sys::RunUntilIdle();
        EXPECT_FALSE(Enabled(kInvert));
        EXPECT_FALSE(Enabled(kFFT));
    }
}

TEST_F(PictureTest, InvertTwiceRestoresEveryPixelAndLeavesThePadding) {
    TPictureWindow* win = Open(3, 2);
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(win->hBits));
    // A nonzero mark is needed to tell the padding's fate: Invert would turn 0x11 into 0xEE if it
    // ran over the whole stride.
    bytes[3] = 0x11;  // padding at the end of the bottom row
    std::vector<BYTE> before(bytes, bytes + 8);
    GlobalUnlock(win->hBits);
    win->Invert();
    EXPECT_EQ(GetBMPPixel(win->hBits, 2, 0, 3, 2), 255 - 2);
    // The pointer is fetched again after each lock, because the address of a movable block holds
    // only while it is locked.
    bytes = static_cast<BYTE*>(GlobalLock(win->hBits));
    EXPECT_EQ(bytes[3], 0x11);
    GlobalUnlock(win->hBits);
    win->Invert();
    bytes = static_cast<BYTE*>(GlobalLock(win->hBits));
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 8), before);
    GlobalUnlock(win->hBits);
    // This covers the locks taken inside Invert() as well as those of the test.
    EXPECT_EQ(sys::LockCount(win->hBits), 0);
}

TEST_F(PictureTest, PaintShowsThePixelsThroughTheColourTable) {
    TPictureWindow* win = Open(64, 32, "/tmp/red.bmp", true);
    POINT origin{0, 0};
    // Pixel() reads the screen, so the picture's coordinates are shifted by where the client area
    // begins.
    ClientToScreen(win->HWindow, &origin);
    for (auto [x, y] : {std::pair{0, 0}, {10, 5}, {63, 31}}) {
        // Red sits in bits 16 to 23 here, unlike in a COLORREF, where it is the low byte: (10, 5)
        // has index 25 and gives 0x190000.
        const std::uint32_t expected = std::uint32_t((x + 3 * y) & 0xFF) << 16;
        EXPECT_EQ(Pixel(origin.x + x, origin.y + y), expected) << x << "," << y;
    }
}

TEST_F(PictureTest, LockFailureInInvertIsReportedAndChangesNothing) {
    TPictureWindow* win = Open(4, 4);
    sys::FailLocksOf(win->hBits, true);
    // The answer is queued before Invert() runs, since the box comes up inside that call.
    sys::QueueBoxAnswer(IDOK);
    win->Invert();
    // Locks must work again before the pixel is read below; otherwise GetBMPPixel would return 0
    // and raise a box of its own.
    sys::FailLocksOf(win->hBits, false);
    ASSERT_FALSE(sys::RecordedBoxes().empty());
    EXPECT_EQ(sys::RecordedBoxes().back().text, "TPictureWindow::Invert LockBMP() returned FALSE");
    EXPECT_EQ(sys::RecordedBoxes().back().style, UINT(MB_ICONEXCLAMATION));
    // Pixel (1, 1) starts as 1 + 3 = 4; an inverted one would read 251.
    EXPECT_EQ(GetBMPPixel(win->hBits, 1, 1, 4, 4), 4);
}

// Scroll steps move the pixels already shown and paint only what they uncover: at every zoom the
// window then shows exactly what a repaint of the whole view shows.
TEST_F(PictureTest, ScrollStepsShowWhatAWholeRepaintShows) {
    TPictureWindow* win = Open(1500, 1100);
    const HWND hwnd = win->HWindow;
    // Reads back the client area row by row, as the window shows it at that moment.
    auto view = [&] {
        RECT client;
        GetClientRect(hwnd, &client);
        HDC dc = GetDC(hwnd);
        std::vector<COLORREF> px;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                px.push_back(GetPixel(dc, x, y));
            }
        }
        ReleaseDC(hwnd, dc);
        return px;
    };
    // Steps back are mixed with steps forward, so strips are uncovered on all four sides, yet each
    // round still ends further down and to the right unless it meets the end of the range.
    const std::pair<UINT, WPARAM> steps[] = {
        {WM_VSCROLL, SB_LINEDOWN}, {WM_HSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_LINEDOWN},
        {WM_HSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_LINEUP},   {WM_HSCROLL, SB_LINEUP},
    };
    for (int zoom : {0, 1, 2}) {
        SCOPED_TRACE(zoom);
        win->SetZoom(zoom, POINT{0, 0});
        sys::RunUntilIdle();
        for (int i = 0; i < 3; ++i) {
            for (const auto& [message, code] : steps) {
                SendMessage(hwnd, message, code, 0);
                // Each step is painted before the next one, so the next shift moves pixels that
                // are really on the screen.
                sys::RunUntilIdle();
            }
        }
        // Without a real scroll the comparison below would pass while proving nothing.
        ASSERT_GT(win->Scroller->XPos, 0);
        ASSERT_GT(win->Scroller->YPos, 0);
        const std::vector<COLORREF> stepped = view();
        InvalidateRect(hwnd, nullptr, TRUE);
        sys::RunUntilIdle();
        // EXPECT_TRUE keeps a failure from printing two vectors with a value for every pixel.
        EXPECT_TRUE(view() == stepped);
    }
}

}  // namespace

namespace {

// The wheel (three lines a notch, Shift sideways) and the keys scroll a picture window through
// its scroll messages; the pixel at the client's corner shows where the picture now starts.
TEST_F(PictureTest, TheWheelAndTheKeysScrollThePicture) {
    TPictureWindow* win = Open(1500, 1200, "/tmp/Big.bmp");
    // The ranges must exceed the 6 lines of the longest wheel case, or that position would be cut
    // off at the end.
    ASSERT_GT(win->Scroller->XRange, 10);
    ASSERT_GT(win->Scroller->YRange, 10);
    struct Case {
        const char* script;
        long x, y;  // scroll position afterwards, -1: the range
    };
    // Positive wheel counts move down: 2 notches give 6 lines, and -1 after them takes 3 back. At
    // the origin, -4 has nowhere to go and stays at 0.
    const Case cases[] = {
        {"wheel 40 40 2 in \"Bmp:\"", 0, 6},
        {"wheel 40 40 2 in \"Bmp:\"\nwheel 40 40 -1 in \"Bmp:\"", 0, 3},
        {"wheel 40 40 -4 in \"Bmp:\"", 0, 0},
        {"wheel 40 40 1 shift in \"Bmp:\"", 3, 0},
        {"key Down\nkey Down", 0, 2},
        {"key Right", 1, 0},
        {"key PageDown", 0, win->Scroller->YPage},
        {"key End", 0, -1},
        {"key End\nkey Home", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Every case starts from the origin, as the positions in the table are absolute.
        win->Scroller->ScrollTo(0, 0);
        sys::RunUntilIdle();
        const std::vector<std::string> out =
            RunOk(std::string(c.script) + "\nwait\npixel 0 0 in \"Bmp:\"\n");
        const long x = c.x < 0 ? win->Scroller->XRange : c.x;
        // The -1 of the End case is looked up only after the script has run.
        const long y = c.y < 0 ? win->Scroller->YRange : c.y;
        EXPECT_EQ(win->Scroller->XPos, x);
        EXPECT_EQ(win->Scroller->YPos, y);
        char want[32];
        // The corner shows picture pixel (x, y) itself, so Open's formula applies: position (0, 6)
        // gives 18, printed as #121212.
        const int grey = int((x + 3 * y) & 0xFF);
        std::snprintf(want, sizeof want, "pixel #%02X%02X%02X", grey, grey, grey);
        EXPECT_EQ(out, std::vector<std::string>{want});
    }
}

// A wheel count beyond what any script number may be is refused with a clear message.
TEST_F(PictureTest, AWheelCountOutOfRangeIsRefused) {
    Open(1500, 1200, "/tmp/Big.bmp");
    // Besides counts too large in either direction, a count that is no number and one left out are
    // refused. Only the presence of an error is checked, not its wording.
    for (const char* bad :
         {"wheel 40 40 1000001", "wheel 40 40 -1000001", "wheel 40 40 x", "wheel 40 40"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(Run(std::string(bad) + "\n").error, "");
    }
}

}  // namespace
