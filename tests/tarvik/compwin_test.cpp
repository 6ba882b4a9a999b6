// Spectrum windows in-process, where the memory seam can make each allocation and lock of the
// transform paths fail: every failure says so in its own words, leaves no half-made window and
// gives every block back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/markrows.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

constexpr int kSide = 16;

struct Fault {
    const char* what;
    int failCount;  // allocations to fail ...
    int skip;       // ... after letting this many through
    bool failHeaderCopy;
    const char* box;  // the one box expected, or "" for none
};

class CompWinTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        sys::ResetMemoryFaults();
        frame = Start();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        TGenericPicWindow::FailNextHeaderCopies(0);
        sys::ResetMemoryFaults();
        app.reset();
        TarvikAppTest::TearDown();
    }

    // Opens a kSide x kSide picture as the active window: the pixel at storage offset i is
    // grey(i), by default i * 7 + 3 (modulo 256).
    TPictureWindow* OpenPicture(BYTE (*grey)(int i) = nullptr) {
        return OpenGreyPicture(
            frame, "/pics/Grey.bmp", kSide,
            grey != nullptr ? grey : +[](int i) { return BYTE(i * 7 + 3); });
    }

    // Runs the menu command while the script answers the boxes it shows, then lets the queued
    // messages (a posted close) run.
    void Command(UINT id, const std::string& script = "") {
        sys::ClearRecordedBoxes();
        sys::BeginScript(script);
        SendMessage(frame->HWindow, WM_COMMAND, id, 0);
        EXPECT_EQ(sys::EndScript().error, "");
        Settle();
    }
    void Settle() { RunOk("wait\n"); }

    // The captions of the visible windows that start with prefix.
    std::vector<std::string> Windows(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& l : RunOk("windows\n")) {
            if (l.rfind("window \"" + prefix, 0) == 0) {
                found.push_back(l);
            }
        }
        return found;
    }
    TComplexWindow* ActiveSpectrum() {
        const auto active = HWND(SendMessage(frame->ClientWnd->HWindow, WM_MDIGETACTIVE, 0, 0));
        return dynamic_cast<TComplexWindow*>(TWindowsObject::FromHandle(active));
    }
    // A spectrum window that another window partly covers and the frame's client area cuts.
    TComplexWindow* CoveredAndCutSpectrum() {
        if (OpenPicture() == nullptr) {
            return nullptr;
        }
        Command(CM_TRANSFORMFFT);
        TComplexWindow* spectrum = ActiveSpectrum();
        if (spectrum == nullptr) {
            return nullptr;
        }
        MoveWindow(spectrum->HWindow, -10, 20, 40, 44, TRUE);
        TPictureWindow* cover = OpenPicture();
        if (cover == nullptr) {
            return nullptr;
        }
        RECT client{};
        GetClientRect(spectrum->HWindow, &client);
        POINT corner{kSide / 2, client.bottom / 2};
        ClientToScreen(spectrum->HWindow, &corner);
        ScreenToClient(frame->ClientWnd->HWindow, &corner);
        MoveWindow(cover->HWindow, corner.x, corner.y, 60, 60, TRUE);
        Settle();
        return spectrum;
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& b : sys::RecordedBoxes()) {
            texts.push_back(b.text);
        }
        return texts;
    }
    static std::vector<BYTE> Bytes(HGLOBAL h) {
        const auto* p = static_cast<const BYTE*>(GlobalLock(h));
        std::vector<BYTE> bytes(p, p + GlobalSize(h));
        GlobalUnlock(h);
        return bytes;
    }
    // Runs the command with the fault armed and checks the one warning it shows, if any.
    void CommandWith(const Fault& f, UINT id) {
        sys::FailNextAllocations(f.failCount, f.skip);
        TGenericPicWindow::FailNextHeaderCopies(f.failHeaderCopy ? 1 : 0);
        Command(id, "box OK\n");
        sys::ResetMemoryFaults();
        EXPECT_EQ(BoxTexts(),
                  *f.box ? std::vector<std::string>{f.box} : std::vector<std::string>{});
        for (const auto& b : sys::RecordedBoxes()) {
            EXPECT_EQ(b.caption, "Tarvik - Error");
            EXPECT_EQ(b.style, UINT(MB_ICONEXCLAMATION));
        }
    }

    TMainWindow* frame = nullptr;
};

// Transform FFT when memory runs out at each allocation of the path: the complex block, the
// header copy, the pixel copy, the two scratch rows of the transform.
TEST_F(CompWinTest, ForwardPathFailuresLeaveNoSpectrumAndNoBlocks) {
    const Fault faults[] = {
        {"complex block", 1, 0, false, "PerformFFT: Out of memory"},
        {"header copy", 0, 0, true, "TPictureWindow::PerformFFT bmpNewInfo==NULL"},
        {"pixel copy", 1, 1, false, "PerformFFT: Out of memory"},
        {"first scratch row", 1, 2, false, "FFT: Out of memory"},
        {"second scratch row", 1, 3, false, "FFT: Out of memory"},
    };
    TPictureWindow* picture = OpenPicture();
    ASSERT_NE(picture, nullptr);
    const std::vector<BYTE> pixels = Bytes(picture->hBits);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        CommandWith(f, CM_TRANSFORMFFT);
        EXPECT_EQ(Windows("Complex:"), std::vector<std::string>{});
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(Bytes(picture->hBits), pixels);
    }
    // With the memory back the same command works.
    Command(CM_TRANSFORMFFT);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Windows("Complex: Grey").size(), 1u);
}

// The new window's own conversion cannot lock one of its blocks or the grey-to-complex table.
TEST_F(CompWinTest, ConversionLockFailuresCloseTheNewWindow) {
    struct Case {
        const char* what;
        int block;  // 0 the pixel copy, 1 the complex block, 2 the table
        std::vector<std::string> boxes;
    };
    // While the first box is up the new window paints, and cannot lock its picture either.
    const Case cases[] = {
        {"pixel copy",
         0,
         {"ConvertBMPToComplex locks failed", "TComplexWindow::Paint LockBitmap failed"}},
        {"complex block", 1, {"ConvertBMPToComplex locks failed"}},
        {"table", 2, {"ConvertBMPToComplex prByteToComplex==NULL"}},
    };
    TPictureWindow* picture = OpenPicture();
    ASSERT_NE(picture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        HGLOBAL complex = GlobalAlloc(GHND, kSide * kSide * sizeof(prcomplex) + 7);
        HGLOBAL bits = GlobalAlloc(GHND, kSide * kSide + 7);
        auto* info = new BITMAPINFO;
        std::memcpy(info, picture->bmpInfo, sizeof(BITMAPINFO));
        auto* spectrum =
            dynamic_cast<TComplexWindow*>(frame->CreateComplexChild("Grey", complex, info, bits));
        ASSERT_NE(spectrum, nullptr);
        const HGLOBAL locked[] = {bits, complex, hByteToComplexTable};
        sys::FailLocksOf(locked[c.block], true);
        sys::ClearRecordedBoxes();
        sys::BeginScript("box OK\nbox OK\n");
        spectrum->PerformFFT();
        EXPECT_EQ(sys::EndScript().error, "");
        sys::ResetMemoryFaults();
        Settle();
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(Windows("Complex:"), std::vector<std::string>{});
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(sys::LockCount(hByteToComplexTable), 0);
    }
}

// Transform IFFT when memory runs out: the work copy, the new pixel block, both, the scratch rows
// of its transform, the header copy of the new picture. The spectrum stays as it was.
TEST_F(CompWinTest, InversePathFailuresLeaveTheSpectrumAndNoBlocks) {
    const char* kNoMemory = "IFFT: Not enough memory for new complex/bitmap picture";
    const Fault faults[] = {
        {"work copy", 1, 0, false, kNoMemory},   {"pixel block", 1, 1, false, kNoMemory},
        {"both blocks", 2, 0, false, kNoMemory}, {"scratch row", 1, 2, false, "FFT: Out of memory"},
        {"header copy", 0, 0, true, ""},
    };
    ASSERT_NE(OpenPicture(), nullptr);
    Command(CM_TRANSFORMFFT);
    auto* spectrum = ActiveSpectrum();
    ASSERT_NE(spectrum, nullptr);
    const std::vector<BYTE> samples = Bytes(spectrum->hComplex);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        CommandWith(f, CM_TRANSFORMIFFT);
        EXPECT_EQ(Windows("Bmp:").size(), 1u);
        EXPECT_EQ(Windows("Complex:").size(), 1u);
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(Bytes(spectrum->hComplex), samples);
        EXPECT_EQ(sys::LockCount(spectrum->hComplex), 0);
    }
}

// Remove periodic noise when memory runs out at each allocation: the new pixels, the transform's
// samples, the powers, the sinusoid rows, the two scratch rows, the header copy. The picture is
// a grating, so there is periodic noise to remove.
BYTE Grating(int i) {
    const double phase = 2 * 3.141592653589793 * (5 * (i % kSide) + 3 * (i / kSide)) / kSide;
    return BYTE(std::lround(128 + 60 * std::sin(phase)));
}

TEST_F(CompWinTest, RemoveNoiseFailuresLeaveNoPictureAndNoBlocks) {
    const char* kNoMemory = "Remove periodic noise: Out of memory";
    const Fault faults[] = {
        {"new pixels", 1, 0, false, kNoMemory},  {"samples", 1, 1, false, kNoMemory},
        {"powers", 1, 2, false, kNoMemory},      {"sinusoid rows", 1, 3, false, kNoMemory},
        {"scratch row", 1, 4, false, kNoMemory}, {"second scratch row", 1, 5, false, kNoMemory},
        {"header copy", 0, 0, true, kNoMemory},
    };
    TPictureWindow* picture = OpenPicture(Grating);
    ASSERT_NE(picture, nullptr);
    const std::vector<BYTE> pixels = Bytes(picture->hBits);
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        CommandWith(f, CM_TRANSFORMREMOVENOISE);
        EXPECT_EQ(Windows("Bmp:").size(), 1u);
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(Bytes(picture->hBits), pixels);
        EXPECT_EQ(sys::LockCount(picture->hBits), 0);
    }
    Command(CM_TRANSFORMREMOVENOISE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Windows("Bmp: /pics/Grey.bmp (denoised)  (16x16)").size(), 1u);
}

// Find periodic noise without memory for its powers, or unable to lock the spectrum.
TEST_F(CompWinTest, FindNoiseFailuresSaySoAndKeepTheSpectrum) {
    ASSERT_NE(OpenPicture(), nullptr);
    Command(CM_TRANSFORMFFT);
    auto* spectrum = ActiveSpectrum();
    ASSERT_NE(spectrum, nullptr);
    const std::vector<BYTE> samples = Bytes(spectrum->hComplex);
    const int blocks = sys::LiveBlockCount();
    CommandWith({"powers", 1, 0, false, "Find periodic noise: Out of memory"}, CM_FILTERFINDNOISE);
    sys::FailLocksOf(spectrum->hComplex, true);
    CommandWith({"lock", 0, 0, false, "TComplexWindow::FindPeriodicNoise lock failed"},
                CM_FILTERFINDNOISE);
    sys::FailLocksOf(spectrum->hComplex, false);
    EXPECT_EQ(sys::LiveBlockCount(), blocks);
    EXPECT_EQ(Bytes(spectrum->hComplex), samples);
    EXPECT_EQ(sys::LockCount(spectrum->hComplex), 0);
    EXPECT_EQ(Windows("Complex:").size(), 1u);
}

// The amplitude image cannot lock its blocks: the box, and the window closes.
TEST_F(CompWinTest, AmplitudeUpdateLockFailureClosesTheWindow) {
    struct Case {
        const char* what;
        bool pixels;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"complex block", false, {"TComplexWindow::UpdateBitmap LockComplex failed"}},
        {"pixel block",
         true,
         {"TComplexWindow::UpdateBitmap LockBitmap failed",
          "TComplexWindow::Paint LockBitmap failed"}},
    };
    TPictureWindow* picture = OpenPicture();
    ASSERT_NE(picture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        Command(CM_TRANSFORMFFT);
        auto* spectrum = ActiveSpectrum();
        ASSERT_NE(spectrum, nullptr);
        sys::FailLocksOf(c.pixels ? spectrum->hBits : spectrum->hComplex, true);
        spectrum->bNeedsUpdate = 1;
        InvalidateRect(spectrum->HWindow, nullptr, FALSE);
        sys::ClearRecordedBoxes();
        sys::BeginScript("box OK\nbox OK\n");
        UpdateWindow(spectrum->HWindow);
        EXPECT_EQ(sys::EndScript().error, "");
        sys::ResetMemoryFaults();
        Settle();
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(Windows("Complex:"), std::vector<std::string>{});
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        // Activate the picture again for the next case.
        SendMessage(frame->ClientWnd->HWindow, WM_MDIACTIVATE, WPARAM(picture->HWindow), 0);
    }
}

// Making a spectrum window probes the colour the screen gives pure red on the screen's top-left
// pixel, and puts that pixel back as it was.
TEST_F(CompWinTest, FilterColourProbeLeavesTheScreenAsItWas) {
    TPictureWindow* picture = OpenPicture();
    ASSERT_NE(picture, nullptr);
    for (COLORREF before : {RGB(0, 0, 0), RGB(12, 200, 99), RGB(255, 0, 0)}) {
        SCOPED_TRACE(before);
        HDC screen = GetDC(nullptr);
        SetPixel(screen, 0, 0, before);
        ReleaseDC(nullptr, screen);
        TComplexWindow probe(frame, "Probe", 0, new BITMAPINFO(*picture->bmpInfo), 0);
        EXPECT_EQ(probe.crFilterColor, RGB(255, 0, 0));
        screen = GetDC(nullptr);
        EXPECT_EQ(GetPixel(screen, 0, 0), before);
        ReleaseDC(nullptr, screen);
    }
}

// The filter's scratch copy is what the screen shows of the picture, read in one block: on a
// window that another window partly covers and the frame's client area cuts, every
// pixel equals the screen's pixel where the window shows it and is black everywhere else.
TEST_F(CompWinTest, ScratchCopyIsWhatTheScreenShowsAndBlackElsewhere) {
    TComplexWindow* spectrum = CoveredAndCutSpectrum();
    ASSERT_NE(spectrum, nullptr);

    HBITMAP bitmap = nullptr;
    HDC scratch = spectrum->MakeScratchCopy(&bitmap);
    ASSERT_NE(scratch, nullptr);
    HDC screen = GetDC(spectrum->HWindow);
    int shown = 0;
    int hidden = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const COLORREF onScreen = GetPixel(screen, x, y);
            (onScreen == CLR_INVALID ? hidden : shown)++;
            EXPECT_EQ(GetPixel(scratch, x, y), onScreen == CLR_INVALID ? RGB(0, 0, 0) : onScreen)
                << x << "," << y;
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
    ReleaseDC(spectrum->HWindow, screen);
    DeleteDC(scratch);
    DeleteObject(bitmap);
}

// The freehand filter reads its marks from the scratch copy a band of rows at a time: on a
// window that another window partly covers and the frame's client area cuts, with marks and
// colours next to the mark colour painted on shown and covered pixels alike, every byte says
// what the per-pixel rule says, in bands of any height, also when the band cannot be made.
TEST_F(CompWinTest, FreehandMarksReadByRowsAreThoseOfThePixelRule) {
    TComplexWindow* spectrum = CoveredAndCutSpectrum();
    ASSERT_NE(spectrum, nullptr);
    HDC screen = GetDC(spectrum->HWindow);
    const COLORREF red = spectrum->crFilterColor;
    const COLORREF near[] = {red, RGB(254, 0, 0), RGB(255, 1, 0), RGB(255, 0, 1), red};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if ((x * 7 + y * 3) % 4 != 0) {
                SetPixel(screen, x, y, near[(x + 2 * y) % 5]);
            }
        }
    }
    ReleaseDC(spectrum->HWindow, screen);

    HBITMAP bitmap = nullptr;
    HDC scratch = spectrum->MakeScratchCopy(&bitmap);
    ASSERT_NE(scratch, nullptr);
    std::vector<BYTE> rule(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            rule[std::size_t(y) * kSide + x] = GetPixel(scratch, x, y) == red;
        }
    }
    EXPECT_GT(std::count(rule.begin(), rule.end(), 1), kSide);
    EXPECT_GT(std::count(rule.begin(), rule.end(), 0), kSide);
    for (int failedDCs : {0, 1}) {
        for (int band : {1, 5, kSide}) {
            tarvik::MarkRows rows(scratch, kSide, red);
            sys::FailNextMemoryDCs(failedDCs);
            std::vector<BYTE> read(rule.size(), 7);
            for (int y0 = 0; y0 < kSide; y0 += band) {
                rows.Read(y0, std::min(band, kSide - y0), read.data() + std::size_t(y0) * kSide);
            }
            sys::FailNextMemoryDCs(0);
            EXPECT_EQ(read, rule) << "bands of " << band << ", failed contexts " << failedDCs;
        }
    }
    DeleteDC(scratch);
    DeleteObject(bitmap);
}

}  // namespace

namespace {

// The live preview and the zoomed marks when memory runs out: the design's kind of box, no
// half-made window, nothing kept; with the memory back both work.
TEST_F(CompWinTest, PreviewAndZoomedMarksFailuresSayItAndLeaveNothing) {
    ASSERT_NE(OpenPicture(), nullptr);
    Command(CM_TRANSFORMFFT);
    TComplexWindow* spectrum = ActiveSpectrum();
    ASSERT_NE(spectrum, nullptr);
    bLivePreview = 1;
    spectrum->nFilterType = CM_FILTERLOWPASS;
    spectrum->nRadius1 = 3;
    spectrum->nRadius2 = -1;
    spectrum->bShowFilter = 1;
    auto withBoxes = [&](auto&& step) {
        sys::ClearRecordedBoxes();
        sys::BeginScript("box OK\n");
        step();
        EXPECT_EQ(sys::EndScript().error, "");
        Settle();
    };
    const LiveCounts before;
    sys::FailNextAllocations(1);
    withBoxes([&] { spectrum->UpdatePreview(); });
    sys::ResetMemoryFaults();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Preview: Not enough memory for the preview picture"});
    EXPECT_EQ(Windows("Preview:"), std::vector<std::string>{});
    EXPECT_EQ(LiveCounts(), before);
    withBoxes([&] {
        spectrum->UpdatePreview();
        spectrum->SettlePreview();
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Windows("Preview: Grey").size(), 1u);
    spectrum->ClosePreview();
    Settle();
    EXPECT_EQ(Windows("Preview:"), std::vector<std::string>{});
    spectrum->bShowFilter = 0;
    bLivePreview = 0;

    spectrum->ZoomBy(1);
    sys::FailNextMemoryDCs(1);
    withBoxes([&] { SendMessage(spectrum->HWindow, WM_LBUTTONDOWN, 0, MAKELONG(4, 4)); });
    sys::FailNextMemoryDCs(0);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Freehand: Not enough memory to keep the marks"});
    for (const auto& b : sys::RecordedBoxes()) {
        EXPECT_EQ(b.caption, "Tarvik - Error");
        EXPECT_EQ(b.style, UINT(MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(spectrum->bDrawing, 0);
    EXPECT_TRUE(spectrum->marks.empty());
    withBoxes([&] {
        SendMessage(spectrum->HWindow, WM_LBUTTONDOWN, 0, MAKELONG(4, 4));
        SendMessage(spectrum->HWindow, WM_LBUTTONUP, 0, MAKELONG(4, 4));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_FALSE(spectrum->marks.empty());
}

// Until its first result has come the preview window shows a line of text on the window colour,
// not the black of an empty picture; then the picture.
TEST_F(CompWinTest, PreviewWaitsWithALineOfTextThenShowsThePicture) {
    constexpr int side = 256;
    ASSERT_NE(OpenGreyPicture(
                  frame, "/pics/Wide.bmp", side, +[](int i) { return BYTE(i ^ (i >> 8)); }),
              nullptr);
    Command(CM_TRANSFORMFFT);
    TComplexWindow* spectrum = ActiveSpectrum();
    ASSERT_NE(spectrum, nullptr);
    bLivePreview = 1;
    spectrum->nFilterType = CM_FILTERLOWPASS;
    spectrum->nRadius1 = 20;
    spectrum->nRadius2 = -1;
    spectrum->bShowFilter = 1;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    {
        // The worker cannot transform while the test holds the table.
        std::lock_guard<std::mutex> table(tarvik::TransformMutex());
        spectrum->UpdatePreview();
        Settle();
        ASSERT_NE(spectrum->pPreview, nullptr);
        EXPECT_EQ(spectrum->pPreview->Results(), 0u);
        HDC dc = GetDC(spectrum->pPreview->HWindow);
        EXPECT_EQ(GetPixel(dc, 0, 0), window);
        EXPECT_EQ(GetPixel(dc, side - 1, side - 1), window);
        // The text is drawn across the middle and nowhere else.
        int middle = 0, elsewhere = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; x += 2) {
                const bool ink = GetPixel(dc, x, y) != window;
                (std::abs(y - side / 2) < 10 ? middle : elsewhere) += ink;
            }
        }
        EXPECT_GT(middle, 20);
        EXPECT_EQ(elsewhere, 0);
        ReleaseDC(spectrum->pPreview->HWindow, dc);
    }
    spectrum->SettlePreview();
    Settle();
    ASSERT_NE(spectrum->pPreview, nullptr);
    EXPECT_EQ(spectrum->pPreview->Results(), 1u);
    // Every pixel of the client is the picture's now.
    const std::vector<BYTE> bits = Bytes(spectrum->pPreview->hBits);
    HDC dc = GetDC(spectrum->pPreview->HWindow);
    int differing = 0;
    for (int y = 0; y < side; y += 5) {
        for (int x = 0; x < side; x += 3) {
            const BYTE g = bits[std::size_t(side - 1 - y) * side + x];
            differing += GetPixel(dc, x, y) != RGB(g, g, g);
        }
    }
    ReleaseDC(spectrum->pPreview->HWindow, dc);
    EXPECT_EQ(differing, 0);
    spectrum->ClosePreview();
    spectrum->bShowFilter = 0;
    bLivePreview = 0;
}

// A zoomed paint without memory for its rows says so in the paint's box and leaves nothing
// behind; with the memory back the zoomed view paints.
TEST_F(CompWinTest, ZoomedPaintWithoutMemorySaysItAndTheNextPaintWorks) {
    TPictureWindow* picture = OpenPicture();
    ASSERT_NE(picture, nullptr);
    picture->ZoomBy(1);
    Settle();
    auto repaint = [&] {
        sys::ClearRecordedBoxes();
        sys::BeginScript("box OK\n");
        InvalidateRect(picture->HWindow, nullptr, FALSE);
        UpdateWindow(picture->HWindow);
        EXPECT_EQ(sys::EndScript().error, "");
    };
    const LiveCounts before;
    sys::FailNextAllocations(1);
    repaint();
    sys::ResetMemoryFaults();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "TGenericPicWindow::Paint Not enough memory for the zoomed view"});
    for (const auto& b : sys::RecordedBoxes()) {
        EXPECT_EQ(b.caption, "Tarvik - Error");
        EXPECT_EQ(b.style, UINT(MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(LiveCounts(), before);
    repaint();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    // Sample (0, 0), grey 3 at storage offset 15 * 16, is the 2 x 2 square at the top-left.
    HDC dc = GetDC(picture->HWindow);
    const BYTE g = BYTE((15 * kSide) * 7 + 3);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(g, g, g));
    ReleaseDC(picture->HWindow, dc);
}

}  // namespace
