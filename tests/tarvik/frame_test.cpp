// The main frame in-process: what it builds at start (the byte-to-complex table, the grey
// palette, the rubber cursor), how it carries on when memory runs out, and that it gives
// everything back when it goes.
#include <gtest/gtest.h>

#include <memory>

#include "app_fixture.h"
#include "support/headless.h"
#include "system/backends/backend.h"
#include "system/core/bmptypes.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/shell/clipboard.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

// SetUp does not start the application: the tests first set a memory limit, fill the clipboard or
// count live objects, and these have to be in place before the frame is built.
class FrameTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        sys::ResetMemoryFaults();
    }
    void TearDown() override {
        // The frame goes before the base class tears down what it runs on.
        app.reset();
        sys::ResetMemoryFaults();
        TarvikAppTest::TearDown();
    }
};

TEST_F(FrameTest, BuildsTheByteToComplexTableAndAGreyPalette) {
    TMainWindow* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(sys::RecordedBoxes().empty());
    ASSERT_NE(hByteToComplexTable, 0u);
    ASSERT_EQ(GlobalSize(hByteToComplexTable), 256 * sizeof(prcomplex));
    const auto* table = static_cast<const prcomplex*>(GlobalLock(hByteToComplexTable));
    // Both ends and two values between; 128 is the first one that would turn negative if a byte
    // were taken as signed.
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(table[i].real, float(i));
        EXPECT_EQ(table[i].imag, 0.0f);
    }
    GlobalUnlock(hByteToComplexTable);
    ASSERT_NE(frame->hPalette, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(frame->hPalette, 0, 256, entries), 256u);
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(entries[i].peRed, i);
        EXPECT_EQ(entries[i].peGreen, i);
        EXPECT_EQ(entries[i].peBlue, i);
    }
}

// The rubber cursor: the shape of s pixels in the top-left corner, white inside a black
// outline, transparent elsewhere, with the hot spot at its centre.
TEST_F(FrameTest, RubberCursorFollowsSizeAndShape) {
    using P = sys::CursorImage::Pixel;
    // A position in the cursor image, counted from its top-left corner, and what must be there.
    // The corner pixels tell the shapes apart: at size 10 the square has black at (0, 0) and (9,
    // 9), where the circle is transparent, and (10, 10) is just outside it.
    struct Probe {
        int x, y;
        P pixel;
    };
    struct Case {
        short circle;
        int size;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {1,
         10,
         {{0, 0, P::Transparent},
          {5, 5, P::White},
          {9, 9, P::Transparent},
          {20, 20, P::Transparent}}},
        {0, 10, {{0, 0, P::Black}, {5, 5, P::White}, {9, 9, P::Black}, {10, 10, P::Transparent}}},
        {0, 3, {{0, 0, P::Black}, {1, 1, P::White}, {2, 2, P::Black}, {3, 3, P::Transparent}}},
        {1, 32, {{16, 16, P::White}, {0, 0, P::Transparent}, {31, 31, P::Transparent}}},
    };
    TMainWindow* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRubberSize(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "circle " << c.circle << " size " << c.size);
        // Set before SetRubberSize, because that call builds the cursor in the shape this global
        // asks for.
        bCircleRubber = c.circle;
        frame->SetRubberSize(c.size);
        EXPECT_EQ(frame->GetRubberSize(), c.size);
        // Read again in each round, since the handle may change when the size does.
        const sys::CursorImage* image = sys::CursorImageOf(frame->hRubberCursor);
        ASSERT_NE(image, nullptr);
        // Integer division: size 10 puts the hot spot at 5, and size 3 at 1, the only white pixel
        // of that small square.
        EXPECT_EQ(image->hotX, c.size / 2);
        EXPECT_EQ(image->hotY, c.size / 2);
        for (const Probe& p : c.probes) {
            // Pixels are stored row by row from the top, unlike the bottom-up rows of a bitmap.
            EXPECT_EQ(image->pixels[std::size_t(p.y * image->width + p.x)], p.pixel)
                << p.x << "," << p.y;
        }
    }
    // A global that outlives the fixture, so the circle is put back for the tests that follow.
    bCircleRubber = 1;
}

// With no memory at all the frame still comes up: one box for each thing it could not make,
// in order, and no rubber cursor (also not when the size changes later).
TEST_F(FrameTest, FrameComesUpWithoutMemoryAndSaysWhatIsMissing) {
    // A limit of 0 refuses every block that has a size. It must be set before Start(), as the
    // table and palette are made while the frame is being built.
    sys::FailAllocationsAbove(0);
    sys::BeginScript("box OK\nbox OK\nbox OK\n");
    TMainWindow* frame = Start();
    const sys::ScriptResult script = sys::EndScript();
    EXPECT_EQ(script.error, "");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->HWindow, nullptr);
    const auto& boxes = sys::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "TMainWindow::TMainWindow hByteToRealTable==NULL");
    EXPECT_EQ(boxes[0].style, UINT(MB_OK));
    // This box comes from the constructor, before the frame has a window that could own it; the
    // rubber cursor's box comes later and is owned by the frame.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[1].text, "TMainWindow::CreateGrayscalePalette LocalAlloc(Palette)==NULL");
    EXPECT_EQ(boxes[1].style, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[2].text, "Error allocating memory for rubber cursor..");
    EXPECT_EQ(boxes[2].style, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[2].owner, frame->HWindow);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Tarvik - Error");
    }
    EXPECT_EQ(hByteToComplexTable, 0u);
    EXPECT_EQ(frame->hPalette, nullptr);
    EXPECT_EQ(frame->hRubberCursor, nullptr);
    // Memory is available again from here, so the cursor that stays null below is not due to a new
    // refusal.
    sys::ResetMemoryFaults();
    frame->SetRubberSize(20);
    EXPECT_EQ(frame->hRubberCursor, nullptr);
}

// Paste is offered at start exactly when the clipboard already holds a device-independent
// bitmap.
TEST_F(FrameTest, PasteAtStartFollowsTheClipboard) {
    for (bool dib : {false, true}) {
        SCOPED_TRACE(dib);
        OpenClipboard(nullptr);
        EmptyClipboard();
        if (dib) {
            // The clipboard owns the block once it is set, so the test does not free it. It is all
            // zeros: what enables Paste is that the format is present, not that the picture is
            // usable.
            SetClipboardData(CF_DIB, GlobalAlloc(GHND, sizeof(BITMAPINFO) + 4));
        }
        // Closed before Start(), so that the frame does not meet a clipboard that is still held
        // open.
        CloseClipboard();
        TMainWindow* frame = Start();
        ASSERT_NE(frame, nullptr);
        const UINT state = GetMenuState(GetMenu(frame->HWindow), CM_EDITPASTE, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) == 0, dib);
        // The clipboard is looked at while starting, so each round needs a frame of its own.
        app.reset();
    }
    // The clipboard outlives the application; a bitmap left in it would enable Paste in later
    // tests.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(FrameTest, ClosingGivesEverythingBack) {
    // Taken before Start(), so that everything the frame allocates counts against it.
    const int blocksBefore = sys::LiveBlockCount();
    const LiveCounts before;
    TMainWindow* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetClipboardViewer(), frame->HWindow);
    // Shows that the count does move; otherwise the equality after closing would prove nothing.
    EXPECT_GT(sys::LiveBlockCount(), blocksBefore);
    app.reset();
    EXPECT_EQ(sys::LiveBlockCount(), blocksBefore);
    EXPECT_EQ(LiveCounts(), before);
    // The global handle is cleared as well as freed, so nothing can lock a block that is gone.
    EXPECT_EQ(hByteToComplexTable, 0u);
    EXPECT_EQ(GetClipboardViewer(), nullptr);
}

}  // namespace
