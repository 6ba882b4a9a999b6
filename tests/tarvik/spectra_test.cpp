// Spectra end to end, as a user drives the program: Transform FFT and IFFT through the menus,
// the progress dialogs, Cancel, and Save As of what a window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

bmp::Decoded ReadBmp(const std::string& path) {
    return bmp::DecodeFile(ReadBytes(path));
}

// Saves the active window's picture to path through File > Save as.
std::string SaveAs(const std::string& path) {
    return "menu \"File>Save as...\"\nset 4095 \"" + path + "\"\npress 1\n";
}

class SpectraTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string Path(const std::string& name) const { return dir / name; }
    ProgramRun Run(const std::string& script, const std::vector<std::string>& pictures) {
        ProgramRun run = RunTarvik(dir, script, pictures);
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
};

TEST_F(SpectraTest, FFTThenIFFTGivesBackEveryGreyValueCentredAndNot) {
    std::mt19937 rng(11);
    WriteGreyBmp(Path("random16.bmp"), 16, 16, [&](int, int) { return rng() & 0xFF; });
    for (bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        std::string script;
        if (!centred) {
            // Clear "Shift to center" in the options dialog.
            script += "menu \"Filter>Options...\"\npress 111\npress 1\n";
        }
        script += "menu \"Transform>FFT\"\nmenu \"Transform>IFFT\"\n" +
                  SaveAs(Path(centred ? "centred.bmp" : "plain.bmp"));
        ProgramRun run = Run(script, {Path("random16.bmp")});
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
        const bmp::Decoded in = ReadBmp(Path("random16.bmp"));
        const bmp::Decoded back = ReadBmp(Path(centred ? "centred.bmp" : "plain.bmp"));
        ASSERT_EQ(back.error, "");
        EXPECT_EQ(back.rows, in.rows);
        const std::vector<std::string> progress = LinesStarting(run, "progress");
        const std::vector<std::string> expected = {
            "progress \"Converting bitmap to complex\" \"Creating complex picture..\" 100",
            "progress \"FFT/IFFT progress\" \"Transforming columns..\" 100",
            "progress \"Updating amplitude representation\" \"Plotting new grayscales..\" 100",
            "progress \"Preparing for IFFT\" \"Calculating complex conjugate..\" 100",
            "progress \"FFT/IFFT progress\" \"Transforming columns..\" 100",
            "progress \"Finishing IFFT\" \"Converting complex picture to bitmap picture..\" 100"};
        EXPECT_EQ(progress, expected);
    }
}

TEST_F(SpectraTest, SpectrumWindowCaptionAndSavedAmplitudeImage) {
    // A bright uniform picture: the brightest amplitude is the zero frequency, in the middle.
    WriteGreyBmp(Path("Bright.bmp"), 32, 32, [](int x, int y) { return 200 + ((x * y) & 3); });
    ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\n" + SaveAs(Path("spectrum.bmp")),
                         {Path("Bright.bmp")});
    bool found = false;
    for (const std::string& l : LinesStarting(run, "window")) {
        found = found || l.rfind("window \"Complex: Bright  (32x32)\"", 0) == 0;
    }
    EXPECT_TRUE(found);
    const bmp::Decoded s = ReadBmp(Path("spectrum.bmp"));
    ASSERT_EQ(s.error, "");
    const DWORD stride = bmp::RowStride(32);
    // Display (16, 16) is storage row 32 - 1 - 16.
    EXPECT_GE(s.rows[(31 - 16) * stride + 16], 254);
    EXPECT_LT(s.rows[(31 - 0) * stride + 0], 254);
}

TEST_F(SpectraTest, CancelInTheRowPassLeavesNoSpectrum) {
    WriteGreyBmp(Path("p.bmp"), 64, 64, [](int x, int y) { return x ^ y; });
    ProgramRun run =
        Run("cancel \"FFT/IFFT progress\" 20\nmenu \"Transform>FFT\"\nwindows\n", {Path("p.bmp")});
    EXPECT_TRUE(LinesStarting(run, "box").empty());
    const std::vector<std::string> progress = LinesStarting(run, "progress \"FFT/IFFT");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_NE(progress[0].find("\"Transforming rows..\" 20"), std::string::npos) << progress[0];
    for (const std::string& l : LinesStarting(run, "window")) {
        EXPECT_EQ(l.find("Complex:"), std::string::npos) << l;
    }
}

TEST_F(SpectraTest, OneByOnePictureFailsWithABoxAndNoWindow) {
    WriteGreyBmp(Path("dot.bmp"), 1, 1, [](int, int) { return 7; });
    ProgramRun run = Run("menu \"Transform>FFT\"\nbox OK\nwindows\n", {Path("dot.bmp")});
    const std::vector<std::string> boxes = LinesStarting(run, "box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "box \"Tarvik - Error\" \"FFT: Transform failed. Out of memory\" MB_ICONEXCLAMATION");
    for (const std::string& l : LinesStarting(run, "window")) {
        EXPECT_EQ(l.find("Complex:"), std::string::npos) << l;
    }
}

TEST_F(SpectraTest, MenuStatesFollowTheKindOfWindow) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int) { return x * 16; });
    ProgramRun run = Run("menu \"Transform>FFT\"\nmenustate\n", {Path("p.bmp")});
    auto state = [&](const std::string& item) {
        for (const std::string& l : LinesStarting(run, "menu ")) {
            if (l.find("\"" + item + "\"") != std::string::npos) {
                return l.substr(l.rfind(' ') + 1);
            }
        }
        return std::string("missing");
    };
    EXPECT_EQ(state("Transform>FFT"), "grayed");
    EXPECT_EQ(state("Transform>Invert"), "grayed");
    EXPECT_EQ(state("Transform>IFFT"), "enabled");
    EXPECT_EQ(state("Filter>Freehand"), "enabled");
    EXPECT_EQ(state("Filter>Lowpass..."), "enabled");
}

}  // namespace
