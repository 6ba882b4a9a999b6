// File Import, File Export and Transform FFT padded through the program, as a user runs them:
// pictures of other programs come in with their grey values, damaged ones are refused with a
// box naming the file, exports read back in PIL and numpy, and FFT padded then IFFT gives the
// picture back; the menu follows the active window and the help mode reaches the new commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

std::string Import(const std::string& path) {
    return "menu \"File>Import...\"\nset 4095 \"" + path + "\"\npress 1\n";
}
std::string Export(const std::string& path) {
    return "menu \"File>Export...\"\nset 4095 \"" + path + "\"\npress 1\n";
}
std::string SaveAs(const std::string& path) {
    return "menu \"File>Save as...\"\nset 4095 \"" + path + "\"\npress 1\n";
}
constexpr char kClearShiftToCenter[] = "menu \"Filter>Options...\"\npress 111\npress 1\n";

// The grey values, rows from the top, of a BMP file Tarvik saved.
std::vector<BYTE> SavedGrey(const std::string& path, LONG* w = nullptr, LONG* h = nullptr) {
    const bmp::Decoded d = bmp::DecodeFile(ReadBytes(path));
    const LONG width = d.info.bmiHeader.biWidth;
    const LONG height = d.info.bmiHeader.biHeight;
    if (w != nullptr) {
        *w = width, *h = height;
    }
    std::vector<BYTE> out;
    for (LONG y = 0; y < height && d.error.empty(); ++y) {
        for (LONG x = 0; x < width; ++x) {
            out.push_back(d.rows[std::size_t(height - 1 - y) * bmp::RowStride(width) + x]);
        }
    }
    return out;
}

BYTE Pattern(int x, int y) {
    return BYTE((x * 37 + y * 101 + x * y) % 256);
}

std::vector<BYTE> PatternGrey(int w, int h) {
    std::vector<BYTE> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out.push_back(Pattern(x, y));
        }
    }
    return out;
}

// An RGB PNG made by PIL comes in as its luma, in a window captioned as File Open's are; saved,
// it is an ordinary 8-bit picture with those values.
TEST(FileImport, ColourPngFromPilComesInGrey) {
    if (!HavePython("PIL")) {
        GTEST_SKIP() << "python3-pil missing";
    }
    ScratchDir dir;
    ASSERT_TRUE(RunPython(dir,
                          "from PIL import Image\nim = Image.new('RGB', (5, 3))\n"
                          "im.putdata([(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30),"
                          " (200, 200, 200)] * 3)\nim.save('" +
                              (dir / "c.png") + "')\n"));
    const ProgramRun run = RunTarvik(dir, Import(dir / "c.png") + "windows\n" + SaveAs("c.bmp"));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: " + (dir / "c.png") + "  (5x3)\"").size(), 1u);
    EXPECT_TRUE(LinesStarting(run, "box ").empty());
    // 0.2126 R + 0.7152 G + 0.0722 B, rounded: 54, 182, 18, 19, 200.
    std::vector<BYTE> row = {54, 182, 18, 19, 200};
    std::vector<BYTE> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), row.begin(), row.end());
    }
    EXPECT_EQ(SavedGrey(dir / "c.bmp"), expected);
}

// A 24-bit BMP, which File Open refuses, comes in through Import; File Open still refuses it.
TEST(FileImport, TakesWhatFileOpenRefuses) {
    ScratchDir dir;
    std::vector<BYTE> f(54 + 8, 0);
    f[0] = 'B', f[1] = 'M', f[10] = 54, f[14] = 40, f[18] = 2, f[22] = 1, f[26] = 1, f[28] = 24;
    const BYTE pixels[] = {0, 0, 255, 255, 255, 255};  // red, white (blue, green, red)
    std::copy(std::begin(pixels), std::end(pixels), f.begin() + 54);
    WriteBytes(dir / "rgb.bmp", f);
    const ProgramRun run =
        RunTarvik(dir, "menu \"File>Open...\"\nset 4095 rgb.bmp\npress 1\nbox OK\nbox OK\n" +
                           Import("rgb.bmp") + SaveAs("g.bmp"));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "box ").size(), 2u);  // File Open's two refusals only
    EXPECT_EQ(SavedGrey(dir / "g.bmp"), (std::vector<BYTE>{54, 255}));
}

// Damaged and unknown files: one box naming the file and what is wrong; nothing opens.
TEST(FileImport, DamagedFilesAreRefusedWithABoxNamingTheFile) {
    ScratchDir dir;
    const std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    WriteBytes(dir / "cut.png", png);
    WriteBytes(dir / "text.txt", {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"cut.png", "Damaged PNG file (the file ends early)"},
        {"text.txt", "Not a picture file Tarvik knows (PNG, JPEG, TIFF, PGM/PPM or BMP)"},
        {"missing.png", "Cannot open picture file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunTarvik(dir, Import(dir / c.name) + "box OK\nwindows\n");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(LinesStarting(run, "box "),
                  std::vector<std::string>{"box \"Tarvik - Error\" \"Import: " + (dir / c.name) +
                                           "\\n" + c.reason + "\" MB_ICONEXCLAMATION"});
        EXPECT_TRUE(LinesStarting(run, "window \"Bmp:").empty());
    }
}

// A picture's export reads back in PIL with its values; a spectrum's .npy gives the picture back
// through numpy.fft.ifft2 (uncentred), and its PNG is the amplitude image Save As writes.
TEST(FileExport, PictureAndSpectrumReadBackInPilAndNumpy) {
    if (!HavePython("PIL, numpy")) {
        GTEST_SKIP() << "python3-pil or python3-numpy missing";
    }
    ScratchDir dir;
    WriteGreyBmp(dir / "p.bmp", 16, 16, Pattern);
    const ProgramRun run =
        RunTarvik(dir,
                  Export(dir / "pic.png") + kClearShiftToCenter + "menu \"Transform>FFT\"\n" +
                      "wait\n" + Export(dir / "spec") + SaveAs(dir / "spec.bmp"),
                  {"p.bmp"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(LinesStarting(run, "box ").empty());
    std::string grey;
    for (BYTE b : PatternGrey(16, 16)) {
        grey += std::to_string(b) + ",";
    }
    std::string amplitude;
    for (BYTE b : SavedGrey(dir / "spec.bmp")) {
        amplitude += std::to_string(b) + ",";
    }
    EXPECT_TRUE(
        RunPython(dir,
                  "import numpy as np\nfrom PIL import Image\nimport sys\n"
                  "pic = np.array([" +
                      grey +
                      "], dtype=float).reshape(16, 16)\n"
                      "amp = np.array([" +
                      amplitude +
                      "], dtype=float).reshape(16, 16)\n"
                      "im = Image.open('" +
                      (dir / "pic.png") +
                      "')\n"
                      "assert im.mode == 'L' and (np.array(im) == pic).all(), 'picture png'\n"
                      "sp = Image.open('" +
                      (dir / "spec.png") +
                      "')\n"
                      "assert sp.mode == 'L' and (np.array(sp) == amp).all(), 'amplitude png'\n"
                      "a = np.load('" +
                      (dir / "spec.npy") +
                      "')\n"
                      "assert a.dtype == np.complex64 and a.shape == (16, 16), a.dtype\n"
                      "back = np.fft.ifft2(a)\n"
                      "assert np.abs(back.real - pic).max() < 1e-3, np.abs(back.real - pic).max()\n"
                      "assert np.abs(back.imag).max() < 1e-3\n"
                      "assert np.allclose(a, np.fft.fft2(pic), atol=1e-2)\n"));
}

// FFT padded then IFFT gives every grey value back, for a wide, a one-pixel and a prime-sized
// picture, filling with the mean or with mirrored edges, centred or not; the spectrum's
// caption says it is padded, and a filtered spectrum crops back the same way.
TEST(FFTPadded, RoundTripsGiveThePictureBack) {
    struct Case {
        int w, h;
        const char* options;  // what to change in the Options dialog first
        int side;
    } cases[] = {
        {30, 20, "", 32},
        {1, 9, "menu \"Filter>Options...\"\npress 771\npress 1\n", 16},
        {13, 7, kClearShiftToCenter, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ScratchDir dir;
        WriteGreyBmp(dir / "p.bmp", c.w, c.h, Pattern);
        const ProgramRun run =
            RunTarvik(dir,
                      std::string(c.options) + "menu \"Transform>FFT padded\"\nwait\nwindows\n" +
                          "menu \"Transform>IFFT\"\nwait\n" + SaveAs(dir / "back.bmp"),
                      {"p.bmp"});
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string size = std::to_string(c.side);
        EXPECT_EQ(LinesStarting(run, "window \"Complex: p  (" + size + "x" + size + " from " +
                                         std::to_string(c.w) + "x" + std::to_string(c.h) + ")\"")
                      .size(),
                  1u);
        LONG w = 0, h = 0;
        const std::vector<BYTE> back = SavedGrey(dir / "back.bmp", &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(back, PatternGrey(c.w, c.h));
    }
}

// The menu follows the active window: FFT padded only for a picture FFT cannot take, Export for
// every window; Import always.
TEST(FFTPadded, MenuStates) {
    ScratchDir dir;
    WriteGreyBmp(dir / "odd.bmp", 7, 5, Pattern);
    WriteGreyBmp(dir / "even.bmp", 8, 8, Pattern);
    WriteGreyBmp(dir / "huge.bmp", 20000, 2, Pattern);
    const ProgramRun run = RunTarvik(dir, "menustate\necho ---\n", {});
    const ProgramRun odd = RunTarvik(dir, "menustate\n", {"odd.bmp"});
    const ProgramRun even = RunTarvik(dir, "menustate\n", {"even.bmp"});
    const ProgramRun huge = RunTarvik(dir, "menustate\n", {"huge.bmp"});
    auto state = [](const ProgramRun& r, const std::string& item) {
        for (const std::string& l : LinesStarting(r, "menu ")) {
            if (l.find("\"" + item + "\"") != std::string::npos) {
                return l.substr(l.rfind(' ') + 1);
            }
        }
        return std::string("missing");
    };
    EXPECT_EQ(state(run, "File>Import..."), "enabled");
    EXPECT_EQ(state(run, "File>Export..."), "grayed");
    EXPECT_EQ(state(run, "Transform>FFT padded"), "grayed");
    EXPECT_EQ(state(odd, "Transform>FFT padded"), "enabled");
    EXPECT_EQ(state(odd, "Transform>FFT"), "grayed");
    EXPECT_EQ(state(odd, "File>Export..."), "enabled");
    EXPECT_EQ(state(even, "Transform>FFT padded"), "grayed");
    EXPECT_EQ(state(even, "Transform>FFT"), "enabled");
    EXPECT_EQ(state(huge, "Transform>FFT padded"), "grayed");  // 32768 is beyond the transform
}

// With the help mode armed (F1 on a grayed item), each new command opens help instead of its
// dialog or its work.
TEST(FFTPadded, NewCommandsPassTheHelpTest) {
    ScratchDir dir;
    WriteGreyBmp(dir / "odd.bmp", 7, 5, Pattern);
    for (const char* item : {"File>Import...", "File>Export...", "Transform>FFT padded"}) {
        SCOPED_TRACE(item);
        // Alt+I opens the Filter popup, whose first item is grayed while a plain picture is
        // active: F1 there arms the help mode.
        const ProgramRun run = RunTarvik(dir,
                                         "key Alt+I\nkey F1\nkey Escape\nkey Escape\nmenu \"" +
                                             std::string(item) + "\"\nwindows\n",
                                         {"odd.bmp"});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(LinesStarting(run, "window \"Help - Tarvik Help Index\"").size(), 1u);
        EXPECT_TRUE(LinesStarting(run, "window \"Complex:").empty());
        EXPECT_TRUE(LinesStarting(run, "window \"File ").empty());
    }
}

// Every new command has its topic in the help file, reached from the index.
TEST(FFTPadded, HelpTopicsOfTheNewCommands) {
    const std::vector<BYTE> bytes = ReadBytes(TARVIK_SOURCE_DIR "/resources/HJELP.HLP");
    const std::string help(bytes.begin(), bytes.end());
    for (const char* topic : {"Import", "Export", "FFT padded"}) {
        EXPECT_NE(help.find(std::string("\n= ") + topic + "\n"), std::string::npos) << topic;
        EXPECT_NE(help.find(std::string("[[") + topic + "]]"), std::string::npos) << topic;
    }
}

}  // namespace
