// Filtering as a user drives it: the radius dialogs and their live red preview, the rubber and
// the freehand filter (also on a scrolled window), the options dialog, Cancel, and stripe noise
// painted out of a spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

constexpr char kRed[] = "pixel #FF0000";

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

std::string SaveAs(const std::string& path) {
    return "menu \"File>Save as...\"\nset 4095 " + Quote(path) + "\npress 1\n";
}

// Sets the rubber in the options dialog and confirms.
// The bar is short, so the size is reached by line steps from the left end.
std::string Rubber(int size, bool round) {
    std::string script = "menu \"Filter>Options...\"\nscroll 101 thumb 1\n";
    for (int i = 1; i < size; ++i) {
        script += "scroll 101 lineright\n";
    }
    return script + "press " + (round ? "105" : "106") + "\npress 1\n";
}

std::string PixelIn(int x, int y, const std::string& caption = "Complex") {
    return "pixel " + std::to_string(x) + " " + std::to_string(y) + " in " + Quote(caption) + "\n";
}

// Reads every pixel of the box [x0, x1] x [y0, y1] of the window, row by row.
std::string PixelBox(int x0, int y0, int x1, int y1) {
    std::string script;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            script += PixelIn(x, y);
        }
    }
    return script;
}

// The red points among the pixel lines of a PixelBox read, from line `first` on.
PointSet RedIn(const std::vector<std::string>& pixels, std::size_t first, int x0, int y0, int x1,
               int y1) {
    PointSet red;
    std::size_t i = first;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x, ++i) {
            if (i < pixels.size() && pixels[i] == kRed) {
                red.insert({x, y});
            }
        }
    }
    return red;
}

// The line of the dialog listing that describes control id.
std::string Control(const ProgramRun& run, int id, std::size_t nth = 0) {
    const std::vector<std::string> lines =
        LinesStarting(run, "control " + std::to_string(id) + " ");
    return nth < lines.size() ? lines[nth] : std::string("missing");
}

bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

std::vector<int> Numbers(const std::string& line) {
    std::vector<int> out;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        if (!w.empty() && *end == '\0') {
            out.push_back(int(v));
        }
    }
    return out;
}

int CountComplexWindows(const ProgramRun& run) {
    return int(LinesStarting(run, "window \"Complex:").size());
}

// The points at which two decoded pictures of the same size differ, display coordinates.
PointSet Differences(const bmp::Decoded& a, const bmp::Decoded& b) {
    PointSet diff;
    const int w = a.info.bmiHeader.biWidth, h = a.info.bmiHeader.biHeight;
    const DWORD stride = bmp::RowStride(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(h - 1 - y) * stride + x;
            if (a.rows[i] != b.rows[i]) {
                diff.insert({x, y});
            }
        }
    }
    return diff;
}

int Grey(const bmp::Decoded& p, int x, int y) {
    const int h = p.info.bmiHeader.biHeight;
    return p.rows[std::size_t(h - 1 - y) * bmp::RowStride(p.info.bmiHeader.biWidth) + x];
}

class FilterTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::string Path(const std::string& name) const { return dir / name; }
    ProgramRun Run(const std::string& script, const std::string& picture) {
        ProgramRun run = RunTarvik(dir, script, {Path(picture)});
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
    bmp::Decoded Read(const std::string& name) { return bmp::DecodeFile(ReadBytes(Path(name))); }
    void SetUp() override {
        WriteGreyBmp(Path("p256.bmp"), 256, 256, [](int x, int y) { return (x * y) & 0xFF; });
        // Noise: its spectrum is bright nearly everywhere, so removed samples stand out.
        std::mt19937 rng(5);
        WriteGreyBmp(Path("p64.bmp"), 64, 64, [&](int, int) { return int(rng() & 0xFF); });
    }
};

TEST_F(FilterTest, DialogsOpenWithTheirCaptionRadiiAndUnderThePicture) {
    struct Case {
        const char* item;
        const char* caption;
        std::vector<std::string> edits;  // "id text pos"
    };
    const Case cases[] = {
        {"Lowpass...", "Lowpass filter", {"103 91 113"}},
        {"Highpass...", "Highpass filter", {"103 91 113"}},
        {"Bandpass...", "Bandpass filter", {"101 60 111", "102 121 112"}},
        {"Bandstop...", "Bandstop filter", {"101 60 111", "102 121 112"}},
        {"Butterworth Low...", "Butterworth highpass filter", {"103 91 113"}},
        {"Butterworth High...", "Butterworth lowpass filter", {"103 91 113"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\nmenu \"Filter>" +
                                 std::string(c.item) + "\"\ndialog\npress 2\nwindows\n",
                             "p256.bmp");
        const std::vector<std::string> dialogs = LinesStarting(run, "dialog ");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(Has(dialogs[0], "dialog \"" + std::string(c.caption) + "\"")) << dialogs[0];
        for (const std::string& e : c.edits) {
            std::istringstream words(e);
            std::string edit, text, bar;
            words >> edit >> text >> bar;
            EXPECT_TRUE(Has(Control(run, std::stoi(edit)), "\"" + text + "\""));
            EXPECT_TRUE(Has(Control(run, std::stoi(bar)), "range=0..182 pos=" + text));
        }
        // Left edge with the spectrum window, top below its picture (and its caption).
        const std::vector<int> window = Numbers(LinesStarting(run, "window \"Complex:").at(0));
        const std::vector<int> dialog = Numbers(dialogs[0]);
        ASSERT_GE(window.size(), 2u);
        ASSERT_GE(dialog.size(), 2u);
        EXPECT_EQ(dialog[0], window[0]);
        EXPECT_GT(dialog[1], window[1] + 256 + 5);
        EXPECT_LT(dialog[1], window[1] + 256 + 5 + 40);
        EXPECT_EQ(CountComplexWindows(run), 2);  // Cancel ran no filter
        EXPECT_TRUE(LinesStarting(run, "progress \"Filter").empty());
    }
}

// A 512 spectrum in the third window slot: under the picture the dialog would reach below the
// screen, so it keeps the left edge and is moved up just enough to end at the screen's bottom.
TEST_F(FilterTest, ARadiusDialogUnderALowWindowStaysOnTheScreen) {
    std::mt19937 rng(5);
    WriteGreyBmp(Path("p512.bmp"), 512, 512, [&](int, int) { return int(rng() & 0xFF); });
    ProgramRun run = RunTarvik(dir,
                               "menu \"Transform>FFT\"\nwindows\nmenu \"Filter>Lowpass...\"\n"
                               "dialog\npress 2\n",
                               {Path("p512.bmp"), Path("p512.bmp")});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<int> screen = Numbers(LinesStarting(run, "window \"Tarvik").at(0));
    const std::vector<int> window = Numbers(LinesStarting(run, "window \"Complex:").at(0));
    const std::vector<std::string> dialogs = LinesStarting(run, "dialog ");
    ASSERT_EQ(dialogs.size(), 1u);
    const std::vector<int> dialog = Numbers(dialogs[0]);
    ASSERT_GE(dialog.size(), 4u);
    ASSERT_GE(window.size(), 2u);
    // Where the rule puts it (below the picture and a caption) is off the bottom.
    ASSERT_GT(window[1] + 512 + 5 + 20 + dialog[3], screen[3]);
    EXPECT_EQ(dialog[0], window[0]);
    EXPECT_EQ(dialog[1] + dialog[3], screen[3]);
}

// The edit's text converts as atoi does, the bar clamps it, and the window's red area follows.
TEST_F(FilterTest, TypedRadiusIsClampedByTheBarAndLeftInTheEdit) {
    struct Case {
        const char* typed;
        int radius;
    };
    const Case cases[] = {{"500", 182}, {"abc", 0}, {"-7", 0}, {"  42x", 42}, {"999999999", 182}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProgramRun run = Run("menu \"Transform>FFT\"\nmenu \"Filter>Lowpass...\"\nset 103 " +
                                 Quote(c.typed) + "\ndialog\n" + PixelIn(0, 0) + PixelIn(128, 60),
                             "p256.bmp");
        EXPECT_TRUE(Has(Control(run, 103), "\"" + std::string(c.typed) + "\""));
        EXPECT_TRUE(Has(Control(run, 113), "pos=" + std::to_string(c.radius)));
        const std::vector<std::string> pixels = LinesStarting(run, "pixel");
        ASSERT_EQ(pixels.size(), 2u);
        // The corner is 181 from the centre (128, 128), the point (128, 60) 68.
        EXPECT_EQ(pixels[0] == kRed, c.radius < 181);
        EXPECT_EQ(pixels[1] == kRed, c.radius < 68);
    }
}

TEST_F(FilterTest, LowpassPreviewIsRedOutsideTheDisc) {
    // Radius 30 around pixel (128, 128): the disc spans 98 .. 158 on both axes.
    const std::vector<std::pair<Point, bool>> probes = {
        {{128, 128}, false}, {{128, 98}, false},  {{128, 97}, true},  {{98, 128}, false},
        {{97, 128}, true},   {{158, 128}, false}, {{159, 128}, true}, {{128, 158}, false},
        {{128, 159}, true},  {{0, 0}, true},      {{255, 255}, true}, {{107, 107}, false},
        {{105, 105}, true}};
    std::string script = "menu \"Transform>FFT\"\nmenu \"Filter>Lowpass...\"\nset 103 30\n";
    for (const auto& p : probes) {
        script += PixelIn(p.first.first, p.first.second);
    }
    script += "screenshot preview.png\n";
    ProgramRun run = Run(script, "p256.bmp");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(pixels[i] == kRed, probes[i].second)
            << probes[i].first.first << "," << probes[i].first.second;
    }
}

// Band-pass and band-stop with the same radii paint complementary areas, and typing the radii
// the other way round paints the same ones.
TEST_F(FilterTest, BandPreviewsAreComplementaryAndSwappedRadiiPaintTheSame) {
    const int x0 = 80, x1 = 176, y = 128;  // a line through the centre, and one off it
    auto preview = [&](const char* item, const char* lower, const char* upper) {
        std::string script = "menu \"Transform>FFT\"\nmenu \"Filter>" + std::string(item) +
                             "\"\nset 101 " + lower + "\nset 102 " + upper + "\n" +
                             PixelBox(x0, y, x1, y) + PixelBox(x0, y - 30, x1, y - 30);
        ProgramRun run = Run(script, "p256.bmp");
        const std::vector<std::string> pixels = LinesStarting(run, "pixel");
        EXPECT_EQ(pixels.size(), std::size_t(2 * (x1 - x0 + 1)));
        PointSet red = RedIn(pixels, 0, x0, y, x1, y);
        red.merge(RedIn(pixels, std::size_t(x1 - x0 + 1), x0, y - 30, x1, y - 30));
        return red;
    };
    const PointSet pass = preview("Bandpass...", "20", "40");
    const PointSet stop = preview("Bandstop...", "20", "40");
    EXPECT_EQ(preview("Bandpass...", "40", "20"), pass);
    EXPECT_EQ(preview("Bandstop...", "40", "20"), stop);
    // On the centre line: pass keeps 20 < |x - 128| <= 40, stop paints just those red.
    for (int x = x0; x <= x1; ++x) {
        const int d = std::abs(x - 128);
        const bool inRing = d > 20 && d <= 40;  // the discs include their rim
        EXPECT_EQ(pass.count({x, y}) == 1, !inRing) << x;
        EXPECT_EQ(stop.count({x, y}) == 1, inRing) << x;
        EXPECT_NE(pass.count({x, y - 30}), stop.count({x, y - 30})) << x;
    }
}

// The distance rules on an even-sized picture, seen in the saved spectrum: removed samples are
// grey 0, kept ones keep their grey (no rescale after an ideal filter).
TEST_F(FilterTest, FilteredSpectrumFollowsTheDistanceRules) {
    enum class Kept { None, All, CentreFour };
    struct Case {
        const char* item;
        std::string radii;
        Kept kept;
    };
    const Case cases[] = {
        {"Lowpass...", "set 103 0\n", Kept::None},
        {"Lowpass...", "set 103 1\n", Kept::CentreFour},
        {"Highpass...", "set 103 0\n", Kept::All},
        {"Bandpass...", "set 101 30\nset 102 10\n", Kept::None},
        {"Bandstop...", "set 101 30\nset 102 10\n", Kept::All},
        {"Butterworth Low...", "set 103 0\n", Kept::All},
        {"Butterworth High...", "set 103 0\n", Kept::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.radii);
        Run("menu \"Transform>FFT\"\n" + SaveAs(Path("source.bmp")) + "menu \"Filter>" + c.item +
                "\"\n" + c.radii + "press 1\n" + SaveAs(Path("filtered.bmp")),
            "p64.bmp");
        const bmp::Decoded source = Read("source.bmp"), filtered = Read("filtered.bmp");
        ASSERT_EQ(filtered.error, "");
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool centre = (x == 31 || x == 32) && (y == 31 || y == 32);
                const bool kept = c.kept == Kept::All || (c.kept == Kept::CentreFour && centre);
                ASSERT_EQ(Grey(filtered, x, y), kept ? Grey(source, x, y) : 0) << x << "," << y;
            }
        }
        std::filesystem::remove(Path("source.bmp"));
        std::filesystem::remove(Path("filtered.bmp"));
    }
}

// At the end of a scroll a thumb dragged past the other one stops on it; equal radii then run
// no filter on OK and take the red area away.
TEST_F(FilterTest, ThumbDraggedPastTheOtherStopsThereAndEqualRadiiRunNoFilter) {
    struct Case {
        const char* drag;
        int bar, edit;
        const char* radius;
    };
    const Case cases[] = {{"scroll 111 thumb 150", 111, 101, "121"},
                          {"scroll 112 thumb 10", 112, 102, "60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        ProgramRun run =
            Run("menu \"Transform>FFT\"\nmenu \"Filter>Bandpass...\"\n" + std::string(c.drag) +
                    "\ndialog\npress 1\nwindows\n" + PixelIn(0, 0),
                "p256.bmp");
        EXPECT_TRUE(Has(Control(run, c.bar), "pos=" + std::string(c.radius)));
        EXPECT_TRUE(Has(Control(run, c.edit), "\"" + std::string(c.radius) + "\""));
        EXPECT_TRUE(LinesStarting(run, "progress \"Filter").empty());
        EXPECT_EQ(CountComplexWindows(run), 1);
        EXPECT_NE(LinesStarting(run, "pixel").at(0), kRed);
    }
}

// Below a tall picture there is no room: the dialog stays where its template puts it.
TEST_F(FilterTest, DialogWithoutRoomBelowThePictureKeepsItsTemplatePlace) {
    WriteGreyBmp(Path("p1024.bmp"), 1024, 1024, [](int x, int y) { return (x + y) & 0xFF; });
    ProgramRun run =
        Run("menu \"Transform>FFT\"\nwindows\nmenu \"Filter>Lowpass...\"\ndialog\n", "p1024.bmp");
    const std::vector<int> window = Numbers(LinesStarting(run, "window \"Complex:").at(0));
    const std::vector<int> dialog = Numbers(LinesStarting(run, "dialog ").at(0));
    ASSERT_GE(window.size(), 2u);
    ASSERT_GE(dialog.size(), 2u);
    EXPECT_LT(dialog[1], window[1] + 200);
    EXPECT_TRUE(Has(Control(run, 113), "range=0..725 pos=362"));
}

// Cancel removes the red area and runs nothing; the next dialog starts afresh.
TEST_F(FilterTest, CancelledDialogLeavesNoRedArea) {
    ProgramRun run = Run("menu \"Transform>FFT\"\nmenu \"Filter>Highpass...\"\nset 103 20\n" +
                             PixelIn(128, 128) + "press 2\n" + PixelIn(128, 128) + "windows\n",
                         "p256.bmp");
    EXPECT_EQ(LinesStarting(run, "pixel"), (std::vector<std::string>{kRed, "pixel #FFFFFF"}));
    EXPECT_EQ(CountComplexWindows(run), 1);
}

TEST_F(FilterTest, RubberMarksCoverTheirBoxAndTheRightButtonWipesThem) {
    struct Case {
        const char* what;
        std::string options;
        Point click;
        PointSet inside;
        PointSet outside;
    };
    const Case cases[] = {
        {"disc 10 at (50, 60)",
         "",
         {50, 60},
         {{45, 60}, {54, 60}, {50, 55}, {50, 64}, {50, 60}},
         {{44, 60}, {55, 60}, {50, 54}, {50, 65}, {45, 55}, {54, 64}}},
        {"disc 10 cut at the corner",
         "",
         {2, 3},
         {{0, 4}, {6, 4}, {3, 0}, {3, 7}},
         {{7, 4}, {3, 8}, {0, 0}}},
        {"size 1",
         Rubber(1, true),
         {100, 100},
         {{100, 100}},
         {{99, 100}, {101, 100}, {100, 99}, {100, 101}}},
        {"square 3 is 2 across",
         Rubber(3, false),
         {100, 100},
         {{99, 99}, {100, 99}, {99, 100}, {100, 100}},
         {{98, 100}, {101, 100}, {100, 98}, {100, 101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string probes;
        for (const PointSet& set : {c.inside, c.outside}) {
            for (const Point& p : set) {
                probes += PixelIn(p.first, p.second);
            }
        }
        ProgramRun run =
            Run(c.options + "menu \"Transform>FFT\"\n" + probes + "click " +
                    std::to_string(c.click.first) + " " + std::to_string(c.click.second) +
                    " in \"Complex\"\n" + probes + "click 200 200 in \"Complex\" right\n" + probes,
                "p256.bmp");
        const std::vector<std::string> pixels = LinesStarting(run, "pixel");
        const std::size_t n = c.inside.size() + c.outside.size();
        ASSERT_EQ(pixels.size(), 3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NE(pixels[i], kRed) << i;
            EXPECT_EQ(pixels[n + i] == kRed, i < c.inside.size()) << i;
            EXPECT_EQ(pixels[2 * n + i], pixels[i]) << i;  // wiped back to the picture
        }
    }
}

TEST_F(FilterTest, RubberOutsideThePictureAreaPaintsNothing) {
    // A window made larger than its 256 x 256 picture: its client area reaches past it.
    ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\n", "p256.bmp");
    const std::vector<int> w = Numbers(LinesStarting(run, "window \"Complex:").at(0));
    ASSERT_GE(w.size(), 4u);
    const int right = w[0] + w[2] - 1, bottom = w[1] + w[3] - 1;
    const std::string grow = "drag " + std::to_string(right) + " " + std::to_string(bottom) + " " +
                             std::to_string(right + 40) + " " + std::to_string(bottom + 40) + "\n";
    const std::string probes = PixelIn(258, 100) + PixelIn(262, 100) + PixelIn(100, 258);
    run = Run("menu \"Transform>FFT\"\n" + grow + probes + "click 262 100 in \"Complex\"\n" +
                  "click 100 262 in \"Complex\"\n" + probes + PixelIn(255, 100),
              "p256.bmp");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pixels[3 + i], pixels[i]) << i;
    }
    EXPECT_NE(pixels[6], kRed);
}

TEST_F(FilterTest, OptionsStartFreshChangeOnlyOnOkAndRebuildTheCursor) {
    const std::string overSpectrum = "move 40 40 in \"Complex\"\nwait\ncursor\n";
    ProgramRun run = Run("menu \"Transform>FFT\"\n" + overSpectrum +
                             "menu \"Filter>Options...\"\ndialog\n"
                             "scroll 101 thumb 32\npress 106\npress 111\ndialog\npress 2\n" +
                             overSpectrum + "menu \"Filter>Options...\"\ndialog\n" +
                             "scroll 101 thumb 32\npress 1\n" + overSpectrum,
                         "p64.bmp");
    // Fresh, after Cancel, the same: 10, round, ticked.
    for (std::size_t nth : {0u, 2u}) {
        EXPECT_TRUE(Has(Control(run, 130, nth), "\"10\"")) << nth;
        EXPECT_TRUE(Has(Control(run, 101, nth), "range=1..32 pos=10")) << nth;
        EXPECT_TRUE(Has(Control(run, 105, nth), " checked")) << nth;
        EXPECT_FALSE(Has(Control(run, 106, nth), " checked")) << nth;
        EXPECT_TRUE(Has(Control(run, 111, nth), " checked")) << nth;
    }
    // While the dialog is open the static follows the bar.
    EXPECT_TRUE(Has(Control(run, 130, 1), "\"32\""));
    EXPECT_TRUE(Has(Control(run, 106, 1), " checked"));
    EXPECT_FALSE(Has(Control(run, 111, 1), " checked"));
    EXPECT_EQ(LinesStarting(run, "cursor"),
              (std::vector<std::string>{"cursor custom 32 32 5 5", "cursor custom 32 32 5 5",
                                        "cursor custom 32 32 16 16"}));
}

TEST_F(FilterTest, WithoutShiftToCenterLaterSpectraOfferOnlyFreehand) {
    ProgramRun run =
        Run("menu \"Transform>FFT\"\n"
            "menu \"Filter>Options...\"\npress 111\npress 1\n"
            "click 12 100\nmenu \"Transform>FFT\"\nmenustate\n",
            "p64.bmp");
    auto state = [&](const std::string& item) {
        for (const std::string& l : LinesStarting(run, "menu ")) {
            if (Has(l, "\"" + item + "\"")) {
                return l.substr(l.rfind(' ') + 1);
            }
        }
        return std::string("missing");
    };
    for (const char* item : {"Lowpass...", "Highpass...", "Bandpass...", "Bandstop...",
                             "Butterworth Low...", "Butterworth High..."}) {
        EXPECT_EQ(state(std::string("Filter>") + item), "grayed") << item;
    }
    EXPECT_EQ(state("Filter>Freehand"), "enabled");
    EXPECT_EQ(state("Transform>IFFT"), "enabled");
}

// Freehand removes exactly the samples painted red on the screen (grey 0 in the saved
// spectrum); without marks it changes nothing, and the inverse gives the picture back.
TEST_F(FilterTest, FreehandRemovesExactlyThePaintedSamples) {
    const int x0 = 10, y0 = 20, x1 = 34, y1 = 44;
    ProgramRun run = Run("menu \"Transform>FFT\"\n" + SaveAs(Path("source.bmp")) +
                             "drag 20 30 24 34 in \"Complex\"\n" + PixelBox(x0, y0, x1, y1) +
                             "menu \"Filter>Freehand\"\n" + SaveAs(Path("filtered.bmp")) +
                             "screenshot freehand.png\n",
                         "p64.bmp");
    EXPECT_TRUE(LinesStarting(run, "box").empty());
    EXPECT_EQ(LinesStarting(run, "progress \"Filter progress\""),
              std::vector<std::string>{"progress \"Filter progress\" \"Filtering..\" 100"});
    const PointSet red = RedIn(LinesStarting(run, "pixel"), 0, x0, y0, x1, y1);
    EXPECT_GT(red.size(), 100u);
    EXPECT_EQ(red.count({x0, y0}), 0u);  // the read box reaches past the marks
    const bmp::Decoded source = Read("source.bmp"), filtered = Read("filtered.bmp");
    ASSERT_EQ(filtered.error, "");
    const PointSet removed = Differences(source, filtered);
    EXPECT_TRUE(std::includes(red.begin(), red.end(), removed.begin(), removed.end()));
    for (const Point& p : red) {
        EXPECT_EQ(Grey(filtered, p.first, p.second), 0) << p.first << "," << p.second;
    }

    run = Run("menu \"Transform>FFT\"\n" + SaveAs(Path("spectrum.bmp")) +
                  "menu \"Filter>Freehand\"\n" + SaveAs(Path("unmarked.bmp")) +
                  "menu \"Transform>IFFT\"\n" + SaveAs(Path("back.bmp")),
              "p64.bmp");
    EXPECT_EQ(Read("unmarked.bmp").rows, Read("spectrum.bmp").rows);
    EXPECT_EQ(Read("back.bmp").rows, Read("p64.bmp").rows);
}

// A 512 x 512 spectrum in a smaller window, scrolled: the marks land on the picture positions
// the window shows, and what is not on the screen stays.
TEST_F(FilterTest, FreehandOnAScrolledWindowRemovesThePaintedPicturePositions) {
    std::mt19937 rng(9);
    WriteGreyBmp(Path("p512.bmp"), 512, 512, [&](int, int) { return int(rng() & 0xFF); });
    ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\n", "p512.bmp");
    const std::vector<int> w = Numbers(LinesStarting(run, "window \"Complex:").at(0));
    ASSERT_GE(w.size(), 8u);
    const int right = w[0] + w[2] - 1, bottom = w[1] + w[3] - 1;
    const std::string shrink = "drag " + std::to_string(right) + " " + std::to_string(bottom) +
                               " " + std::to_string(right - 200) + " " +
                               std::to_string(bottom - 200) + "\n";
    // After the shrink the scroll bars sit at the client area's right and bottom edges; a click
    // into each page area scrolls by a page.
    const int clientRight = w[4] + w[6] - 200, clientBottom = w[5] + w[7] - 200;
    const std::string scroll = "click " + std::to_string(clientRight - 8) + " " +
                               std::to_string(clientBottom - 40) + "\nclick " +
                               std::to_string(clientRight - 40) + " " +
                               std::to_string(clientBottom - 8) + "\n";
    const int x0 = 40, y0 = 50, x1 = 60, y1 = 70;
    run = Run("menu \"Transform>FFT\"\n" + SaveAs(Path("source.bmp")) + shrink + scroll +
                  "windows\n" + PixelIn(5, 5) + PixelIn(150, 100) + "click 50 60 in \"Complex\"\n" +
                  PixelBox(x0, y0, x1, y1) + "menu \"Filter>Freehand\"\n" +
                  SaveAs(Path("filtered.bmp")),
              "p512.bmp");
    EXPECT_TRUE(LinesStarting(run, "box").empty());
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), std::size_t(2 + (x1 - x0 + 1) * (y1 - y0 + 1)));
    const PointSet red = RedIn(pixels, 2, x0, y0, x1, y1);
    ASSERT_FALSE(red.empty());
    const bmp::Decoded source = Read("source.bmp"), filtered = Read("filtered.bmp");
    ASSERT_EQ(filtered.error, "");
    const PointSet removed = Differences(source, filtered);
    ASSERT_FALSE(removed.empty());
    // The shift between the screen's marks and the removed samples is the scroll position.
    const int sx = removed.begin()->first - red.begin()->first;
    const int sy = removed.begin()->second - red.begin()->second;
    EXPECT_GT(sx, 0);
    EXPECT_GT(sy, 0);
    PointSet shifted;
    for (const Point& p : red) {
        shifted.insert({p.first + sx, p.second + sy});
    }
    EXPECT_TRUE(std::includes(shifted.begin(), shifted.end(), removed.begin(), removed.end()));
    for (const Point& p : shifted) {
        EXPECT_EQ(Grey(filtered, p.first, p.second), 0);
    }
    // And it is what the window showed where it was scrolled to.
    for (const auto& [i, p] : {std::pair{0, Point{5, 5}}, std::pair{1, Point{150, 100}}}) {
        char expected[32];
        const int g = Grey(source, p.first + sx, p.second + sy);
        std::snprintf(expected, sizeof expected, "pixel #%02X%02X%02X", g, g, g);
        EXPECT_EQ(pixels[std::size_t(i)], expected);
    }
}

TEST_F(FilterTest, CancelDuringFilteringLeavesNoNewWindowAndTheSourceAsItWas) {
    ProgramRun run = Run("menu \"Transform>FFT\"\n" + SaveAs(Path("before.bmp")) +
                             "cancel \"Filter progress\" 30\nmenu \"Filter>Lowpass...\"\n"
                             "set 103 5\npress 1\nwait\nwait\nwindows\n" +
                             SaveAs(Path("after.bmp")),
                         "p64.bmp");
    EXPECT_EQ(LinesStarting(run, "progress \"Filter"),
              std::vector<std::string>{"progress \"Filter progress\" \"Filtering..\" 30"});
    EXPECT_EQ(CountComplexWindows(run), 1);
    EXPECT_EQ(Read("after.bmp").rows, Read("before.bmp").rows);
}

// The energy of horizontal frequency k over all rows of a w x w picture.
double EnergyAt(const bmp::Decoded& p, int k) {
    const int w = p.info.bmiHeader.biWidth;
    double energy = 0.0;
    for (int y = 0; y < w; ++y) {
        double re = 0.0, im = 0.0;
        for (int x = 0; x < w; ++x) {
            const double a = 2.0 * M_PI * k * x / w;
            re += Grey(p, x, y) * std::cos(a);
            im -= Grey(p, x, y) * std::sin(a);
        }
        energy += re * re + im * im;
    }
    return energy;
}

TEST_F(FilterTest, StripeNoisePaintedOutOfTheSpectrumIsGoneAfterTheInverse) {
    // A soft blob under vertical stripes of 8 periods across.
    WriteGreyBmp(Path("stripes.bmp"), 64, 64, [](int x, int y) {
        const double blob = 80.0 * std::exp(-((x - 32) * (x - 32) + (y - 24) * (y - 24)) / 60.0);
        return int(std::lround(90.0 + blob + 50.0 * std::cos(2.0 * M_PI * 8 * x / 64)));
    });
    // The centred spectrum has the zero frequency at (32, 32) and the stripes at 32 -+ 8.
    ProgramRun run =
        Run("menu \"Transform>FFT\"\nclick 24 32 in \"Complex\"\n"
            "click 40 32 in \"Complex\"\nmenu \"Filter>Freehand\"\n"
            "snap \"Complex\" freehand.png\nmenu \"Transform>IFFT\"\n" +
                SaveAs(Path("clean.bmp")),
            "stripes.bmp");
    EXPECT_TRUE(LinesStarting(run, "box").empty());
    const bmp::Decoded before = Read("stripes.bmp"), after = Read("clean.bmp");
    ASSERT_EQ(after.error, "");
    const double stripes = EnergyAt(before, 8);
    EXPECT_LT(EnergyAt(after, 8), stripes * 0.01);
    // The blob stays: the low frequencies are kept.
    EXPECT_NEAR(Grey(after, 32, 24), Grey(before, 32, 24) - 50, 12);
}

}  // namespace
