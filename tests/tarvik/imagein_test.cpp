// File Import's decoders: every kind of file in import_cases.py (written by python3-pil,
// ImageMagick and by hand) comes in with exactly the grey values the rule gives; damaged,
// absurd and unknown files are refused with their reason.
#include "tarvik/imagein.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tarvik/bmpimport.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

// 13 is awkward on purpose for the row code: at 1, 2 or 4 bits a row ends inside a byte, and BMP
// rows need padding, from 13 to 16 bytes at 8 bits and from 39 to 40 at 24 bits.
constexpr long kCaseWidth = 13;
constexpr long kCaseHeight = 6;

// False when the interpreter cannot be run or the script exits with an error. The directory is
// quoted for the shell, so a path with spaces stays one argument.
bool Generate(const ScratchDir& dir) {
    const std::string command = std::string(kPython) +
                                " " TARVIK_SOURCE_DIR "/tests/tarvik/import_cases.py '" +
                                dir.path() + "' >/dev/null";
    return access(kPython, X_OK) == 0 && std::system(command.c_str()) == 0;
}

// Only the bytes are passed on, so the decoder has to recognise the kind from the contents and not
// from the file name.
image::Imported DecodeFileAt(const std::string& path) {
    const std::vector<BYTE> bytes = ReadBytes(path);
    return image::DecodeImage(bytes);
}

// The files are generated once for the whole suite, as that runs outside programs. The tests share
// the directory and only read from it; damage is done to copies in memory.
class ImportCases : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new ScratchDir;
        generated_ = Generate(*dir_);
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        if (!generated_) {
            GTEST_SKIP() << "python3-pil or ImageMagick missing";
        }
    }
    static inline ScratchDir* dir_ = nullptr;
    static inline bool generated_ = false;
};

TEST_F(ImportCases, EveryCaseGivesTheExpectedGreyValues) {
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_->path())) {
        const std::string expectedPath = entry.path().string();
        if (entry.path().extension() != ".grey") {
            continue;
        }
        // Drops the five characters of ".grey": bmp_4bit.bmp.grey holds the expected values for
        // bmp_4bit.bmp.
        const std::string picture = expectedPath.substr(0, expectedPath.size() - 5);
        const std::string name = std::filesystem::path(picture).filename().string();
        const std::vector<BYTE> expected = ReadBytes(expectedPath);
        const image::Imported got = DecodeFileAt(picture);
        ASSERT_EQ(got.error, "") << name;
        EXPECT_EQ(got.picture.width, kCaseWidth) << name;
        EXPECT_EQ(got.picture.height, kCaseHeight) << name;
        EXPECT_EQ(got.picture.pixels, expected) << name;
        ++cases;
    }
    // Guards against a directory with few or no cases, where the loop would pass without comparing
    // much.
    EXPECT_GE(cases, 45);
}

// The hand-made and ImageMagick BMP files are of the kinds their names say.
TEST_F(ImportCases, TheBmpCasesCoverEveryHeaderAndDepth) {
    struct Kind {
        const char* name;
        DWORD headerSize;
        WORD bits;
        DWORD compression;
    } kinds[] = {
        {"bmp_os2_24bit.bmp", 12, 24, 0},
        {"bmp_2bit_core.bmp", 12, 2, 0},
        {"bmp_pil_1bit.bmp", 40, 1, 0},
        {"bmp_4bit.bmp", 40, 4, 0},
        {"bmp_rle4.bmp", 40, 4, 2},
        {"bmp_rle8.bmp", 40, 8, 1},
        {"bmp_16bit_565.bmp", 40, 16, 3},
        {"bmp_v2_32bit.bmp", 52, 32, 3},
        {"bmp_v3_32bit_alpha.bmp", 56, 32, 3},
        {"bmp_os2v2_8bit.bmp", 64, 8, 0},
        {"bmp_v4_32bit_topdown.bmp", 108, 32, 3},
        {"bmp_v5_24bit.bmp", 124, 24, 0},
    };
    for (const Kind& k : kinds) {
        const std::vector<BYTE> f = ReadBytes(*dir_ / k.name);
        // The furthest field read below is the compression, bytes 30 to 33.
        ASSERT_GE(f.size(), 34u) << k.name;
        DWORD size;
        // The bitmap header follows the 14-byte file header and begins with its own size, which
        // tells the kinds apart.
        std::memcpy(&size, f.data() + 14, 4);
        EXPECT_EQ(size, k.headerSize) << k.name;
        // The 12-byte header stores width and height in 16 bits each, so its bit count is at 14 +
        // 10; the larger headers use 32 bits, which moves it to 14 + 14.
        const std::size_t bitsAt = size == 12 ? 24 : 28;
        EXPECT_EQ(WORD(f[bitsAt] | f[bitsAt + 1] << 8), k.bits) << k.name;
        // The 12-byte header has no compression field; byte 30 would belong to the colour table or
        // the pixels. In the others the low byte is enough, as the expected values are at most 3.
        if (size != 12) {
            EXPECT_EQ(DWORD(f[30]), k.compression) << k.name;
        }
    }
}

TEST_F(ImportCases, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* source;
        std::size_t keep;  // bytes kept; 0 keeps all and spoils the byte at spoil
        std::size_t spoil;
        const char* reason;
    } cases[] = {
        {"png_rgb.png", 60, 0, "Damaged PNG file"},
        {"png_l8.png", 0, 20, "Damaged PNG file"},  // IHDR's CRC no longer fits
        {"jpeg_rgb.jpg", 300, 0, "Damaged JPEG file"},
        {"jpeg_grey.jpg", 2, 0, "Not a picture file"},
        {"tiff_l8_lzw.tif", 12, 0, "Damaged TIFF file"},
        {"tiff_rgb_deflate.tif", 0, 4, "Damaged TIFF file"},  // the first directory's offset
        {"pnm_p5.pgm", 40, 0, "Damaged PGM/PPM file"},
        {"pnm_p2.pgm", 30, 0, "Damaged PGM/PPM file"},
        {"bmp_pil_24bit.bmp", 100, 0, "Damaged BMP file (the pixel data ends early)"},
        {"bmp_v5_24bit.bmp", 40, 0, "Damaged BMP file (the headers are missing)"},
        {"bmp_4bit.bmp", 0, 14, "BMP header kind not supported"},
        {"bmp_rle8.bmp", 0, 28, "BMP kind not supported"},  // bit count spoiled
    };
    for (const Case& c : cases) {
        std::vector<BYTE> f = ReadBytes(*dir_ / c.source);
        if (c.keep != 0) {
            f.resize(c.keep);
        } else {
            // XOR with a nonzero value is sure to change the byte. A header size of 40 becomes 114
            // and a bit count of 8 becomes 82, neither of which is a BMP kind.
            f[c.spoil] ^= 0x5A;
        }
        const image::Imported got = image::DecodeImage(f);
        // rfind from position 0 tests for a prefix, so the message may go on with details after
        // the reason.
        EXPECT_EQ(got.error.rfind(c.reason, 0), 0u) << c.source << ": " << got.error;
        // A refused file must not hand over the rows decoded before the damage was met.
        EXPECT_TRUE(got.picture.pixels.empty()) << c.source;
    }
}

// Sizes from a header are checked before anything is allocated from them.
TEST(Import, AbsurdSizesAreRefused) {
    // The 14-byte file header and a 40-byte info header, then 16 bytes of pixels. Width is at 18
    // and height at 22; the height is signed, with negative meaning top-down, and INT32_MIN is the
    // one value whose magnitude does not fit in 32 signed bits.
    auto bmpOf = [](LONG w, LONG h) {
        std::vector<BYTE> f(54 + 16, 0);
        f[0] = 'B', f[1] = 'M', f[14] = 40, f[28] = 24;
        std::memcpy(&f[18], &w, 4);
        std::memcpy(&f[22], &h, 4);
        return f;
    };
    const std::string bigPgm = "P5 100000 2 255\n";
    // 900 million pixels, although neither side is as long as the 100000 above.
    const std::string manyPixels = "P5 30000 30000 255\n";
    const std::vector<std::vector<BYTE>> files = {
        bmpOf(100000, 2),
        bmpOf(0, 2),
        bmpOf(2, INT32_MIN),
        bmpOf(30000, 30000),
        std::vector<BYTE>(bigPgm.begin(), bigPgm.end()),
        std::vector<BYTE>(manyPixels.begin(), manyPixels.end())};
    for (const auto& f : files) {
        const image::Imported got = image::DecodeImage(f);
        EXPECT_TRUE(got.error.rfind("Picture size not supported", 0) == 0 ||
                    got.error.rfind("Picture too large", 0) == 0)
            << got.error;
    }
}

TEST(Import, UnknownAndEmptyFilesAreNotPictures) {
    // Nothing at all, a real picture format that is not among those imported, and a PNM-like start
    // with an unknown digit.
    for (const std::string& text : {std::string(), std::string("GIF89a...."), std::string("P9")}) {
        const std::vector<BYTE> f(text.begin(), text.end());
        EXPECT_EQ(image::DecodeImage(f).error.rfind("Not a picture file", 0), 0u) << text;
    }
}

// The rule's fixed points: pure primaries, full-scale 16-bit samples, alpha at both ends.
TEST(Import, TheGreyRule) {
    // Each primary loses its fraction, so the three add up to 254; the equal mix of 200 below must
    // still give exactly 200, so grey pictures pass unchanged.
    EXPECT_EQ(image::Luma(255, 0, 0), 54u);
    EXPECT_EQ(image::Luma(0, 255, 0), 182u);
    EXPECT_EQ(image::Luma(0, 0, 255), 18u);
    EXPECT_EQ(image::Luma(200, 200, 200), 200u);
    EXPECT_EQ(image::ScaleTo8(65535, 65535), 255);
    EXPECT_EQ(image::ScaleTo8(32768, 65535), 128);  // 127.502 rounds up
    EXPECT_EQ(image::ScaleTo8(32767, 65535), 127);  // 127.498 rounds down
    // Alpha 0 leaves black, whatever the colour, and full alpha leaves the value as it is.
    EXPECT_EQ(image::Composite(200, 0, 255), 0u);
    EXPECT_EQ(image::Composite(200, 255, 255), 200u);
}

// RLE4 data that runs past the row or the picture, or ends in the middle of a code, stays in
// bounds; what it leaves out is index 0.
TEST(Import, Rle4StaysInBounds) {
    bmp::PixelLayout layout;
    layout.width = 3;
    layout.height = 2;
    // Output is one byte per pixel, so three pixels take a row of four bytes and the two rows take
    // eight.
    layout.stride = bmp::RowStride(3);
    layout.imageSize = layout.stride * 2;
    // Step by step: a run of 7 alternating 1 and 2, of which three fit; end of row; 5 literal
    // pixels 3 4 5 6 7, of which three fit, with a padding byte; a jump 9 right and 9 up, out of
    // the picture; then a literal of 3 whose data is not there.
    const BYTE data[] = {7, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 9, 9, 0, 3};
    std::vector<BYTE> out(layout.imageSize, 0xEE);
    std::fill(out.begin(), out.end(), 0);
    bmp::DecodeRle4(data, layout, out.data());
    // Two rows of three indices, each followed by its padding byte.
    const std::vector<BYTE> expected = {1, 2, 1, 0, 3, 4, 5, 0};
    EXPECT_EQ(out, expected);
}

}  // namespace
