// File Export's encoders: the grey PNG reads back with the same values in PIL and in our own
// decoder, from rows in either order; the .npy file loads in numpy as complex64 of the shape
// and values written.
#include "tarvik/imageout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tarvik/imagein.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

// What a Python program prints.
std::string PythonOutput(const ScratchDir& dir, const std::string& program) {
    RunPython(dir, program, dir / "out.txt");
    const std::vector<BYTE> bytes = ReadBytes(dir / "out.txt");
    return std::string(bytes.begin(), bytes.end());
}

TEST(Export, GreyPngReadsBackWithTheSameValues) {
    const long w = 7, h = 3;
    const std::size_t stride = 8;
    std::vector<BYTE> rows(stride * h);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = BYTE(i * 11 + 3);
    }
    for (bool bottomUp : {false, true}) {
        const std::vector<BYTE> png = image::EncodeGreyPng(rows.data(), stride, w, h, bottomUp);
        const image::Imported back = image::DecodePng(png);
        ASSERT_EQ(back.error, "");
        ASSERT_EQ(back.picture.width, w);
        ASSERT_EQ(back.picture.height, h);
        for (long y = 0; y < h; ++y) {
            for (long x = 0; x < w; ++x) {
                const long stored = bottomUp ? h - 1 - y : y;
                EXPECT_EQ(back.picture.at(x, y), rows[std::size_t(stored) * stride + x]);
            }
        }
    }
    if (!HavePython("PIL")) {
        GTEST_SKIP() << "python3-pil missing";
    }
    ScratchDir dir;
    WriteBytes(dir / "a.png", image::EncodeGreyPng(rows.data(), stride, w, h, false));
    const std::string out =
        PythonOutput(dir, "from PIL import Image\nim = Image.open('" + (dir / "a.png") +
                              "')\nprint(im.mode, im.size, list(im.getdata()))\n");
    std::string expected = "L (7, 3) [";
    for (long y = 0; y < h; ++y) {
        for (long x = 0; x < w; ++x) {
            expected += std::to_string(rows[std::size_t(y) * stride + x]) +
                        (y == h - 1 && x == w - 1 ? "]\n" : ", ");
        }
    }
    EXPECT_EQ(out, expected);
}

TEST(Export, NpyLoadsAsComplex64InNumpy) {
    if (!HavePython("numpy")) {
        GTEST_SKIP() << "python3-numpy missing";
    }
    ScratchDir dir;
    // 2 rows of 3: element (r, c) = (r * 3 + c) + i * (-0.5 * c), one value not exact in decimal.
    std::vector<float> values;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            values.push_back(float(r * 3 + c) + (r == 1 && c == 2 ? 0.1f : 0.0f));
            values.push_back(-0.5f * float(c));
        }
    }
    WriteBytes(dir / "a.npy", image::EncodeNpyComplex64(values, 3, 2));
    const std::string out =
        PythonOutput(dir, "import numpy as np\na = np.load('" + (dir / "a.npy") +
                              "')\nprint(a.dtype, a.shape, a[0, 1], a[1, 0], "
                              "a[1, 2] == np.complex64(5.1 + -1j))\n");
    EXPECT_EQ(out, "complex64 (2, 3) (1-0.5j) (3-0j) True\n");  // -0.5 * 0 is -0
    // The header is padded so that the data starts on a multiple of 64 bytes.
    const std::vector<BYTE> file = ReadBytes(dir / "a.npy");
    EXPECT_EQ((file.size() - values.size() * 4) % 64, 0u);
}

}  // namespace
