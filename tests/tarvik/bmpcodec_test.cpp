#include "tarvik/bmpcodec.h"
#include "system/core/bmptypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A file in memory: an 8-bit header of the given size, a table of `entries` grey entries
// (entry i = (i, i, i)), and the pixel bytes, with bfOffBits pointing right after the table.
std::vector<BYTE> MakeFile(LONG width, LONG height, std::vector<BYTE> pixels, DWORD entries = 256,
                           DWORD compression = BI_RGB, WORD bits = 8) {
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = entries == 256 ? 0 : entries;
    BITMAPFILEHEADER f;
    f.bfType = 0x4D42;
    f.bfOffBits = 14 + 40 + 4 * entries;
    f.bfSize = f.bfOffBits + static_cast<DWORD>(pixels.size());
    std::vector<BYTE> file(f.bfOffBits);
    std::memcpy(file.data(), &f, 14);
    std::memcpy(file.data() + 14, &h, 40);
    for (DWORD i = 0; i < entries; ++i) {
        BYTE* e = file.data() + 54 + 4 * i;
        e[0] = e[1] = e[2] = static_cast<BYTE>(i);
    }
    file.resize(f.bfOffBits + pixels.size());
    std::copy(pixels.begin(), pixels.end(), file.begin() + f.bfOffBits);
    return file;
}

TEST(BmpCodec, ThreeByTwoRoundTripCarriesThePaddingBytes) {
    const std::vector<BYTE> rows = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB};
    bmp::Decoded d = bmp::DecodeFile(MakeFile(3, 2, rows));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.info.bmiHeader.biSizeImage, 8u);
    EXPECT_EQ(d.rows, rows);
    const std::vector<BYTE> file = bmp::EncodeFile(d.info, d.rows.data());
    ASSERT_EQ(file.size(), 1086u);
    BITMAPFILEHEADER f;
    std::memcpy(&f, file.data(), 14);
    EXPECT_EQ(WORD{f.bfType}, 0x4D42);
    EXPECT_EQ(DWORD{f.bfSize}, 1086u);
    EXPECT_EQ(DWORD{f.bfOffBits}, 1078u);
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 1078, file.end()), rows);
    EXPECT_EQ(std::memcmp(file.data() + 14, &d.info, 1064), 0);
}

TEST(BmpCodec, RefusesAbsurdSizes) {
    const LONG cases[][2] = {{0, 1},
                             {-1, 1},
                             {32768, 1},
                             {1, 0},
                             {1, 32768},
                             {1, -32768},
                             {1, std::numeric_limits<LONG>::min()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " x " << c[1]);
        EXPECT_NE(bmp::DecodeFile(MakeFile(c[0], c[1], {})).error, "");
    }
    EXPECT_EQ(bmp::DecodeFile(MakeFile(32767, 1, {})).error, "");
}

TEST(BmpCodec, RefusesOtherFormatsWithTheirReasons) {
    EXPECT_EQ(bmp::DecodeFile(MakeFile(2, 2, {}, 256, BI_RGB, 24)).error,
              "Only 8 bits pr. pixel DIB format supported");
    EXPECT_EQ(bmp::DecodeFile(MakeFile(2, 2, {}, 256, BI_RLE4)).error,
              "Compressed bitmap format not supported");
    std::vector<BYTE> os2 = MakeFile(2, 2, {});
    os2[14] = 12;  // a 12-byte header
    EXPECT_EQ(bmp::DecodeFile(os2).error, "Not a Windows 3.0 bitmap file");
    EXPECT_EQ(bmp::DecodeFile(std::vector<BYTE>(20, 0)).error, "Not a Windows 3.0 bitmap file");
}

TEST(BmpCodec, ShortColourTableIsReadAsItStandsAndPaddedWithBlack) {
    const std::vector<BYTE> rows = {7, 8, 9, 10};
    bmp::Decoded d = bmp::DecodeFile(MakeFile(4, 1, rows, 16));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.rows, rows);  // the pixels, not colour-table bytes
    EXPECT_EQ(d.info.bmiColors[15].rgbRed, 15);
    EXPECT_EQ(d.info.bmiColors[16].rgbRed, 0);
    EXPECT_EQ(d.info.bmiColors[200].rgbGreen, 0);
    EXPECT_EQ(d.info.bmiHeader.biClrUsed, 0u);  // the table now holds all 256 entries
}

// A file that ends before its header or its colour table does is refused, as File Open
// refuses it; one that ends in its rows is not.
TEST(BmpCodec, FileEndingInItsHeadersIsAReadError) {
    const std::vector<BYTE> whole = MakeFile(4, 1, {7, 8, 9, 10}, 16);
    const std::size_t tableEnd = 14 + 40 + 4 * 16;
    for (std::size_t size : {std::size_t(30), std::size_t(53), tableEnd - 1}) {
        SCOPED_TRACE(size);
        const std::vector<BYTE> cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_EQ(bmp::DecodeFile(cut).error, "Error reading file");
    }
    const std::vector<BYTE> rowsCut(whole.begin(), whole.begin() + std::ptrdiff_t(tableEnd + 1));
    bmp::Decoded d = bmp::DecodeFile(rowsCut);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.rows, (std::vector<BYTE>{7, 0, 0, 0}));
}

TEST(BmpCodec, TopDownRowsBecomeBottomUp) {
    // Two rows of stride 4, top row first in the file.
    bmp::Decoded d = bmp::DecodeFile(MakeFile(2, -2, {1, 2, 0, 0, 3, 4, 0, 0}));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.info.bmiHeader.biHeight, 2);
    EXPECT_EQ(d.rows, (std::vector<BYTE>{3, 4, 0, 0, 1, 2, 0, 0}));
}

TEST(BmpCodec, ShortPixelDataLeavesTheTopRowsZero) {
    bmp::Decoded d = bmp::DecodeFile(MakeFile(4, 3, {1, 2, 3, 4, 5}));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.rows, (std::vector<BYTE>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BmpCodec, DecodesRunLengthEncodedRows) {
    // Bottom row: a run of three 5s, then absolute 7 8 9 (padded); end of line.
    // Next row: delta right by 1 and up by 1, a run of one 6; end of bitmap.
    const std::vector<BYTE> rle = {3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 1, 1, 1, 6, 0, 1};
    bmp::Decoded d = bmp::DecodeFile(MakeFile(6, 3, rle, 256, BI_RLE8));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.info.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(d.info.bmiHeader.biSizeImage, 24u);
    const std::vector<BYTE> expected = {5, 5, 5, 7, 8, 9, 0, 0,   // row 0 (bottom)
                                        0, 0, 0, 0, 0, 0, 0, 0,   // row 1
                                        0, 6, 0, 0, 0, 0, 0, 0};  // row 2 (top)
    EXPECT_EQ(d.rows, expected);
}

TEST(BmpCodec, DamagedRunLengthDataStaysInBounds) {
    // Runs past the row end, deltas past the picture and a truncated absolute run.
    const std::vector<BYTE> rle = {255, 1, 0, 2, 200, 200, 5, 2, 0, 9, 1};
    bmp::Decoded d = bmp::DecodeFile(MakeFile(2, 2, rle, 256, BI_RLE8));
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.rows, (std::vector<BYTE>{1, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

// A file whose rows would take more than 64 MiB and more than 128 times the pixel data it has
// is damaged, not short: refused. Below either bound a short file still opens with zero rows.
TEST(BmpCodec, ClaimsFarBeyondThePixelDataAreRefused) {
    constexpr DWORD kBytesOf8192x8193 = 8192u * 8193u;  // just above 64 MiB
    struct Case {
        LONG width, height;
        DWORD held;
        DWORD compression;
        bool refused;
    };
    const Case cases[] = {
        {32767, 32767, 0, BI_RGB, true},
        {8192, 8193, kBytesOf8192x8193 / 128 - 1, BI_RGB, true},
        {8192, 8193, kBytesOf8192x8193 / 128 + 1, BI_RGB, false},
        {8192, 8192, 0, BI_RGB, false},  // exactly 64 MiB
        {8192, 8193, 100, BI_RLE8, true},
        {16, 16, 0, BI_RGB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " from " << c.held);
        const bmp::Decoded d = bmp::DecodeFile(
            MakeFile(c.width, c.height, std::vector<BYTE>(c.held, 0), 256, c.compression));
        EXPECT_EQ(d.error, c.refused ? bmp::kClaimRefusal : "");
        EXPECT_EQ(d.rows.size(), c.refused ? 0u : bmp::RowStride(c.width) * DWORD(c.height));
    }
}

// What a picture carries once read says what its pixels are: more than 256 colours claimed
// become 0 (all 256 entries are there), and the file it is saved as reads back the same.
TEST(BmpCodec, HeaderOfADecodedPictureDescribesItsPixels) {
    for (DWORD clrUsed : {256u, 300u, 305402420u}) {
        SCOPED_TRACE(clrUsed);
        std::vector<BYTE> file = MakeFile(4, 1, {7, 8, 9, 10});
        std::memcpy(file.data() + 14 + 32, &clrUsed, sizeof clrUsed);  // biClrUsed
        const bmp::Decoded d = bmp::DecodeFile(file);
        ASSERT_EQ(d.error, "");
        EXPECT_EQ(d.info.bmiHeader.biClrUsed, clrUsed == 256 ? 256u : 0u);
        const bmp::Decoded again = bmp::DecodeFile(bmp::EncodeFile(d.info, d.rows.data()));
        ASSERT_EQ(again.error, "");
        EXPECT_EQ(std::memcmp(&again.info, &d.info, sizeof d.info), 0);
        EXPECT_EQ(again.rows, d.rows);
    }
}

}  // namespace
