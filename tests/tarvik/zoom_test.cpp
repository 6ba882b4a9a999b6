// Zoom and fit: the steps, the caption, the zoomed pixels of pictures and spectra, where a
// large spectrum opens, marks painted at other zooms, and the help test of the View commands.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "system/core/bmptypes.h"
#include "tarvik/zoom.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

TEST(Zoom, LengthsRatiosAndFit) {
    struct Case {
        int zoom;
        long length;  // of 100 samples
        const char* ratio;
    };
    const Case cases[] = {{-4, 7, "1:16"}, {-2, 25, "1:4"}, {-1, 50, "1:2"},
                          {0, 100, ""},    {1, 200, "2:1"}, {4, 1600, "16:1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(tarvik::ZoomedLength(100, c.zoom), c.length);
        EXPECT_EQ(tarvik::ZoomRatio(c.zoom), c.ratio);
        EXPECT_EQ(tarvik::SampleAt(tarvik::ZoomedStart(37, c.zoom), c.zoom),
                  c.zoom >= 0 ? 37 : 37 >> -c.zoom << -c.zoom);
    }
    struct FitCase {
        long w, h, cw, ch;
        int zoom;
    };
    const FitCase fits[] = {{256, 256, 256, 256, 0},    {256, 256, 511, 600, 0},
                            {256, 256, 512, 512, 1},    {64, 32, 1000, 1000, 3},
                            {2048, 2048, 700, 600, -2}, {8, 8, 4000, 4000, 4},
                            {65536, 8, 100, 100, -4}};
    for (const FitCase& f : fits) {
        SCOPED_TRACE(f.w);
        EXPECT_EQ(tarvik::FitZoom(f.w, f.h, f.cw, f.ch), f.zoom);
    }
}

// A 4 x 2 picture (rows bottom-up) zoomed out by 2: the average for pictures (rounded), the
// largest grey value for spectra; a marked sample makes its whole block red; zoomed in by 2
// every sample is a 2 x 2 square.
TEST(Zoom, RenderAveragesPicturesKeepsSpectrumPeaksAndMarksSamples) {
    const BYTE pixels[2][4] = {{10, 20, 30, 255}, {0, 1, 100, 0}};  // bottom row first
    RGBQUAD colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    tarvik::ZoomSource src;
    src.pixels = &pixels[0][0];
    src.stride = 4;
    src.w = 4;
    src.h = 2;
    src.colours = colours;
    BYTE out[8 * 4 * 3] = {};
    tarvik::RenderZoomed(src, -1, tarvik::ZoomReduce::Average, 0, 0, 2, 1, out);
    EXPECT_EQ(out[0], (0 + 1 + 10 + 20 + 2) / 4);
    EXPECT_EQ(out[3], (100 + 0 + 30 + 255 + 2) / 4);
    tarvik::RenderZoomed(src, -1, tarvik::ZoomReduce::Maximum, 0, 0, 2, 1, out);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[3], 255);
    const BYTE overlay[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}};  // top row first: sample (3, 0)
    src.overlay = &overlay[0][0];
    tarvik::RenderZoomed(src, -1, tarvik::ZoomReduce::Maximum, 0, 0, 2, 1, out);
    EXPECT_EQ(out[0] + 256 * out[1] + 65536 * out[2], 20 * 65793);
    EXPECT_EQ(out[3] + 256 * out[4] + 65536 * out[5], 255 * 65536);  // red: B 0, G 0, R 255
    src.overlay = nullptr;
    tarvik::RenderZoomed(src, 1, tarvik::ZoomReduce::Average, 4, 0, 4, 4, out);
    const DWORD stride = tarvik::Rgb24Stride(4);
    // Output rows are bottom-up: the last two show the picture's top row (0, 1, 100, 0).
    for (int j = 0; j < 4; ++j) {
        const BYTE expected[2] = {j < 2 ? BYTE(30) : BYTE(100), j < 2 ? BYTE(255) : BYTE(0)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[j * stride + i * 3], expected[i / 2]) << j << " " << i;
        }
    }
}

class ZoomTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    ProgramRun Run(const std::string& script, const std::string& picture) {
        ProgramRun run = RunTarvik(dir_, script, {picture});
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }
    ScratchDir dir_;
};

std::string Caption(const ProgramRun& run, const std::string& start, std::size_t nth) {
    const std::vector<std::string> lines = LinesStarting(run, "window \"" + start);
    if (nth >= lines.size()) {
        return "missing";
    }
    const std::string& l = lines[nth];
    return l.substr(8, l.find('"', 8) - 8);
}

// The four numbers after `after` in the first `windows` line of the window whose caption
// starts with start: its outer or its client rectangle.
std::array<int, 4> Rect(const ProgramRun& run, const std::string& start, const std::string& after) {
    std::array<int, 4> r{};
    const std::vector<std::string> lines = LinesStarting(run, "window \"" + start);
    if (!lines.empty()) {
        std::istringstream words(lines[0].substr(lines[0].rfind(after) + after.size()));
        words >> r[0] >> r[1] >> r[2] >> r[3];
    }
    return r;
}

TEST_F(ZoomTest, KeysAndMenuStepTheZoomAndTheCaptionShowsIt) {
    WriteGreyBmp(Path("p.bmp"), 64, 32, [](int x, int y) { return x * 4 + y; });
    struct Step {
        const char* command;
        const char* ratio;
    };
    const Step steps[] = {
        {"key Ctrl+Plus", " 2:1"},
        {"key Ctrl+Plus", " 4:1"},
        {"menu \"View>Zoom in\"", " 8:1"},
        {"key Ctrl+Plus", " 16:1"},
        {"key Ctrl+Plus", " 16:1"},
        {"key Ctrl+0", ""},
        {"key Ctrl+Minus", " 1:2"},
        {"menu \"View>Zoom out\"", " 1:4"},
        {"key Ctrl+Minus", " 1:8"},
        {"key Ctrl+Minus", " 1:16"},
        {"key Ctrl+Minus", " 1:16"},
        {"menu \"View>Actual size\"", ""},
        {"key Ctrl+9", ""},
        {"menu \"View>Fit\"", ""},
    };
    std::string script;
    for (const Step& s : steps) {
        script += std::string(s.command) + "\nwindows\n";
    }
    const ProgramRun run = Run(script, "p.bmp");
    const std::string base = "Bmp: " + Path("p.bmp") + "  (64x32)";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].command + std::string(" ") + std::to_string(i));
        EXPECT_EQ(Caption(run, "Bmp:", i), base + steps[i].ratio);
    }
}

// Enlarged and fitted, a 16 x 16 picture shows each sample as an 8 x 8 square; at 1/2 a pixel
// is the average of its block; at zoom 1 every pixel is the picture's.
TEST_F(ZoomTest, ZoomedPicturePixels) {
    auto grey = [](int x, int y) { return (x * 7 + y * 3) & 0xFF; };
    WriteGreyBmp(Path("p.bmp"), 16, 16, grey);
    ProgramRun run = Run("windows\n", "p.bmp");
    const auto [x, y, w, h] = Rect(run, "Bmp:", "\"");
    ASSERT_GT(w, 0);
    const std::string enlarge = "drag " + std::to_string(x + w - 1) + " " +
                                std::to_string(y + h - 1) + " " + std::to_string(x + w + 199) +
                                " " + std::to_string(y + h + 199) + "\n";
    auto pixel = [](int px, int py) {
        return "pixel " + std::to_string(px) + " " + std::to_string(py) + " in \"Bmp\"\n";
    };
    run = Run(pixel(5, 9) + enlarge + "key Ctrl+9\nwindows\n" + pixel(8 * 3 + 1, 8 * 2 + 7) +
                  pixel(8 * 3 + 7, 8 * 2) + "key Ctrl+0\nkey Ctrl+Minus\n" + pixel(2, 1),
              "p.bmp");
    EXPECT_EQ(Caption(run, "Bmp:", 0), "Bmp: " + Path("p.bmp") + "  (16x16) 8:1");
    auto hex = [](int g) {
        char s[32];
        std::snprintf(s, sizeof s, "pixel #%02X%02X%02X", g, g, g);
        return std::string(s);
    };
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], hex(grey(5, 9)));
    EXPECT_EQ(pixels[1], hex(grey(3, 2)));
    EXPECT_EQ(pixels[2], hex(grey(3, 2)));
    EXPECT_EQ(pixels[3], hex((grey(4, 2) + grey(5, 2) + grey(4, 3) + grey(5, 3) + 2) / 4));
}

// A 1024 x 1024 spectrum does not fit the frame: its window opens scrolled so that the zero
// frequency (the one bright sample of a flat picture's spectrum) is in the middle of the view.
TEST_F(ZoomTest, LargeCentredSpectrumOpensWithItsCentreInView) {
    WriteGreyBmp(Path("flat.bmp"), 1024, 1024, [](int, int) { return 100; });
    ProgramRun run = Run("menu \"Transform>FFT\"\nwindows\n", "flat.bmp");
    const auto [cx, cy, cw, ch] = Rect(run, "Complex:", "client");
    ASSERT_GT(ch, 0);
    ASSERT_LT(ch, 1024);
    const int x = 512 - std::max(0, 512 - cw / 2), y = 512 - std::max(0, 512 - ch / 2);
    run = Run("menu \"Transform>FFT\"\npixel " + std::to_string(x) + " " + std::to_string(y) +
                  " in \"Complex\"\npixel " + std::to_string(x + 1) + " " + std::to_string(y) +
                  " in \"Complex\"\n",
              "flat.bmp");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_NE(pixels[0], "pixel #000000");
    EXPECT_EQ(pixels[1], "pixel #000000");
}

// A mark painted at zoom 2 or 1/2 removes the same samples as the same mark painted at zoom 1:
// the rubber's size is in samples and its position is the sample under the mouse.
TEST_F(ZoomTest, MarksAtOtherZoomsFilterAsTheSameMarkAtActualSize) {
    std::mt19937 rng(3);
    WriteGreyBmp(Path("p.bmp"), 64, 64, [&](int, int) { return int(rng() & 0xFF); });
    auto save = [&](const std::string& name) {
        return "menu \"File>Save as...\"\nset 4095 \"" + Path(name) + "\"\npress 1\n";
    };
    // Zoom 1: marks at samples (30, 34) and (10, 50).
    const std::string fft = "menu \"Transform>FFT\"\n";
    const std::string filter = "menu \"Filter>Freehand\"\n";
    Run(fft + "click 30 34 in \"Complex\"\nclick 10 50 in \"Complex\"\n" + filter + save("one.bmp"),
        "p.bmp");
    // Zoom 1/2: sample (30, 34) is client (15, 17) (the 64 x 64 picture needs no scrolling).
    Run(fft + "key Ctrl+Minus\nclick 15 17 in \"Complex\"\nclick 5 25 in \"Complex\"\n" + filter +
            "key Ctrl+0\n" + save("half.bmp"),
        "p.bmp");
    // Zoom 2 around the middle of the 64 x 64 client: the view starts at zoomed (32, 32), so
    // sample (30, 35) is under client (28, 38) and (10, 50) under (-12, 68) - scrolled away;
    // the second mark is painted at (20, 40) instead, which is sample (26, 36), at zoom 1 too.
    Run(fft + "click 26 36 in \"Complex\"\nclick 30 35 in \"Complex\"\n" + filter +
            save("one2.bmp"),
        "p.bmp");
    Run(fft + "key Ctrl+Plus\nclick 20 40 in \"Complex\"\nclick 28 38 in \"Complex\"\n" + filter +
            "key Ctrl+0\n" + save("two.bmp"),
        "p.bmp");
    const bmp::Decoded one = bmp::DecodeFile(ReadBytes(Path("one.bmp")));
    const bmp::Decoded half = bmp::DecodeFile(ReadBytes(Path("half.bmp")));
    const bmp::Decoded one2 = bmp::DecodeFile(ReadBytes(Path("one2.bmp")));
    const bmp::Decoded two = bmp::DecodeFile(ReadBytes(Path("two.bmp")));
    ASSERT_EQ(one.error, "");
    ASSERT_FALSE(one.rows.empty());
    EXPECT_EQ(half.rows, one.rows);
    ASSERT_FALSE(one2.rows.empty());
    EXPECT_EQ(two.rows, one2.rows);
    EXPECT_NE(one.rows, one2.rows);
}

// Ctrl+wheel zooms around the mouse: the sample under it stays under it.
TEST_F(ZoomTest, CtrlWheelZoomsAroundTheMouse) {
    std::mt19937 rng(8);
    WriteGreyBmp(Path("p.bmp"), 64, 64, [&](int, int) { return int(rng() & 0xFF); });
    const std::string at = "pixel 21 13 in \"Bmp\"\n";
    const ProgramRun run = Run(at + "wheel 21 13 -1 ctrl in \"Bmp\"\nwindows\n" + at +
                                   "wheel 21 13 2 ctrl in \"Bmp\"\nwindows\n" + at,
                               "p.bmp");
    const std::string base = "Bmp: " + Path("p.bmp") + "  (64x64)";
    EXPECT_EQ(Caption(run, "Bmp:", 0), base + " 2:1");
    EXPECT_EQ(Caption(run, "Bmp:", 1), base + " 1:2");
    const std::vector<std::string> pixels = LinesStarting(run, "pixel");
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[1], pixels[0]);
}

// The View commands pass the help test: with the help mode armed they open help and zoom
// nothing.
TEST_F(ZoomTest, ViewCommandsOpenHelpWhenTheHelpModeIsArmed) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int) { return x; });
    for (const char* key : {"Ctrl+Plus", "Ctrl+Minus", "Ctrl+0", "Ctrl+9"}) {
        SCOPED_TRACE(key);
        // F1 on the grayed Add Gauss-noise item arms the help mode.
        const ProgramRun run =
            Run(std::string("key Ctrl+Plus\nkey Alt+T\nkey Up\nkey Up\nkey Up\nkey F1\nkey Escape\n"
                            "key Escape\nkey ") +
                    key + "\nwindows\n",
                "p.bmp");
        EXPECT_FALSE(LinesStarting(run, "window \"Help - Tarvik Help Index\"").empty());
        EXPECT_EQ(Caption(run, "Bmp:", 0), "Bmp: " + Path("p.bmp") + "  (16x16) 2:1");
    }
}

// The zoom items are there for a picture or a spectrum window and grayed without one; Status
// bar and Live preview always.
TEST_F(ZoomTest, ViewItemsFollowTheActiveWindow) {
    WriteGreyBmp(Path("p.bmp"), 16, 16, [](int x, int y) { return x + y; });
    const ProgramRun run =
        Run("menustate\necho ---\nmenu \"Transform>FFT\"\nmenustate\necho ---\n"
            "menu \"Window>Close all\"\nmenustate\necho ---\n",
            "p.bmp");
    std::vector<std::vector<std::string>> listings(1);
    for (const std::string& l : run.lines) {
        if (l == "---") {
            listings.emplace_back();
        } else if (l.rfind("menu 72", 0) == 0) {
            listings.back().push_back(l);
        }
    }
    ASSERT_EQ(listings.size(), 4u);
    auto states = [](bool zoom) {
        const char* on = zoom ? "enabled" : "grayed";
        return std::vector<std::string>{std::string("menu 720 \"View>Zoom in\" ") + on,
                                        std::string("menu 721 \"View>Zoom out\" ") + on,
                                        std::string("menu 722 \"View>Actual size\" ") + on,
                                        std::string("menu 723 \"View>Fit\" ") + on,
                                        "menu 724 \"View>Status bar\" enabled",
                                        "menu 725 \"View>Live preview\" enabled"};
    };
    EXPECT_EQ(listings[0], states(true));  // the picture
    EXPECT_EQ(listings[1], states(true));  // its spectrum
    EXPECT_EQ(listings[2], states(false));
}

}  // namespace
