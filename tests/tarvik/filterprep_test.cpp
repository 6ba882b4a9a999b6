// The filter preparation in-process: what the new window takes over, the boxes when memory
// runs out (and that the source loses nothing), and the radii a cancelled dialog leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app_fixture.h"
#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/window/window.h"
#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"
#include "tarvik/tarvikdb.h"

namespace {

// 16 is a multiple of four, so a row of 8-bit pixels needs no padding and a pixel's index is
// simply row * kSide + x.
constexpr int kSide = 16;
// Not 0, so a pixel the filter blacked out can be told from one it kept.
constexpr BYTE kGrey = 77;

class FilterPrepTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        // The fault settings live outside the fixture, so a limit left by an earlier test would
        // otherwise hit Start().
        sys::ResetMemoryFaults();
        frame = Start();
    }
    void TearDown() override {
        // Lifted before the application goes, so that a test that stopped at an ASSERT does not
        // close its windows with allocations still refused.
        sys::ResetMemoryFaults();
        app.reset();
        TarvikAppTest::TearDown();
    }

    // A kSide x kSide spectrum window whose samples are all (1, 2) and whose amplitude image
    // is kGrey everywhere. imageBytes sets biSizeImage (the pixel block's size).
    TComplexWindow* MakeSpectrum(DWORD imageBytes = kSide * kSide, int side = kSide) {
        // The braces zero the whole header, so the fields not set below (compression, colours
        // used) are 0.
        auto* info = new BITMAPINFO{};
        info->bmiHeader.biSize = 40;
        info->bmiHeader.biWidth = side;
        info->bmiHeader.biHeight = side;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 8;
        info->bmiHeader.biSizeImage = imageBytes;
        HGLOBAL complex = GlobalAlloc(GMEM_MOVEABLE, DWORD(side * side) * sizeof(prcomplex));
        auto* samples = static_cast<prcomplex*>(GlobalLock(complex));
        for (int i = 0; i < side * side; ++i) {
            samples[i] = prcomplex{1.0f, 2.0f};
        }
        GlobalUnlock(complex);
        HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE, imageBytes);
        std::memset(GlobalLock(bits), kGrey, imageBytes);
        GlobalUnlock(bits);
        // The two global blocks and info are handed to the new child here; the fixture keeps no
        // handle of its own and frees none of them.
        auto* window =
            static_cast<TComplexWindow*>(frame->CreateComplexChild("pic", complex, info, bits));
        window->nFilterType = 400;  // Lowpass
        // The centre sample (8, 8) lies within radius 3, while the corner (0, 0) is about 11.3
        // away (the root of 8*8 + 8*8), so a lowpass has to keep the first and remove the second.
        window->nRadius1 = 3;
        window->nRadius2 = -1;
        return window;
    }

    // Null when no child is active or the active one is of another kind, hence the ASSERT_NE
    // before the result is used.
    TComplexWindow* Active() const { return dynamic_cast<TComplexWindow*>(frame->ActiveChild); }

    // Sample (x, y) of the window, display order.
    static prcomplex SampleAt(TComplexWindow* w, int x, int y) {
        // Rows are stored bottom-up: display row 0 is stored row 15, so (0, 0) reads index 240.
        // The index is built from kSide, so this does not fit a window made with another side.
        const prcomplex* s = static_cast<const prcomplex*>(GlobalLock(w->hComplex));
        const prcomplex z = s[std::size_t(kSide - 1 - y) * kSide + x];
        GlobalUnlock(w->hComplex);
        return z;
    }
    // The same bottom-up order as SampleAt, one byte per pixel.
    static BYTE PixelAt(TComplexWindow* w, int x, int y) {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(w->hBits));
        const BYTE v = p[std::size_t(kSide - 1 - y) * kSide + x];
        GlobalUnlock(w->hBits);
        return v;
    }

    TMainWindow* frame = nullptr;
};

TEST_F(FilterPrepTest, NewWindowTakesTheRadiiKindAndRangeAndRemovesTheSamples) {
    TComplexWindow* source = MakeSpectrum();
    // Every sample has amplitude sqrt(5), about 2.24, so 0.5 and 9 cannot come from recomputing
    // the range; finding them in the new window shows they were copied.
    source->fMinAmplitude = 0.5f;
    source->fMaxAmplitude = 9.0f;
    sys::BeginScript("");
    source->PrepareToExecuteFilter();
    EXPECT_EQ(sys::EndScript().error, "");
    EXPECT_TRUE(sys::RecordedBoxes().empty());
    TComplexWindow* filtered = Active();
    ASSERT_NE(filtered, nullptr);
    ASSERT_NE(filtered, source);
    char a[80] = {}, b[80] = {};
    GetWindowText(source->HWindow, a, sizeof a);
    GetWindowText(filtered->HWindow, b, sizeof b);
    EXPECT_STREQ(a, b);
    EXPECT_EQ(filtered->nFilterType, 400);
    EXPECT_EQ(filtered->nRadius1, 3);
    EXPECT_EQ(filtered->nRadius2, -1);
    EXPECT_EQ(filtered->fMinAmplitude, 0.5f);
    EXPECT_EQ(filtered->fMaxAmplitude, 9.0f);
    EXPECT_EQ(filtered->bNeedsUpdate, 0);
    EXPECT_EQ(filtered->bShowFilter, 0);
    EXPECT_EQ(source->bShowFilter, 0);
    // The corner is removed, the middle kept; the source is untouched.
    EXPECT_EQ(SampleAt(filtered, 0, 0).real, 0.0f);
    EXPECT_EQ(PixelAt(filtered, 0, 0), 0);
    EXPECT_EQ(SampleAt(filtered, 8, 8).imag, 2.0f);
    EXPECT_EQ(PixelAt(filtered, 8, 8), kGrey);
    // Filtering in place would have zeroed this corner too.
    EXPECT_EQ(SampleAt(source, 0, 0).real, 1.0f);
    EXPECT_EQ(PixelAt(source, 0, 0), kGrey);
}

TEST_F(FilterPrepTest, OutOfMemoryShowsItsBoxMakesNoWindowAndKeepsTheSource) {
    const DWORD samplesBytes = kSide * kSide * sizeof(prcomplex);
    struct Case {
        const char* text;
        DWORD imageBytes;
        // A plain function pointer, so the lambdas capture nothing and get the size of the sample
        // block as an argument. With a limit of twice that size, the samples still fit and a pixel
        // block four times as large is refused.
        void (*fault)(DWORD samplesBytes);
    };
    const Case cases[] = {
        {"Filter: Not enough memory to allocate new complex picture", kSide * kSide,
         [](DWORD) { sys::FailNextAllocations(1); }},
        // A pixel block larger than the samples, so that only it is refused.
        {"Filter: Not enough memory to allocate new bitmap picture", 4 * samplesBytes,
         [](DWORD bytes) { sys::FailAllocationsAbove(2 * bytes); }},
        // The scratch copy's bitmap is made, its device context is not.
        {"Filter: Not enough memory to allocate scratchpicture", kSide * kSide,
         [](DWORD) { sys::FailNextMemoryDCs(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Built before the fault is armed, so that a single refusal is not spent on the source
        // window itself.
        TComplexWindow* source = MakeSpectrum(c.imageBytes);
        sys::ClearRecordedBoxes();
        // Counts what is alive at this moment, source included; the fresh LiveCounts() after the
        // failed call must match it, so whatever was made before the refusal has been given back.
        const LiveCounts before;
        c.fault(samplesBytes);
        sys::BeginScript("box OK\n");
        source->PrepareToExecuteFilter();
        EXPECT_EQ(sys::EndScript().error, "");
        sys::ResetMemoryFaults();
        // Set back separately, so that a refusal the call did not use up cannot reach the next
        // case.
        sys::FailNextMemoryDCs(0);
        EXPECT_EQ(LiveCounts(), before);
        const auto& boxes = sys::RecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Tarvik - Error");
        EXPECT_EQ(boxes[0].style, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(boxes[0].owner, source->HWindow);
        EXPECT_EQ(Active(), source);
        EXPECT_EQ(source->bShowFilter, 0);
        EXPECT_EQ(SampleAt(source, 0, 0).real, 1.0f);
        EXPECT_EQ(PixelAt(source, 0, 0), kGrey);
        // Closed so that the next case does not start with this window still in the frame.
        source->CloseWindow();
    }
}

// Cancel leaves the radii the dialog last wrote in the window, and no red area.
TEST_F(FilterPrepTest, CancelledDialogKeepsTheRadiiLastShown) {
    TComplexWindow* source = MakeSpectrum();
    // Control 103 feeds the first radius; button 2 is IDCANCEL. The second radius keeps the -1
    // from MakeSpectrum.
    sys::BeginScript("set 103 7\npress 2\n");
    source->ExecuteSmallDialog();
    EXPECT_EQ(sys::EndScript().error, "");
    EXPECT_EQ(source->nRadius1, 7);
    EXPECT_EQ(source->nRadius2, -1);
    EXPECT_EQ(source->bShowFilter, 0);
    EXPECT_EQ(Active(), source);

    // The large dialog edits both radii: control 101 ends up in nRadius1 and 102 in nRadius2.
    source->nFilterType = 402;
    sys::BeginScript("set 101 4\nset 102 9\npress 2\n");
    source->ExecuteLargeDialog();
    EXPECT_EQ(sys::EndScript().error, "");
    EXPECT_EQ(source->nRadius1, 4);
    EXPECT_EQ(source->nRadius2, 9);
}

// Width 1: the bars reach 1, the two radii both start at 0, so OK runs no filter.
TEST_F(FilterPrepTest, WidthOnePictureStartsWithEqualRadiiAndRunsNoFilter) {
    // One 8-bit pixel still takes a four-byte row, because bitmap rows are padded to a multiple of
    // four.
    TComplexWindow* source = MakeSpectrum(4, 1);
    source->nFilterType = 403;
    sys::BeginScript("dialog\npress 1\n");
    source->ExecuteLargeDialog();
    const sys::ScriptResult script = sys::EndScript();
    EXPECT_EQ(script.error, "");
    // Counts the dumped lines that show a bar with this exact range and position; two are
    // expected, one for each radius.
    int bars = 0;
    for (const std::string& line : script.lines) {
        bars += line.find("range=0..1 pos=0") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(bars, 2);
    EXPECT_EQ(source->nRadius1, 0);
    EXPECT_EQ(source->nRadius2, 0);
    EXPECT_EQ(Active(), source);
    EXPECT_EQ(source->bShowFilter, 0);
}

// The expected values fit half the diagonal of a square picture, rounded up: 64 * 1.4142 / 2 is
// 45.25, giving 46, and width 1 gives 0.71, so 1. That is far enough to reach the corners from the
// centre.
TEST(FilterRadius, LargestRadiusAndItsInitialValuesFollowTheWidth) {
    struct Case {
        DWORD width;
        short max;
    };
    for (const Case& c : {Case{1, 1}, Case{64, 46}, Case{256, 182}, Case{1024, 725}}) {
        EXPECT_EQ(tarvik::MaxRadiusFor(c.width), c.max) << c.width;
    }
}

}  // namespace
