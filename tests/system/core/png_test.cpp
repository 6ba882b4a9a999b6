// PNG output: a round trip through a file, a screen area, and the failures.
#include "system/core/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "system/core/screen.h"

namespace {

// Writes small pictures to PNG files, reads them back and compares the size and every pixel. The
// writer takes a stride counted in pixels, while the reader returns rows packed without gaps.
// Failures come back as a false result. The helper puts a name into the test directory, so each
// test needs a file name of its own and removes what it wrote.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + name;
}

TEST(PngTest, WritesAndReadsBackEveryPixelHonouringTheStride) {
    // 3 x 2 pixels in rows of 4 (the fourth column must not be written).
    const std::uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xABCDEF,
                                    0x123456, 0xFFFFFF, 0x000000, 0xABCDEF};
    std::string path = TempPath("png_roundtrip.png");
    std::string error;
    // Width 3, height 2, stride 4: the second row starts at index 4, with 0x123456. A 0xABCDEF in
    // the result would mean the stride was taken for the width.
    ASSERT_TRUE(sys::WritePng(path, pixels, 3, 2, 4, &error)) << error;
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(sys::ReadPng(path, &back, &w, &h, &error)) << error;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF,
                                                0x000000}));
    std::remove(path.c_str());
}

TEST(PngTest, ScreenAreaIsClippedToTheScreen) {
    sys::CreateScreen(100, 80);
    sys::TheScreen().set(99, 79, 0x102030);
    sys::TheScreen().set(98, 78, 0x405060);
    std::string path = TempPath("png_screen.png");
    std::string error;
    // On a 100 x 80 screen this area is cut to columns 98 and 99 and rows 78 and 79. The two
    // pixels not set above are expected to be 0.
    ASSERT_TRUE(sys::WriteScreenPng(path, RECT{98, 78, 140, 120}, &error)) << error;
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(sys::ReadPng(path, &back, &w, &h, &error)) << error;
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, (std::vector<std::uint32_t>{0x405060, 0, 0, 0x102030}));
    // Column 100 is the first one past the right edge, so clipping leaves nothing to write.
    EXPECT_FALSE(sys::WriteScreenPng(path, RECT{100, 0, 120, 10}, &error));
    std::remove(path.c_str());
}

TEST(PngTest, FailuresAreReportedNotThrown) {
    const std::uint32_t pixel = 0;
    std::string error;
    EXPECT_FALSE(sys::WritePng("/nonexistent-dir/x.png", &pixel, 1, 1, 1, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    std::string notPng = TempPath("png_not.png");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(notPng) << "this is not a picture";
    std::vector<std::uint32_t> back;
    int w = 0, h = 0;
    // Without this, the text left by the failed write above would satisfy the check that the
    // failed read gives one.
    error.clear();
    EXPECT_FALSE(sys::ReadPng(notPng, &back, &w, &h, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(sys::ReadPng(TempPath("png_missing.png"), &back, &w, &h, &error));
    std::remove(notPng.c_str());
}

}  // namespace
