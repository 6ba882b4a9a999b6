// A 4096 x 4096 picture through the program, as a user would take it: Transform FFT, Transform
// IFFT and Save As give back the picture bit for bit.
#include <gtest/gtest.h>

#include <random>

#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

constexpr int kSide = 4096;

std::string SaveAs(const std::string& path) {
    return "menu \"File>Save as...\"\nset 4095 \"" + path + "\"\npress 1\n";
}

TEST(LargePicture, RoundTripThroughSpectrumAndInverse) {
    ScratchDir dir;
    std::mt19937 random(4096);
    const std::string picture = dir / "large.bmp";
    WriteGreyBmp(picture, kSide, kSide, [&](int, int) { return random() & 0xFF; });
    const std::string script =
        "menu \"Transform>FFT\"\nmenu \"Transform>IFFT\"\n" + SaveAs(dir / "back.bmp");
    const ProgramRun run = RunTarvik(dir, script, {picture});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(LinesStarting(run, "box"), std::vector<std::string>{});
    const bmp::Decoded in = bmp::DecodeFile(ReadBytes(picture));
    const bmp::Decoded out = bmp::DecodeFile(ReadBytes(dir / "back.bmp"));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.rows == in.rows, true) << "the picture did not come back";
    EXPECT_EQ(LinesStarting(run, "progress"), FftThenIfftProgress());
}

}  // namespace
