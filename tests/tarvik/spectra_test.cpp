// Spectra end to end, as a user drives the program: Transform FFT and IFFT through the menus,
// the progress dialogs, Cancel, and Save As of what a window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

// A decoding failure comes back in the result's error member, so tests that index rows first
// assert that it is empty.
bmp::Decoded ReadBmp(const std::string& path) {
    return bmp::DecodeFile(ReadBytes(path));
}

// Saves the active window's picture to path through File > Save as.
std::string SaveAs(const std::string& path) {
    // Each script command ends with a newline, so fragments like this one can be joined with + in
    // any order. Button 1 is IDOK, which confirms the dialog once the path is set.
    return "menu \"File>Save as...\"\nset 4095 \"" + path + "\"\npress 1\n";
}

// The states of the items, in menu order, of each `menustate` listing in the run, the
// listings separated by `echo ---`.
std::vector<std::vector<std::string>> MenuStates(const ProgramRun& run,
                                                 const std::vector<std::string>& items) {
    // Starting with one empty listing gives the lines before the first separator a place to go.
    // Each separator then opens another, so five listings, each followed by its separator, make
    // six entries, and the sixth is dropped at the end.
    std::vector<std::vector<std::string>> listings(1);
    for (const std::string& l : run.lines) {
        if (l == "---") {
            listings.emplace_back();
        }
        // States are collected in the order of the run's lines, not of items, so expected lists
        // must follow menu order. Matching the closing quote as well keeps an item from matching a
        // longer label that merely begins the same way.
        for (const std::string& item : items) {
            if (l.rfind("menu ", 0) == 0 && l.find(" \"" + item + "\" ") != std::string::npos) {
                // The state is the word after the last space, which still works for labels that
                // contain spaces: "File>Save as..." yields "File>Save as... enabled".
                listings.back().push_back(item + " " + l.substr(l.rfind(' ') + 1));
            }
        }
    }
    listings.pop_back();  // after the last separator
    return listings;
}

// The captions of the visible windows whose caption begins with prefix.
std::vector<std::string> Captions(const ProgramRun& run, const std::string& prefix) {
    std::vector<std::string> captions;
    for (const std::string& l : LinesStarting(run, "window \"" + prefix)) {
        // The text before the caption, the word window, a space and a quote, is 8 characters long.
        // For "Complex: Pic  (16x16)" the closing quote is at 29, so 29 - 8 = 21 characters are
        // taken.
        captions.push_back(l.substr(8, l.find('"', 8) - 8));
    }
    return captions;
}

// This relies on centring being switched on when the program starts; the centred cases send no
// option commands at all.
constexpr char kClearShiftToCenter[] = "menu \"Filter>Options...\"\npress 111\npress 1\n";

// GoogleTest builds the fixture anew for each test, so tests do not see each other's files. Runs
// within one test do share the directory, so loops either use a different file name per case or
// remove the previous output first.
class SpectraTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string Path(const std::string& name) const { return dir / name; }
    ProgramRun Run(const std::string& script, const std::vector<std::string>& pictures) {
        ProgramRun run = RunTarvik(dir, script, pictures);
        // An ASSERT cannot be used in a function that returns a value, so a bad exit status is
        // recorded here and the test carries on with whatever lines the run produced.
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
};

TEST_F(SpectraTest, FFTThenIFFTGivesBackEveryGreyValueCentredAndNot) {
    // The fixed seed makes the same pictures in each run of the test, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    const std::pair<int, bool> cases[] = {{2, true},   {2, false},  {16, true},
                                          {16, false}, {256, true}, {256, false}};
    for (const auto& [side, centred] : cases) {
        SCOPED_TRACE(testing::Message() << side << (centred ? " centred" : " not centred"));
        const std::string picture = Path("random" + std::to_string(side) + ".bmp");
        WriteGreyBmp(picture, side, side, [&](int, int) { return rng() & 0xFF; });
        // The name holds both the mode and the side, so no case can read another's result or run
        // into the question about replacing an existing file.
        const std::string back =
            Path((centred ? "centred" : "plain") + std::to_string(side) + ".bmp");
        std::string script;
        if (!centred) {
            // Clear "Shift to center" in the options dialog.
            script += kClearShiftToCenter;
        }
        // The order matters: FFT leaves the new spectrum active for IFFT to work on, and IFFT
        // leaves the new picture active for Save As.
        script += "menu \"Transform>FFT\"\nmenu \"Transform>IFFT\"\n" + SaveAs(back);
        ProgramRun run = Run(script, {picture});
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
        const bmp::Decoded in = ReadBmp(picture);
        const bmp::Decoded out = ReadBmp(back);
        ASSERT_EQ(out.error, "");
        // The bytes are compared without a tolerance: the rounding errors of both transforms
        // together must not move a single pixel by even one grey level.
        EXPECT_EQ(out.rows, in.rows);
        EXPECT_EQ(LinesStarting(run, "progress"), FftThenIfftProgress());
    }
}

TEST_F(SpectraTest, SpectrumWindowCaptionAndSavedAmplitudeImage) {
    // A bright uniform picture: the brightest amplitude is the zero frequency, in the middle.
    WriteGreyBmp(Path("Bright.bmp"), 32, 32, [](int x, int y) { return 200 + ((x * y) & 3); });
    ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\n" + SaveAs(Path("spectrum.bmp")),
                         {Path("Bright.bmp")});
    bool found = false;
    for (const std::string& l : LinesStarting(run, "window")) {
        // Finding the text at position 0 makes this a prefix test, since the listing line may go
        // on after the caption.
        found = found || l.rfind("window \"Complex: Bright  (32x32)\"", 0) == 0;
    }
    EXPECT_TRUE(found);
    const bmp::Decoded s = ReadBmp(Path("spectrum.bmp"));
    ASSERT_EQ(s.error, "");
    // Rows are stored bottom up and padded to a multiple of four bytes. At width 32 the stride is
    // 32, so the centre is byte 15 * 32 + 16 = 496.
    const DWORD stride = bmp::RowStride(32);
    // Display (16, 16) is storage row 32 - 1 - 16.
    EXPECT_GE(s.rows[(31 - 16) * stride + 16], 254);
    // The top left corner, byte 31 * 32 = 992, must be darker; otherwise an image that is white
    // all over would pass the check of the centre.
    EXPECT_LT(s.rows[(31 - 0) * stride + 0], 254);
}

TEST_F(SpectraTest, CancelInTheRowPassLeavesNoSpectrum) {
    WriteGreyBmp(Path("p.bmp"), 64, 64, [](int x, int y) { return x ^ y; });
    // The cancel command comes before the menu command because it has to be armed by the time the
    // dialog reaches 20 percent.
    ProgramRun run =
        Run("cancel \"FFT/IFFT progress\" 20\nmenu \"Transform>FFT\"\nwindows\n", {Path("p.bmp")});
    EXPECT_TRUE(LinesStarting(run, "box").empty());
    // The longer prefix leaves out the dialog that converts the bitmap, which runs earlier and
    // reports its own progress line.
    const std::vector<std::string> progress = LinesStarting(run, "progress \"FFT/IFFT");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_NE(progress[0].find("\"Transforming rows..\" 20"), std::string::npos) << progress[0];
    for (const std::string& l : LinesStarting(run, "window")) {
        EXPECT_EQ(l.find("Complex:"), std::string::npos) << l;
    }
}

TEST_F(SpectraTest, OneByOnePictureFailsWithABoxAndNoWindow) {
    WriteGreyBmp(Path("dot.bmp"), 1, 1, [](int, int) { return 7; });
    // The script answers the box itself, so the window listing that follows shows the state after
    // the failure.
    ProgramRun run = Run("menu \"Transform>FFT\"\nbox OK\nwindows\n", {Path("dot.bmp")});
    const std::vector<std::string> boxes = LinesStarting(run, "box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "box \"Tarvik - Error\" \"FFT: Transform failed. Out of memory\" MB_ICONEXCLAMATION");
    for (const std::string& l : LinesStarting(run, "window")) {
        EXPECT_EQ(l.find("Complex:"), std::string::npos) << l;
    }
}

// Switching between a picture, a centred spectrum and one made without centring: the geometric
// filters are offered only on the centred one, and a switch from it grays them again.
TEST_F(SpectraTest, MenuStatesFollowTheActiveWindowCentredAndNot) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int y) { return x * 16 + y; });
    // The separator follows each listing, including the last one, as MenuStates expects.
    const std::string list = "menustate\necho ---\n";
    // The picture has to be activated before the second FFT, since that item is grayed on a
    // spectrum. Both spectra have the same caption, so the number in the Window menu tells them
    // apart: 2 is centred, 3 is not. The fourth listing returns to window 2 with the option
    // already cleared, which shows that the menu follows how the spectrum was made and not the
    // current setting.
    ProgramRun run =
        Run("menu \"Transform>FFT\"\n" + list +                                     // centred
                "menu \"Window>1 Bmp: " + Path("p.bmp") + "  (16x16)\"\n" + list +  // picture
                kClearShiftToCenter + "menu \"Transform>FFT\"\n" + list +
                "menu \"Window>2 Complex: p  (16x16)\"\n" + list +
                "menu \"Window>3 Complex: p  (16x16)\"\n" + list,
            {"p.bmp"});
    const std::vector<std::string> items = {
        "File>Save as...",  "Edit>Copy",         "Transform>FFT",      "Transform>IFFT",
        "Transform>Invert", "Filter>Lowpass...", "Filter>Bandstop...", "Filter>Butterworth High...",
        "Filter>Freehand"};
    const std::vector<std::string> centred = {
        "File>Save as... enabled",    "Edit>Copy enabled",
        "Transform>FFT grayed",       "Transform>IFFT enabled",
        "Transform>Invert grayed",    "Filter>Lowpass... enabled",
        "Filter>Bandstop... enabled", "Filter>Butterworth High... enabled",
        "Filter>Freehand enabled"};
    const std::vector<std::string> picture = {
        "File>Save as... enabled",   "Edit>Copy enabled",
        "Transform>FFT enabled",     "Transform>IFFT grayed",
        "Transform>Invert enabled",  "Filter>Lowpass... grayed",
        "Filter>Bandstop... grayed", "Filter>Butterworth High... grayed",
        "Filter>Freehand grayed"};
    // This differs from the centred list just in the three geometric filters; Freehand and IFFT
    // stay enabled without centring.
    const std::vector<std::string> plain = {
        "File>Save as... enabled",   "Edit>Copy enabled",
        "Transform>FFT grayed",      "Transform>IFFT enabled",
        "Transform>Invert grayed",   "Filter>Lowpass... grayed",
        "Filter>Bandstop... grayed", "Filter>Butterworth High... grayed",
        "Filter>Freehand enabled"};
    EXPECT_EQ(MenuStates(run, items),
              (std::vector<std::vector<std::string>>{centred, picture, plain, centred, plain}));
}

// A spectrum's caption carries the picture's base name; a pasted picture keeps its name.
TEST_F(SpectraTest, SpectrumCaptionsFromFileAndClipboard) {
    WriteGreyBmp(Path("Pic.bmp"), 16, 16, [](int x, int y) { return x + y; });
    ProgramRun fromFile = Run("menu \"Transform>FFT\"\nwindows\n", {Path("Pic.bmp")});
    EXPECT_EQ(Captions(fromFile, "Complex:"), std::vector<std::string>{"Complex: Pic  (16x16)"});
    // No picture is passed to this run, so the pasted one is the only source a spectrum could come
    // from.
    ProgramRun fromClipboard = Run("clipboard load \"" + Path("Pic.bmp") +
                                       "\"\nmenu \"Edit>Paste\"\nmenu \"Transform>FFT\"\nwindows\n",
                                   {});
    EXPECT_EQ(Captions(fromClipboard, "Complex:"),
              std::vector<std::string>{"Complex: <Clipboard>  (16x16)"});
}

// Cancel in each step of Transform FFT: no box, no spectrum stays, the picture is unchanged.
TEST_F(SpectraTest, CancelInTheForwardPathLeavesNoSpectrum) {
    struct Case {
        std::string dialog;
        int percent;
        std::string lastProgress;
    };
    // The dialogs are listed in the order the forward transform opens them. The cancelled one must
    // be the last in the progress output, which proves that no later step began: after a cancel at
    // 75 percent no amplitude dialog may appear.
    const Case cases[] = {
        {"Converting bitmap to complex", 48,
         "progress \"Converting bitmap to complex\" \"Creating complex picture..\" 48"},
        {"FFT/IFFT progress", 75, "progress \"FFT/IFFT progress\" \"Transforming columns..\" 75"},
        {"Updating amplitude representation", 30,
         "progress \"Updating amplitude representation\" \"Rescaling amplitude grayscales..\" 30"},
    };
    std::mt19937 rng(5);
    WriteGreyBmp(Path("p.bmp"), 32, 32, [&](int, int) { return rng() & 0xFF; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A file left by the previous case could hide a failed save, and would also bring up the
        // question about replacing it, which the check for boxes would catch.
        std::remove(Path("after.bmp").c_str());
        ProgramRun run =
            Run("cancel \"" + c.dialog + "\" " + std::to_string(c.percent) +
                    "\nmenu \"Transform>FFT\"\nwait\nwindows\n" + SaveAs(Path("after.bmp")),
                {Path("p.bmp")});
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
        const std::vector<std::string> progress = LinesStarting(run, "progress");
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), c.lastProgress);
        EXPECT_EQ(Captions(run, "Complex:"), std::vector<std::string>{});
        // With no spectrum left, Save As writes the picture. Whole files are compared, so the
        // header and palette must match along with the pixels.
        EXPECT_EQ(ReadBytes(Path("after.bmp")), ReadBytes(Path("p.bmp")));
    }
}

// Cancel in each step of Transform IFFT: no new picture; the spectrum is untouched, so the next
// IFFT still gives back the picture exactly; and two IFFTs give the same picture.
TEST_F(SpectraTest, CancelInTheInversePathLeavesTheSpectrumAsItWas) {
    struct Case {
        std::string dialog;
        int percent;
        std::string lastProgress;
    };
    // The transform dialog appears twice because it covers two passes: 20 percent falls among the
    // rows and 80 among the columns.
    const Case cases[] = {
        {"Preparing for IFFT", 48,
         "progress \"Preparing for IFFT\" \"Calculating complex conjugate..\" 48"},
        {"FFT/IFFT progress", 20, "progress \"FFT/IFFT progress\" \"Transforming rows..\" 20"},
        {"FFT/IFFT progress", 80, "progress \"FFT/IFFT progress\" \"Transforming columns..\" 80"},
        {"Finishing IFFT", 48,
         "progress \"Finishing IFFT\" \"Converting complex picture to bitmap picture..\" 48"},
    };
    std::mt19937 rng(9);
    WriteGreyBmp(Path("p.bmp"), 32, 32, [&](int, int) { return rng() & 0xFF; });
    // The first completed IFFT leaves its new picture active, where IFFT is grayed, so the script
    // must return to the spectrum before the second one.
    const std::string activateSpectrum = "menu \"Window>2 Complex: p  (32x32)\"\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog + " " + std::to_string(c.percent));
        for (const char* name : {"first.bmp", "second.bmp"}) {
            std::remove(Path(name).c_str());
        }
        // The cancel is armed after the forward FFT, which uses a dialog with the same "FFT/IFFT
        // progress" caption and would otherwise be the one stopped.
        ProgramRun run =
            Run("menu \"Transform>FFT\"\ncancel \"" + c.dialog + "\" " + std::to_string(c.percent) +
                    "\nmenu \"Transform>IFFT\"\nwindows\necho ---\n" + "menu \"Transform>IFFT\"\n" +
                    SaveAs(Path("first.bmp")) + activateSpectrum + "menu \"Transform>IFFT\"\n" +
                    SaveAs(Path("second.bmp")),
                {Path("p.bmp")});
        EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
        const std::vector<std::string> progress = LinesStarting(run, "progress");
        // The cancelled dialog's line is searched for among all of them, not expected last,
        // because the two later IFFTs add their own progress lines.
        EXPECT_NE(std::find(progress.begin(), progress.end(), c.lastProgress), progress.end());
        const auto separator = std::find(run.lines.begin(), run.lines.end(), "---");
        // Captions takes a whole run, so a copy is cut off at the separator. The single picture
        // window left in it is the original, so the cancelled IFFT opened none.
        ProgramRun beforeRetry = run;
        beforeRetry.lines.assign(run.lines.begin(), separator);
        EXPECT_EQ(Captions(beforeRetry, "Bmp:").size(), 1u);
        const bmp::Decoded in = ReadBmp(Path("p.bmp"));
        const bmp::Decoded first = ReadBmp(Path("first.bmp"));
        const bmp::Decoded second = ReadBmp(Path("second.bmp"));
        ASSERT_EQ(first.error, "");
        ASSERT_EQ(second.error, "");
        EXPECT_EQ(first.rows, in.rows);
        // Comparing the second result with the first shows that a completed IFFT, too, leaves the
        // spectrum's samples unchanged.
        EXPECT_EQ(second.rows, first.rows);
    }
}

// The rubber cursor shows over a spectrum's client area only; its caption and a picture window
// show the arrow.
TEST_F(SpectraTest, RubberCursorOverTheSpectrumOnly) {
    WriteGreyBmp(Path("p.bmp"), 64, 64, [](int x, int) { return x * 4; });
    // The spectrum opens over the picture, offset by its caption; the picture's left edge
    // stays uncovered.
    ProgramRun run =
        Run("menu \"Transform>FFT\"\n"
            "move 30 30 in \"Complex:\"\ncursor\n"
            "move 30 -10 in \"Complex:\"\ncursor\n"
            "move 5 50 in \"Bmp:\"\ncursor\n"
            "move 63 63 in \"Complex:\"\ncursor\n",
            {Path("p.bmp")});
    // Positions count from the client area's corner, so y = -10 lies on the caption. The point 63,
    // 63 is the last one of a 64 x 64 spectrum, so the rubber must reach right to the corner.
    EXPECT_EQ(LinesStarting(run, "cursor"),
              (std::vector<std::string>{"cursor custom 32 32 5 5", "cursor arrow", "cursor arrow",
                                        "cursor custom 32 32 5 5"}));
}

// A grating of vertical stripes, eight periods across: the zero frequency in the middle and
// the two peaks beside it on the middle row, brighter than anything else.
TEST_F(SpectraTest, GratingSpectrumHasTwoPeaksBesideTheZeroFrequency) {
    // The stripes repeat the greys 228, 128, 28, 128, so 32 columns hold 32 / 4 = 8 periods.
    // Rounding to the nearest integer keeps a value a hair below 128 from becoming 127.
    constexpr int kW = 32;
    WriteGreyBmp(Path("grating.bmp"), kW, kW, [](int x, int) {
        return int(std::lround(128 + 100 * std::cos(2 * M_PI * x / 4.0)));
    });
    ProgramRun run =
        Run("menu \"Transform>FFT\"\n" + SaveAs(Path("spectrum.bmp")), {Path("grating.bmp")});
    const bmp::Decoded s = ReadBmp(Path("spectrum.bmp"));
    ASSERT_EQ(s.error, "");
    const DWORD stride = bmp::RowStride(kW);
    // This takes display coordinates and flips y for the bottom-up rows: grey(8, 16) reads byte 15
    // * 32 + 8 = 488.
    auto grey = [&](int x, int y) { return int(s.rows[std::size_t(kW - 1 - y) * stride + x]); };
    const int centre = kW / 2;
    const int peak = kW / 4;  // eight periods across the picture
    int brightestElsewhere = 0;
    for (int y = 0; y < kW; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The peaks lie at columns 16 - 8 = 8 and 16 + 8 = 24. All rows of the picture are
            // equal, so there is no vertical frequency and both fall on the middle row.
            const bool expectedPeak =
                y == centre && (x == centre || x == centre - peak || x == centre + peak);
            if (!expectedPeak) {
                brightestElsewhere = std::max(brightestElsewhere, grey(x, y));
            }
        }
    }
    EXPECT_GE(grey(centre, centre), 254);
    // The comparison is strict, so a peak that merely ties with some other pixel fails. The centre
    // has its own check because the mean of 128 outweighs each peak, which carries half the
    // cosine's amplitude of 100.
    EXPECT_GT(grey(centre - peak, centre), brightestElsewhere);
    EXPECT_GT(grey(centre + peak, centre), brightestElsewhere);
}

}  // namespace
