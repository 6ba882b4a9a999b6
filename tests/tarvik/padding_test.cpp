// Padding any picture into the power-of-two square, and cropping it back: the place, the two
// fills, and the whole road (pad, transform, inverse transform, crop) giving back every grey
// value for sizes that include 1 x n, n x 1 and primes.
#include "tarvik/padding.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tarvik/spectrum.h"

namespace tarvik {
namespace {

class Silent : public Progress {
  public:
    void SetText(const char*) override {}
    bool Step(long) override { return true; }
};

struct Picture {
    int w, h;
    std::uint32_t stride;
    std::vector<std::uint8_t> rows;  // bottom-up
    Picture(int w_, int h_)
        : w(w_), h(h_), stride(std::uint32_t((w_ + 3) & ~3)), rows(std::size_t(stride) * h_) {}
    std::uint8_t& at(int x, int y) { return rows[std::size_t(h - 1 - y) * stride + x]; }
};

Picture Random(int w, int h, unsigned seed) {
    Picture p(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.at(x, y) = std::uint8_t(random());
        }
    }
    return p;
}

Picture Pad(const Picture& p, PadFill fill) {
    const PadPlace place = PlaceInSquare(p.w, p.h);
    Picture square(place.side, place.side);
    PadPicture(p.rows.data(), p.stride, place, fill, square.rows.data(), square.stride);
    return square;
}

TEST(Padding, TheSquareIsTheSmallestPowerOfTwoAndThePictureSitsInItsMiddle) {
    struct Case {
        int w, h, side, left, top;
    } cases[] = {{300, 200, 512, 106, 156}, {1, 1, 2, 0, 0},     {1, 7, 8, 3, 0},
                 {13, 1, 16, 1, 7},         {64, 33, 64, 0, 15}, {2048, 5, 2048, 0, 1021}};
    for (const Case& c : cases) {
        const PadPlace p = PlaceInSquare(c.w, c.h);
        EXPECT_EQ(p.side, c.side) << c.w << "x" << c.h;
        EXPECT_EQ(p.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(p.top, c.top) << c.w << "x" << c.h;
    }
}

TEST(Padding, MeanFillIsTheRoundedMean) {
    Picture p(3, 1);
    p.at(0, 0) = 10, p.at(1, 0) = 11, p.at(2, 0) = 12;  // 11
    Picture q(2, 1);
    q.at(0, 0) = 10, q.at(1, 0) = 11;  // 10.5 rounds up
    EXPECT_EQ(MeanGrey(p.rows.data(), p.stride, 3, 1), 11);
    EXPECT_EQ(MeanGrey(q.rows.data(), q.stride, 2, 1), 11);
    Picture s = Pad(p, PadFill::Mean);  // 4 x 4, the picture in row 1 from column 0
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = y == 1 && x < 3;
            EXPECT_EQ(s.at(x, y), inside ? p.at(x, 0) : 11) << x << "," << y;
        }
    }
}

// A 3 x 2 picture a b c / d e f in its 4 x 4 square (left 0, top 1): the edge pixel repeats
// once, and the reflection goes on past it.
TEST(Padding, MirrorFillReflectsAtTheEdges) {
    Picture p(3, 2);
    const std::uint8_t v[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            p.at(x, y) = v[y][x];
        }
    }
    Picture s = Pad(p, PadFill::Mirror);
    const std::uint8_t expected[4][4] = {{1, 2, 3, 3}, {1, 2, 3, 3}, {4, 5, 6, 6}, {4, 5, 6, 6}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(s.at(x, y), expected[y][x]) << x << "," << y;
        }
    }
    // A picture one pixel wide mirrors into every column.
    Picture line(1, 3);
    line.at(0, 0) = 7, line.at(0, 1) = 8, line.at(0, 2) = 9;
    Picture t = Pad(line, PadFill::Mirror);  // 4 x 4, left 1, top 0
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(t.at(x, 0), 7);
        EXPECT_EQ(t.at(x, 2), 9);
        EXPECT_EQ(t.at(x, 3), 9);
    }
}

// Pad, forward transform, inverse transform, crop: every grey value comes back.
TEST(Padding, PaddedRoundTripGivesThePictureBack) {
    const std::vector<prcomplex> table = [] {
        std::vector<prcomplex> t(256);
        for (int i = 0; i < 256; ++i) {
            t[i] = prcomplex{float(i), 0.0f};
        }
        return t;
    }();
    struct Case {
        int w, h;
    } cases[] = {{1, 1}, {1, 9}, {11, 1}, {7, 5}, {31, 17}, {300, 200}, {129, 2}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        for (PadFill fill : {PadFill::Mean, PadFill::Mirror}) {
            for (bool centred : {false, true}) {
                Picture p = Random(c.w, c.h, seed++);
                Picture s = Pad(p, fill);
                const int n = s.w;
                std::vector<prcomplex> samples(std::size_t(n) * n), a(n), b(n);
                Silent quiet;
                ASSERT_TRUE(ConvertBMPToComplexRows(s.rows.data(), s.stride, table.data(),
                                                    samples.data(), n, n, centred, quiet));
                ASSERT_EQ(Transform2D(samples.data(), n, n, a.data(), b.data(), quiet),
                          TransformResult::Done);
                ASSERT_TRUE(ConjugateRows(samples.data(), n, n, quiet));
                ASSERT_EQ(Transform2D(samples.data(), n, n, a.data(), b.data(), quiet),
                          TransformResult::Done);
                Picture back(n, n);
                ASSERT_TRUE(ConvertComplexToBMPRows(samples.data(), back.rows.data(), back.stride,
                                                    n, n, centred, quiet));
                Picture cropped(c.w, c.h);
                CropPicture(back.rows.data(), back.stride, PlaceInSquare(c.w, c.h),
                            cropped.rows.data(), cropped.stride);
                for (int y = 0; y < c.h; ++y) {
                    for (int x = 0; x < c.w; ++x) {
                        ASSERT_EQ(cropped.at(x, y), p.at(x, y))
                            << c.w << "x" << c.h << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
