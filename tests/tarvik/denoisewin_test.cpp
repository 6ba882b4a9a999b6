// Periodic noise as a user meets it: the menu states of Find periodic noise and Remove periodic
// noise, their help, Remove's new window and its boxes, Find's marks followed by Freehand and
// IFFT, Cancel, Mirror marks and the Inverse result of the options dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

constexpr double kPi = 3.141592653589793;
constexpr int kSide = 64;
constexpr char kRed[] = "pixel #FF0000";
constexpr char kNothingBox[] = "box \"Tarvik - Warning\" \"No periodic noise found\" MB_OK";

// A gentle slope, and the same with a grating of amplitude 20 at frequency (10, 4) on it.
double Clean(int x, int y) {
    return 90 + 0.8 * x + 0.4 * y;
}
double Noisy(int x, int y) {
    return Clean(x, y) + 20 * std::sin(2 * kPi * (10 * x + 4 * y) / kSide + 0.5);
}

int Grey(double v) {
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

class DenoiseWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteGreyBmp(dir / "noisy.bmp", kSide, kSide,
                     [](int x, int y) { return Grey(Noisy(x, y)); });
        WriteGreyBmp(dir / "clean.bmp", kSide, kSide,
                     [](int x, int y) { return Grey(Clean(x, y)); });
        WriteGreyBmp(dir / "wide.bmp", kSide, kSide / 2,
                     [](int x, int y) { return Grey(Noisy(x, y)); });
    }
    ProgramRun Run(const std::string& script, const std::string& picture) {
        ProgramRun run = RunTarvik(dir, script, {picture});
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
    // The grey levels of a saved picture, rows from the top.
    std::vector<int> Saved(const std::string& name) {
        const bmp::Decoded d = bmp::DecodeFile(ReadBytes(dir / name));
        EXPECT_EQ(d.error, "");
        std::vector<int> grey;
        const DWORD stride = bmp::RowStride(d.info.bmiHeader.biWidth);
        for (LONG y = d.info.bmiHeader.biHeight - 1; y >= 0; --y) {
            for (LONG x = 0; x < d.info.bmiHeader.biWidth; ++x) {
                grey.push_back(d.rows[std::size_t(y) * stride + x]);
            }
        }
        return grey;
    }
    // The largest and the root-mean-square difference between a saved picture and the clean one.
    int WorstAgainstClean(const std::string& name) {
        const std::vector<int> grey = Saved(name);
        int worst = 0;
        for (int i = 0; i < int(grey.size()); ++i) {
            worst = std::max(worst, std::abs(grey[i] - Grey(Clean(i % kSide, i / kSide))));
        }
        return worst;
    }
    double RmsAgainstClean(const std::string& name) {
        const std::vector<int> grey = Saved(name);
        double sum = 0;
        for (int i = 0; i < int(grey.size()); ++i) {
            const double d = grey[i] - Grey(Clean(i % kSide, i / kSide));
            sum += d * d;
        }
        return std::sqrt(sum / double(grey.size()));
    }
    ScratchDir dir;
};

std::string SaveAs(const std::string& name) {
    return "menu \"File>Save as...\"\nset 4095 " + name + "\npress 1\n";
}

std::string PixelIn(int x, int y) {
    return "pixel " + std::to_string(x) + " " + std::to_string(y) + " in \"Complex\"\n";
}

std::vector<std::string> MenuLines(const ProgramRun& run) {
    std::vector<std::string> lines;
    for (const std::string& l : run.lines) {
        if (l.rfind("menu 700 ", 0) == 0 || l.rfind("menu 701 ", 0) == 0) {
            lines.push_back(l);
        }
    }
    return lines;
}

// Remove is offered where FFT is (a square picture whose side is a power of two), Find on every
// spectrum window; neither without a window.
TEST_F(DenoiseWindowTest, MenuStatesFollowTheActiveWindow) {
    const std::string find = "menu 700 \"Filter>Find periodic noise\" ";
    const std::string remove = "menu 701 \"Transform>Remove periodic noise\" ";
    ProgramRun run = Run("menustate\nmenu \"Transform>FFT\"\nmenustate\n", "noisy.bmp");
    EXPECT_EQ(MenuLines(run), (std::vector<std::string>{remove + "enabled", find + "grayed",
                                                        remove + "grayed", find + "enabled"}));
    run = Run("menustate\nmenu \"Window>Close all\"\nmenustate\n", "wide.bmp");
    EXPECT_EQ(MenuLines(run), (std::vector<std::string>{remove + "grayed", find + "grayed",
                                                        remove + "grayed", find + "grayed"}));
}

bool HelpIsOpen(const ProgramRun& run) {
    return !LinesStarting(run, "window \"Help - Tarvik Help Index\"").empty();
}

// F1 on each new item, highlighted at the end of its popup, opens the help instead of running it.
TEST_F(DenoiseWindowTest, F1OnTheNewItemsOpensHelp) {
    // FFT padded, the last item, comes before it from below.
    ProgramRun run = Run("key Alt+T\nkey Up\nkey Up\nkey F1\nwindows\n", "noisy.bmp");
    EXPECT_TRUE(HelpIsOpen(run));
    EXPECT_TRUE(
        LinesStarting(run, "window \"Bmp: " + dir.path() + "/noisy.bmp (denoised)").empty());
    run = Run("menu \"Transform>FFT\"\nkey Alt+I\nkey Up\nkey F1\nwindows\n", "noisy.bmp");
    EXPECT_TRUE(HelpIsOpen(run));
    EXPECT_TRUE(LinesStarting(run, "progress \"Finding periodic noise\"").empty());
}

TEST_F(DenoiseWindowTest, RemoveOpensTheDenoisedPicture) {
    const ProgramRun run =
        Run("menu \"Transform>Remove periodic noise\"\nwindows\n" + SaveAs("out.bmp"), "noisy.bmp");
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: " + dir.path() + "/noisy.bmp (denoised)  (64x64)\"")
                  .size(),
              1u);
    EXPECT_EQ(
        LinesStarting(run, "progress \"Removing periodic noise\" \"Removing periodic noise..\" 100")
            .size(),
        1u);
    EXPECT_LE(WorstAgainstClean("out.bmp"), 1);
    EXPECT_GT(WorstAgainstClean("noisy.bmp"), 15);
}

TEST_F(DenoiseWindowTest, NothingToFindOrRemoveSaysSo) {
    ProgramRun run =
        Run("menu \"Transform>Remove periodic noise\"\nbox OK\nwindows\n", "clean.bmp");
    EXPECT_EQ(LinesStarting(run, "box "), std::vector<std::string>{kNothingBox});
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), 1u);
    run = Run("menu \"Transform>FFT\"\n" + PixelIn(30, 30) +
                  "menu \"Filter>Find periodic noise\"\nbox OK\n" + PixelIn(30, 30),
              "clean.bmp");
    EXPECT_EQ(LinesStarting(run, "box "), std::vector<std::string>{kNothingBox});
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], pixels[1]);
}

TEST_F(DenoiseWindowTest, CancelMakesNoPicture) {
    const ProgramRun run =
        Run("cancel \"Removing periodic noise\" 30\n"
            "menu \"Transform>Remove periodic noise\"\nwindows\n",
            "noisy.bmp");
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), 1u);
    EXPECT_TRUE(LinesStarting(run, "box ").empty());
}

// Find marks the grating's peak at (32 + 10, 32 + 4) and its twin at (32 - 10, 32 - 4) of the
// centred spectrum; Freehand and IFFT then give the clean picture back.
TEST_F(DenoiseWindowTest, FindMarksThePeaksForFreehand) {
    const std::string probes = PixelIn(42, 36) + PixelIn(22, 28) + PixelIn(10, 50);
    const ProgramRun run =
        Run("menu \"Transform>FFT\"\n" + probes + "menu \"Filter>Find periodic noise\"\n" + probes +
                "menu \"Filter>Freehand\"\nmenu \"Transform>IFFT\"\n" + SaveAs("out.bmp"),
            "noisy.bmp");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_NE(pixels[0], kRed);
    EXPECT_NE(pixels[1], kRed);
    EXPECT_EQ(pixels[3], kRed);
    EXPECT_EQ(pixels[4], kRed);
    EXPECT_EQ(pixels[5], pixels[2]);  // far from the peaks nothing is marked
    // A notch takes some of the picture with the grating (amplitude 20, 14 levels rms).
    EXPECT_LT(RmsAgainstClean("out.bmp"), 3.0);
    EXPECT_GT(RmsAgainstClean("noisy.bmp"), 13.0);
}

// With Mirror marks on, a click paints the twin too; off (as the program starts) it does not.
TEST_F(DenoiseWindowTest, MirrorMarksPaintTheTwin) {
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        const std::string options =
            mirror ? "menu \"Filter>Options...\"\npress 702\npress 1\n" : "";
        const ProgramRun run =
            Run(options + "menu \"Transform>FFT\"\nclick 42 36 in \"Complex\"\n" + PixelIn(42, 36) +
                    PixelIn(22, 28) + PixelIn(21, 27),
                "noisy.bmp");
        const std::vector<std::string> pixels = LinesStarting(run, "pixel");
        ASSERT_EQ(pixels.size(), 3u);
        EXPECT_EQ(pixels[0], kRed);
        EXPECT_EQ(pixels[1] == kRed, mirror);
        EXPECT_EQ(pixels[2] == kRed, mirror);
    }
}

// The options dialog starts with Mirror marks off and Wrap chosen, and keeps a new choice.
TEST_F(DenoiseWindowTest, OptionsDialogKeepsTheNewChoices) {
    const ProgramRun run =
        Run("menu \"Filter>Options...\"\ndialog\npress 702\npress 706\npress 1\n"
            "menu \"Filter>Options...\"\ndialog\npress 2\n",
            "noisy.bmp");
    auto checked = [&](int id) {
        std::vector<bool> states;
        for (const std::string& l : LinesStarting(run, "control " + std::to_string(id) + " ")) {
            states.push_back(l.find(" checked") != std::string::npos);
        }
        return states;
    };
    EXPECT_EQ(checked(702), (std::vector<bool>{false, true}));
    EXPECT_EQ(checked(704), (std::vector<bool>{true, false}));
    EXPECT_EQ(checked(706), (std::vector<bool>{false, true}));
}

// IFFT follows the Inverse result: on an unfiltered spectrum Wrap and Clamp give the picture
// back, Stretch spreads it over 0 .. 255 and Mid-grey adds 128.
TEST_F(DenoiseWindowTest, InverseResultReachesIFFT) {
    for (int button : {704, 705, 706, 707}) {
        SCOPED_TRACE(button);
        const std::string name = "out" + std::to_string(button) + ".bmp";
        Run("menu \"Filter>Options...\"\npress " + std::to_string(button) +
                "\npress 1\nmenu \"Transform>FFT\"\nmenu \"Transform>IFFT\"\n" + SaveAs(name),
            "clean.bmp");
        const std::vector<int> in = Saved("clean.bmp");
        const std::vector<int> out = Saved(name);
        ASSERT_EQ(in.size(), out.size());
        const auto [lo, hi] = std::minmax_element(in.begin(), in.end());
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (button == 706) {
                // A value that lands on a half may go either way after the float arithmetic.
                ASSERT_NEAR(out[i], (in[i] - *lo) * 255.0 / (*hi - *lo), 0.51) << i;
            } else {
                ASSERT_EQ(out[i], button == 707 ? std::min(255, in[i] + 128) : in[i]) << i;
            }
        }
    }
}

}  // namespace
