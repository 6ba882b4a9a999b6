// The status line and the live preview as a user meets them: on at start, the readout over
// pictures and spectra, the radius dialogs' readout, the preview window that shows exactly
// what OK and IFFT give and closes with its dialog, and the help test of the two View items.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

class StatusTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    // The program as it starts for a user: status line and live preview on.
    ProgramRun Run(const std::string& script, const std::string& picture) {
        ProgramRun run = RunTarvikWith({}, dir_, script, {picture});
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
    void PreviewAgainstResult(unsigned seed, const std::string& change, const std::string& filter);
    ScratchDir dir_;
};

std::string Status(const ProgramRun& run, std::size_t nth) {
    const std::vector<std::string> lines = LinesStarting(run, "status ");
    return nth < lines.size() ? lines[nth] : "missing";
}

// The line sits at the bottom of the frame; View Status bar hides it and gives the room back
// to the windows' area.
TEST_F(StatusTest, StatusLineIsOnAtStartAndTheViewItemHidesIt) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int y) { return x + 16 * y; });
    // The frame is 1024 x 768 with a 4-pixel frame: the last row of its client area.
    const ProgramRun run =
        Run("pixel 500 763\nmenu \"View>Status bar\"\npixel 500 763\n"
            "menu \"View>Status bar\"\npixel 500 763\n",
            "p.bmp");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_NE(pixels[0], pixels[1]);
    EXPECT_EQ(pixels[0], pixels[2]);
    EXPECT_EQ(pixels[1], "pixel #808080");  // the windows' area, as without the line
}

TEST_F(StatusTest, ReadoutOverPicturesAndSpectra) {
    WriteGreyBmp(Path("p.bmp"), 256, 256, [](int x, int y) { return (x + y) & 0xFF; });
    const ProgramRun run =
        Run("move 5 9 in \"Bmp\"\nstatus\nmenu \"Transform>FFT\"\n"
            "move 128 128 in \"Complex\"\nstatus\nmove 131 124 in \"Complex\"\n"
            "status\n",
            "p.bmp");
    EXPECT_EQ(Status(run, 0), "status \"x 5  y 9  grey 14\"");
    EXPECT_EQ(Status(run, 1).rfind("status \"u 0  v 0  r 0.00  0.0000 cycles/pixel  period -", 0),
              0u)
        << Status(run, 1);
    EXPECT_EQ(Status(run, 2).rfind("status \"u 3  v -4  r 5.00  0.0195 cycles/pixel  period "
                                   "51.2 px  angle 53.1 deg  grey ",
                                   0),
              0u)
        << Status(run, 2);
}

TEST_F(StatusTest, UncentredSpectrumReadoutWrapsAround) {
    WriteGreyBmp(Path("p.bmp"), 64, 64, [](int x, int) { return x * 4; });
    const ProgramRun run =
        Run("menu \"Filter>Options...\"\npress 111\npress 1\n"
            "menu \"Transform>FFT\"\nmove 3 4 in \"Complex\"\nstatus\n"
            "move 63 60 in \"Complex\"\nstatus\n",
            "p.bmp");
    EXPECT_EQ(Status(run, 0).rfind("status \"u 3  v 4  r 5.00  0.0781 cycles/pixel", 0), 0u)
        << Status(run, 0);
    EXPECT_EQ(Status(run, 1).rfind("status \"u -1  v -4  r 4.12", 0), 0u) << Status(run, 1);
}

// The radius dialog's readout: in the status line and on a line of its own in the dialog,
// following the radius.
TEST_F(StatusTest, RadiusDialogShowsPeriodsAndTheEnergyShare) {
    WriteGreyBmp(Path("p.bmp"), 256, 256, [](int x, int y) { return (x * y) & 0xFF; });
    const ProgramRun run =
        Run("menu \"Transform>FFT\"\nmenu \"Filter>Lowpass...\"\nstatus\n"
            "set 103 64\nstatus\ndialog\npress 2\n",
            "p.bmp");
    EXPECT_EQ(Status(run, 0).rfind("status \"r 91: period 2.81 px, 0.3555 cycles/pixel; energy "
                                   "in red ",
                                   0),
              0u)
        << Status(run, 0);
    const std::string second = Status(run, 1);
    ASSERT_EQ(second.rfind("status \"r 64: period 4 px, 0.2500 cycles/pixel; energy in red ", 0),
              0u)
        << second;
    // The readout's line is added below the design's controls: the dialog is taller than
    // without the status line, and as wide.
    const ProgramRun plain = RunTarvik(dir_,
                                       "menu \"Transform>FFT\"\nmenu \"Filter>Lowpass...\"\n"
                                       "dialog\npress 2\n",
                                       {"p.bmp"});
    auto size = [](const ProgramRun& r) {
        const std::vector<std::string> d = LinesStarting(r, "dialog \"Lowpass filter\"");
        std::array<int, 4> v{};
        if (!d.empty()) {
            std::istringstream words(d[0].substr(d[0].rfind('"') + 1));
            words >> v[0] >> v[1] >> v[2] >> v[3];
        }
        return v;
    };
    const std::array<int, 4> with = size(run), without = size(plain);
    ASSERT_GT(without[3], 0);
    EXPECT_EQ(with[2], without[2]);
    EXPECT_GT(with[3], without[3]);
}

// Every pixel of the 32 x 32 preview window, read row by row.
std::string PreviewReads() {
    std::string reads;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            reads += "pixel " + std::to_string(x) + " " + std::to_string(y) + " in \"Preview\"\n";
        }
    }
    return reads;
}

// How many of the 32 x 32 pixel lines differ from the picture file's grey values.
int DifferingPixels(const std::vector<std::string>& pixels, const std::string& path) {
    const bmp::Decoded result = bmp::DecodeFile(ReadBytes(path));
    if (!result.error.empty() || pixels.size() != 32u * 32u) {
        return -1;
    }
    const DWORD stride = bmp::RowStride(32);
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int g = result.rows[std::size_t(31 - y) * stride + x];
            char expected[32];
            std::snprintf(expected, sizeof expected, "pixel #%02X%02X%02X", g, g, g);
            differing += pixels[std::size_t(y) * 32 + x] != expected;
        }
    }
    return differing;
}

bool HasPreview(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
        if (l.rfind("window \"Preview: p\"", 0) == 0) {
            return true;
        }
    }
    return false;
}

// On the spectrum of a random 32 x 32 picture, `change` shows a preview and `filter` makes the
// filtered spectrum: the preview is open after the change, closed after the filter, and shows
// exactly the grey values IFFT then gives.
void StatusTest::PreviewAgainstResult(unsigned seed, const std::string& change,
                                      const std::string& filter) {
    std::mt19937 rng(seed);
    WriteGreyBmp(Path("p.bmp"), 32, 32, [&](int, int) { return int(rng() & 0xFF); });
    const std::string result = Path("result" + std::to_string(seed) + ".bmp");
    const ProgramRun run = Run("menu \"Transform>FFT\"\n" + change + "preview\nwindows\necho --\n" +
                                   PreviewReads() + filter +
                                   "windows\necho --\nmenu \"Transform>IFFT\"\n"
                                   "menu \"File>Save as...\"\nset 4095 \"" +
                                   result + "\"\npress 1\n",
                               "p.bmp");
    const auto parts = Sections(run);
    ASSERT_GE(parts.size(), 2u);
    EXPECT_TRUE(HasPreview(parts[0]));
    EXPECT_FALSE(HasPreview(parts[1]));
    EXPECT_EQ(DifferingPixels(LinesStarting(run, "pixel"), result), 0);
}

// The preview shows, pixel for pixel, the picture that OK and IFFT then give; it closes with
// the dialog.
TEST_F(StatusTest, PreviewIsExactlyTheFilteredInverseAndClosesWithTheDialog) {
    PreviewAgainstResult(11, "menu \"Filter>Bandstop...\"\nset 101 3\nset 102 9\n", "press 1\n");
}

// The preview maps the inverse's values to grey as IFFT does under the option Inverse result.
TEST_F(StatusTest, PreviewFollowsTheInverseResultOption) {
    PreviewAgainstResult(13,
                         "menu \"Filter>Options...\"\npress 706\npress 1\n"
                         "menu \"Filter>Lowpass...\"\nset 103 4\n",
                         "press 1\n");
}

// While marks are painted the preview shows what Freehand and IFFT give; the filter closes it.
TEST_F(StatusTest, FreehandPreviewIsExactlyTheFilteredInverse) {
    PreviewAgainstResult(12, "click 10 12 in \"Complex\"\nclick 20 5 in \"Complex\"\n",
                         "menu \"Filter>Freehand\"\n");
    // Marks painted at zoom 2 are kept with the spectrum, and the preview follows them too
    // (the zoomed 32 x 32 spectrum leaves a client of 15 x 15 between its scroll bars).
    PreviewAgainstResult(14, "key Ctrl+Plus\nclick 5 6 in \"Complex\"\nclick 12 3 in \"Complex\"\n",
                         "menu \"Filter>Freehand\"\n");
}

TEST_F(StatusTest, PreviewOffOpensNoPreviewWindow) {
    WriteGreyBmp(Path("p.bmp"), 32, 32, [](int x, int) { return x; });
    const ProgramRun run =
        Run("menu \"View>Live preview\"\nmenu \"Transform>FFT\"\n"
            "menu \"Filter>Lowpass...\"\npreview\nwindows\npress 2\n",
            "p.bmp");
    EXPECT_TRUE(LinesStarting(run, "window \"Preview:").empty());
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines) {
        if (l.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

// While a radius dialog is open its check box "Live preview" (or Alt+P) is View Live preview:
// it closes and opens the preview at once, and the next dialog starts as it was left. With the
// status line and the live preview off the dialog is the design's, without the box.
TEST_F(StatusTest, DialogsLivePreviewBoxClosesAndOpensThePreview) {
    WriteGreyBmp(Path("p.bmp"), 32, 32, [](int x, int y) { return x * y; });
    const ProgramRun run =
        Run("menu \"Transform>FFT\"\nmenu \"Filter>Lowpass...\"\npreview\nwindows\necho --\n"
            "press 732\nwindows\necho --\npress 2\nmenu \"Filter>Bandpass...\"\ndialog\n"
            "windows\necho --\nkey Alt+P\npreview\nwindows\ndialog\necho --\npress 2\n",
            "p.bmp");
    const auto parts = Sections(run);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_TRUE(HasPreview(parts[0]));
    EXPECT_FALSE(HasPreview(parts[1]));
    EXPECT_TRUE(HasLine(parts[2], "control 732 BUTTON \"Live &preview\""));
    EXPECT_FALSE(HasPreview(parts[2]));
    EXPECT_TRUE(HasPreview(parts[3]));
    // The dialog keeps the keys: the opened preview does not take them away.
    EXPECT_TRUE(HasLine(parts[3], "window \"Bandpass filter\"")) << "dialog listed";
    for (const std::string& l : parts[3]) {
        if (l.rfind("window \"Bandpass filter\"", 0) == 0) {
            EXPECT_NE(l.find(" active"), std::string::npos) << l;
        }
    }
    EXPECT_TRUE(HasLine(parts[3], "control 732 BUTTON \"Live &preview\""));
    const std::vector<std::string> box = LinesStarting(run, "control 732 ");
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].find(" checked"), std::string::npos) << box[0];
    EXPECT_NE(box[1].find(" checked"), std::string::npos) << box[1];

    const ProgramRun plain = RunTarvik(
        dir_, "menu \"Transform>FFT\"\nmenu \"Filter>Bandpass...\"\ndialog\npress 2\n", {"p.bmp"});
    EXPECT_TRUE(LinesStarting(plain, "control 732").empty());
    EXPECT_EQ(LinesStarting(plain, "control ").size(), 8u);
}

// View Live preview off closes the preview of the marks being painted; on again shows them.
TEST_F(StatusTest, ViewLivePreviewClosesAndReopensTheFreehandPreview) {
    WriteGreyBmp(Path("p.bmp"), 32, 32, [](int x, int y) { return x ^ y; });
    const ProgramRun run =
        Run("menu \"Transform>FFT\"\nclick 10 12 in \"Complex\"\npreview\nwindows\necho --\n"
            "menu \"View>Live preview\"\nwindows\necho --\nmenu \"View>Live preview\"\n"
            "preview\nwindows\n",
            "p.bmp");
    const auto parts = Sections(run);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(HasPreview(parts[0]));
    EXPECT_FALSE(HasPreview(parts[1]));
    EXPECT_TRUE(HasPreview(parts[2]));
}

// Both View items pass the help test: with the help mode armed they open help and change
// nothing (the status line stays where it is).
TEST_F(StatusTest, ViewItemsOpenHelpWhenTheHelpModeIsArmed) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int) { return x; });
    for (const char* item : {"View>Status bar", "View>Live preview"}) {
        SCOPED_TRACE(item);
        const ProgramRun run =
            Run(std::string("pixel 500 763\nkey Alt+T\nkey Up\nkey Up\nkey Up\nkey F1\n"
                            "key Escape\nkey Escape\nmenu \"") +
                    item + "\"\nwindows\npixel 500 763\n",
                "p.bmp");
        EXPECT_FALSE(LinesStarting(run, "window \"Help - Tarvik Help Index\"").empty());
        const std::vector<std::string> pixels = LinesStarting(run, "pixel");
        ASSERT_EQ(pixels.size(), 2u);
        EXPECT_EQ(pixels[0], pixels[1]);
    }
}

TEST_F(StatusTest, StatusAndPreviewTakeNoArguments) {
    for (const char* command : {"status now", "preview 1"}) {
        const ProgramRun run = RunTarvikWith({}, dir_, std::string(command) + "\n");
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.errors.find("takes no arguments"), std::string::npos) << run.errors;
    }
}

}  // namespace
