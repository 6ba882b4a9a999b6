// Pictures written by other programs open with the same pixels, and what Tarvik writes reads
// back in those programs with the same pixels: Debian's python3-pil and ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

constexpr int kWidth = 9;
constexpr int kHeight = 4;
constexpr const char* kConvert = "/usr/bin/convert";

// The grey picture every writer makes: 36 levels, row by row from the top left.
BYTE Grey(int x, int y) {
    return BYTE((y * kWidth + x) * 7);
}

std::vector<BYTE> GreyBytes() {
    std::vector<BYTE> out;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            out.push_back(Grey(x, y));
        }
    }
    return out;
}

// Runs a shell command, its messages thrown away (its output too unless it redirects it).
bool Succeeds(const std::string& command, bool keepOutput = false) {
    return std::system((command + (keepOutput ? " 2>/dev/null" : " >/dev/null 2>&1")).c_str()) == 0;
}

bool HavePil() {
    return access(kPython, X_OK) == 0 && Succeeds(std::string(kPython) + " -c 'import PIL'");
}

bool HaveImageMagick() {
    return access(kConvert, X_OK) == 0 && Succeeds(std::string(kConvert) + " -version");
}

std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

// Writes the grey picture with PIL as an 8-bit grey BMP (a full grey colour table).
bool WriteWithPil(const std::string& path) {
    const std::string program =
        "from PIL import Image; im = Image.new('L', (9, 4)); "
        "im.putdata([i * 7 for i in range(36)]); im.save(" +
        Quote(path) + ")";
    return Succeeds(std::string(kPython) + " -c \"" + program + "\"");
}

// Reads a picture with PIL as grey bytes, row by row from the top left.
std::vector<BYTE> ReadWithPil(const std::string& path) {
    const std::string program =
        "import sys; from PIL import Image; sys.stdout.buffer.write("
        "bytes(Image.open(" +
        Quote(path) + ").convert('L').getdata()))";
    const std::string raw = path + ".raw";
    Succeeds(std::string(kPython) + " -c \"" + program + "\" > " + Quote(raw), true);
    return ReadBytes(raw);
}

// ImageMagick writes a palette picture with as many table entries as it has colours (36),
// run-length encoded unless told otherwise.
bool WriteWithImageMagick(const ScratchDir& dir, const std::string& path, bool rle) {
    WriteBytes(dir / "grey.raw", GreyBytes());
    return Succeeds(std::string(kConvert) + " -size 9x4 -depth 8 gray:" + Quote(dir / "grey.raw") +
                    " -type Palette -compress " + (rle ? "RLE" : "None") + " BMP3:" + Quote(path));
}

std::vector<BYTE> ReadWithImageMagick(const std::string& path) {
    Succeeds(std::string(kConvert) + " " + Quote(path) + " -depth 8 gray:" + Quote(path + ".raw"));
    return ReadBytes(path + ".raw");
}

// Opens in.bmp, checks a few pixels on the screen and saves the picture as out.bmp. (The
// window shows all but the bottom row of a picture that fits.)
void OpenCheckAndSave(const ScratchDir& dir) {
    const std::pair<int, int> points[] = {{0, 0}, {8, 0}, {0, 2}, {8, 2}, {4, 1}};
    std::string script;
    for (auto [x, y] : points) {
        script += "pixel " + std::to_string(x) + " " + std::to_string(y) + " in \"Bmp: \"\n";
    }
    script += "menu \"File>Save as...\"\nset 4095 out.bmp\npress 1\n";
    const ProgramRun run = RunTarvik(dir, script, {"in.bmp"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(LinesStarting(run, "box ").empty());
    std::vector<std::string> expected;
    for (auto [x, y] : points) {
        char line[32];
        std::snprintf(line, sizeof line, "pixel #%02X%02X%02X", Grey(x, y), Grey(x, y), Grey(x, y));
        expected.push_back(line);
    }
    EXPECT_EQ(LinesStarting(run, "pixel "), expected);
}

TEST(Interop, PilPictureOpensAndTarvikFileReadsBackInPil) {
    if (!HavePil()) {
        GTEST_SKIP() << "python3-pil is not installed";
    }
    ScratchDir dir;
    ASSERT_TRUE(WriteWithPil(dir / "in.bmp"));
    OpenCheckAndSave(dir);
    EXPECT_EQ(ReadWithPil(dir / "out.bmp"), GreyBytes());
}

TEST(Interop, ImageMagickPicturesOpenAndTarvikFilesReadBack) {
    if (!HaveImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    for (bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "run-length encoded" : "plain");
        ScratchDir dir;
        ASSERT_TRUE(WriteWithImageMagick(dir, dir / "in.bmp", rle));
        OpenCheckAndSave(dir);
        EXPECT_EQ(ReadWithImageMagick(dir / "out.bmp"), GreyBytes());
    }
}

}  // namespace
