/*
 * Checks the spectrum kernels on small pictures whose results can be worked out by hand, and on
 * random ones for the round trip. Forward turns a picture's rows into complex samples and
 * transforms them in place; Inverse conjugates a spectrum, runs the same transform and converts
 * the result back to grey rows. Later tests feed samples straight to the amplitude, progress and
 * filter functions, without a picture. A Recorder goes into each row-wise call and keeps the
 * percentages and texts reported, and one built with a number makes the transform cancel.
 */
#include "tarvik/spectrum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel_fixture.h"

namespace tarvik {
namespace {

// Entry i is i + 0i, so grey values enter the transform unscaled and the expected sums below can
// be computed from the greys directly.
std::vector<prcomplex> ByteTable() {
    std::vector<prcomplex> t(256);
    for (int i = 0; i < 256; ++i) {
        t[i] = prcomplex{float(i), 0.0f};
    }
    return t;
}

std::vector<prcomplex> Forward(Picture& p, bool centred) {
    std::vector<prcomplex> samples(std::size_t(p.w) * p.h), a(p.w), b(p.w);
    Recorder r;
    // The table is a temporary that lives until the end of this full expression, so its pointer is
    // valid for this call but must not be kept.
    EXPECT_TRUE(ConvertBMPToComplexRows(p.rows.data(), p.stride, ByteTable().data(), samples.data(),
                                        p.w, p.h, centred, r));
    EXPECT_EQ(Transform2D(samples.data(), p.w, p.h, a.data(), b.data(), r), TransformResult::Done);
    return samples;
}

// Takes the samples by value because both steps overwrite them, so the caller's spectrum survives.
// There is no separate inverse kernel: conjugating first makes the forward transform act as the
// inverse. Only square pictures fit, since w serves as both width and height.
Picture Inverse(std::vector<prcomplex> samples, int w, bool centred) {
    Picture out(w, w);
    std::vector<prcomplex> a(w), b(w);
    Recorder r;
    EXPECT_TRUE(ConjugateRows(samples.data(), w, w, r));
    EXPECT_EQ(Transform2D(samples.data(), w, w, a.data(), b.data(), r), TransformResult::Done);
    EXPECT_TRUE(
        ConvertComplexToBMPRows(samples.data(), out.rows.data(), out.stride, w, w, centred, r));
    return out;
}

prcomplex At(const std::vector<prcomplex>& s, int x, int y, int w) {
    return s[SampleIndex(x, y, w, w)];
}

// The transform multiplies the plain sum by the side: 2 * (10 + 20 + 30 + 40) = 200 at the origin,
// 2 * (10 - 20 + 30 - 40) = -40 beside it and 2 * (10 + 20 - 30 - 40) = -80 below. Centring moves
// the origin to (1, 1), which swaps the samples diagonally.
TEST(Spectrum, TwoByTwoForwardPlainAndCentred) {
    Picture p(2, 2);
    p.at(0, 0) = 10, p.at(1, 0) = 20, p.at(0, 1) = 30, p.at(1, 1) = 40;
    struct Case {
        bool centred;
        float expected[4];  // real parts, top row then bottom row
    } cases[] = {{false, {200, -40, -80, 0}}, {true, {0, -80, -40, 200}}};
    for (const Case& c : cases) {
        std::vector<prcomplex> s = Forward(p, c.centred);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(At(s, i % 2, i / 2, 2).real, c.expected[i]) << c.centred << " sample " << i;
            EXPECT_EQ(At(s, i % 2, i / 2, 2).imag, 0.0f);
        }
    }
}

// The second transform gains the same factor again, so the raw value for the first pixel is 2 *
// (200 - 40 - 80 + 0) = 160, which is 2^4 * 10. The conversion to grey has to take out that fourth
// power of the side.
TEST(Spectrum, TwoByTwoInverseGivesTheGreyValues) {
    std::vector<prcomplex> s(4);
    s[SampleIndex(0, 0, 2, 2)] = {200, 0};
    s[SampleIndex(1, 0, 2, 2)] = {-40, 0};
    s[SampleIndex(0, 1, 2, 2)] = {-80, 0};
    s[SampleIndex(1, 1, 2, 2)] = {0, 0};
    Picture p = Inverse(s, 2, false);
    EXPECT_EQ(p.at(0, 0), 10);
    EXPECT_EQ(p.at(1, 0), 20);
    EXPECT_EQ(p.at(0, 1), 30);
    EXPECT_EQ(p.at(1, 1), 40);
}

TEST(Spectrum, ConstantPictureGivesWCubedTimesGreyAtTheOrigin) {
    Picture p(8, 8);
    for (BYTE& b : p.rows) {
        b = 3;
    }
    std::vector<prcomplex> s = Forward(p, false);
    // The sum over 64 pixels of grey 3 is 192, and the side multiplies it by 8, giving 1536.
    EXPECT_EQ(At(s, 0, 0, 8).real, 8.0f * 8 * 8 * 3);
    EXPECT_NEAR(At(s, 3, 5, 8).real, 0.0f, 1e-3);
}

TEST(Spectrum, RoundTripIsExactForRandomPictures) {
    // The fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int w : {2, 16, 256}) {
        for (bool centred : {false, true}) {
            Picture p(w, w);
            for (int y = 0; y < w; ++y) {
                for (int x = 0; x < w; ++x) {
                    p.at(x, y) = BYTE(rng() & 0xFF);
                }
            }
            Picture back = Inverse(Forward(p, centred), w, centred);
            EXPECT_EQ(back.rows, p.rows) << "side " << w << " centred " << centred;
        }
    }
}

TEST(Spectrum, InverseRoundingAndWrap) {
    const struct {
        float q;
        BYTE grey;
    } cases[] = {{255.6f, 0}, {9.5f, 10},   {9.49f, 9},       {-0.4f, 0}, {-0.6f, 0},
                 {-1.4f, 0},  {-1.6f, 255}, {63.999996f, 64}, {1e30f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GreyFromInverse(c.q, 1.0f), c.grey) << c.q;
    }
}

TEST(Spectrum, AmplitudeValuesAndScale) {
    // The values fit log10(1 + |z|): the added 1 keeps a zero sample at 0 instead of minus
    // infinity, and 9 and 99 give 1 and 2.
    EXPECT_EQ(LogAmplitude({0, 0}), 0.0f);
    EXPECT_EQ(LogAmplitude({9, 0}), 1.0f);
    EXPECT_EQ(LogAmplitude({99, 0}), 2.0f);
    EXPECT_EQ(AmplitudeScale(0.0f, 3.0f), 85.0f);
    // 255 / 7 rounded to float lies slightly below the true quotient, so 7 times it stays just
    // under 255 and is cut to 254 in the plot below. 255 / 3 is exactly 85 and loses nothing.
    EXPECT_EQ(AmplitudeScale(1.0f, 8.0f), 36.428569793701171875f);
    // An empty range yields 0 rather than a division by zero.
    EXPECT_EQ(AmplitudeScale(2.0f, 2.0f), 0.0f);
    // The largest amplitude of a range of 3.0 reaches 255; of a range of 7.0 only 254.
    const struct {
        prcomplex brightest;
        BYTE grey;
    } cases[] = {{{999, 0}, 255}, {{9999999, 0}, 254}};
    for (const auto& c : cases) {
        std::vector<prcomplex> s = {{0, 0}, c.brightest};
        std::vector<BYTE> px(4);
        float lo, hi;
        Recorder r;
        ASSERT_TRUE(FindAmplitudeRange(s.data(), 2, 1, &lo, &hi, r));
        ASSERT_TRUE(PlotAmplitudeRows(s.data(), px.data(), 4, 2, 1, lo, hi, true, r));
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[1], c.grey);
    }
}

TEST(Spectrum, UniformAmplitudeLeavesAUniformImage) {
    std::vector<prcomplex> s(16, prcomplex{0, 0});
    // The fill of 77 shows that the plot really writes each pixel, since the expected result is
    // all zeros.
    std::vector<BYTE> px(16, 77);
    float lo, hi;
    Recorder r;
    ASSERT_TRUE(FindAmplitudeRange(s.data(), 4, 4, &lo, &hi, r));
    ASSERT_TRUE(PlotAmplitudeRows(s.data(), px.data(), 4, 4, 4, lo, hi, true, r));
    EXPECT_EQ(px, std::vector<BYTE>(16, 0));
}

TEST(Spectrum, BrightestPixelIsInTheMiddleOnlyWhenCentred) {
    Picture p(16, 16);
    for (BYTE& b : p.rows) {
        b = 200;
    }
    for (bool centred : {false, true}) {
        std::vector<prcomplex> s = Forward(p, centred);
        Picture img(16, 16);
        float lo, hi;
        Recorder r;
        ASSERT_TRUE(FindAmplitudeRange(s.data(), 16, 16, &lo, &hi, r));
        ASSERT_TRUE(
            PlotAmplitudeRows(s.data(), img.rows.data(), img.stride, 16, 16, lo, hi, true, r));
        // Starting at -1 lets even a black first pixel be taken, and the strict comparison below
        // keeps the first of equally bright pixels.
        int bx = -1, by = -1, best = -1;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (img.at(x, y) > best) {
                    best = img.at(x, y), bx = x, by = y;
                }
            }
        }
        const int c = centred ? 8 : 0;
        EXPECT_EQ(bx, c) << centred;
        EXPECT_EQ(by, c) << centred;
        // The brightest pixel may end at 254 instead of 255, depending on how the scale rounds.
        EXPECT_GE(best, 254);
    }
}

TEST(Spectrum, ProgressOfTheTwoPassesOn256) {
    std::vector<prcomplex> s(256 * 256), a(256), b(256);
    Recorder r;
    ASSERT_EQ(Transform2D(s.data(), 256, 256, a.data(), b.data(), r), TransformResult::Done);
    // One report per row and one per column: 256 + 256. Each pass covers half of the scale, and
    // the values fit i * 50 / 255 cut to an integer, so i = 5 gives 0, i = 6 gives 1 and i = 255
    // gives 50. The second pass starts again from 50.
    ASSERT_EQ(r.percents.size(), 512u);
    for (int y = 0; y <= 5; ++y) {
        EXPECT_EQ(r.percents[y], 0);
    }
    EXPECT_EQ(r.percents[6], 1);
    EXPECT_EQ(r.percents[254], 49);
    EXPECT_EQ(r.percents[255], 50);
    EXPECT_EQ(r.percents[256], 50);
    EXPECT_EQ(r.percents[509], 99);
    EXPECT_EQ(r.percents[510], 99);
    EXPECT_EQ(r.percents[511], 100);
    EXPECT_EQ(r.texts, std::vector<std::string>{"Transforming columns.."});
}

TEST(Spectrum, CancelStopsBeforeTheNextRow) {
    std::vector<prcomplex> s(16 * 16, prcomplex{1, 0}), a(16), b(16);
    // 20 falls in the row pass, which ends at 50 percent, so the column text must not have
    // appeared yet; 70 falls in the column pass, after it.
    Recorder inRows(20);
    EXPECT_EQ(Transform2D(s.data(), 16, 16, a.data(), b.data(), inRows),
              TransformResult::Cancelled);
    EXPECT_TRUE(inRows.texts.empty());  // no "Transforming columns.."
    Recorder inColumns(70);
    EXPECT_EQ(Transform2D(s.data(), 16, 16, a.data(), b.data(), inColumns),
              TransformResult::Cancelled);
    EXPECT_EQ(inColumns.texts.size(), 1u);
    EXPECT_EQ(PassPercent(0, 0), 100);  // a loop with one row reports its end
}

// A side of 1 is refused by the kernel, and the result must be distinguishable from a cancelled
// run.
TEST(Spectrum, KernelRefusalIsReported) {
    std::vector<prcomplex> s(1), a(1), b(1);
    Recorder r;
    EXPECT_EQ(Transform2D(s.data(), 1, 1, a.data(), b.data(), r), TransformResult::KernelFailed);
}

// Which samples of an 8 x 8 picture a filter removes.
int RemovedCount(int kind, int r1, int r2) {
    std::vector<prcomplex> s(64, prcomplex{1, 1});
    std::vector<BYTE> px(64, 9);
    int removed = 0;
    FilterCallbacks cb;
    cb.removed = [&](int, int) { ++removed; };
    Recorder r;
    EXPECT_TRUE(FilterRows(kind, r1, r2, s.data(), px.data(), 8, 8, 8, cb, r));
    return removed;
}

TEST(Spectrum, IdealFiltersOnAnEvenPicture) {
    EXPECT_EQ(RemovedCount(kLowpass, 0, -1), 64);
    // With an even side the centre lies between samples. The nearest four are sqrt(0.5) = 0.71
    // away and the next ones 1.58, so radius 1 keeps exactly four.
    EXPECT_EQ(RemovedCount(kLowpass, 1, -1), 60);  // the four samples around the centre stay
    EXPECT_EQ(RemovedCount(kHighpass, 0, -1), 0);
    for (int r = 0; r < 7; ++r) {
        // At equal radius the two filters must split the 64 samples between them, with none lost
        // or counted twice at the edge.
        EXPECT_EQ(RemovedCount(kLowpass, r, -1) + RemovedCount(kHighpass, r, -1), 64) << r;
    }
    EXPECT_EQ(RemovedCount(kBandpass, 3, 3), 64);
    // With the radii in reverse order the band is empty: bandpass then removes everything and
    // bandstop nothing.
    EXPECT_EQ(RemovedCount(kBandpass, 4, 2), 64);
    EXPECT_EQ(RemovedCount(kBandstop, 4, 2), 0);
}

// The factor is the share of a sample that is kept, one half at the radius itself. Mind the
// direction: kButterworthLow weakens samples near the centre and kButterworthHigh those farther
// out.
TEST(Spectrum, ButterworthFactors) {
    EXPECT_EQ(ButterworthFactor(kButterworthLow, 3.0f, 3.0f), 0.5f);
    EXPECT_EQ(ButterworthFactor(kButterworthHigh, 3.0f, 3.0f), 0.5f);
    EXPECT_LT(ButterworthFactor(kButterworthLow, 1.0f, 3.0f), 0.5f);   // nearer the centre
    EXPECT_LT(ButterworthFactor(kButterworthHigh, 5.0f, 3.0f), 0.5f);  // farther out
    EXPECT_EQ(ButterworthFactor(kButterworthLow, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(ButterworthFactor(kButterworthHigh, 2.0f, 0.0f), 0.0f);
    // 405 with radius 0 zeroes everything; 404 with radius 0 keeps an even picture unchanged.
    std::vector<prcomplex> s(16, prcomplex{2, -3});
    std::vector<BYTE> px(16);
    Recorder r;
    // The picture stays unchanged only because an even side has no sample at distance 0, where
    // this factor would be 0. The next call relies on the samples still being intact.
    ASSERT_TRUE(FilterRows(kButterworthLow, 0, -1, s.data(), px.data(), 4, 4, 4, {}, r));
    EXPECT_EQ(s[5].real, 2.0f);
    ASSERT_TRUE(FilterRows(kButterworthHigh, 0, -1, s.data(), px.data(), 4, 4, 4, {}, r));
    EXPECT_EQ(s[5].real, 0.0f);
    EXPECT_EQ(s[5].imag, 0.0f);
}

TEST(Spectrum, FreehandRemovesExactlyTheMarkedSamples) {
    std::vector<prcomplex> s(16, prcomplex{1, 1});
    std::vector<BYTE> px(16, 50);
    FilterCallbacks cb;
    cb.isMarked = [](int x, int y) { return x == 1 && y == 2; };
    Recorder r;
    ASSERT_TRUE(FilterRows(kFreehand, 0, 0, s.data(), px.data(), 4, 4, 4, cb, r));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool marked = x == 1 && y == 2;
            EXPECT_EQ(s[SampleIndex(x, y, 4, 4)].real, marked ? 0.0f : 1.0f);
            // Pixel rows are stored bottom-up while y counts from the top, so the mark at (1, 2)
            // blackens px[(3 - 2) * 4 + 1] = px[5].
            EXPECT_EQ(px[std::size_t(3 - y) * 4 + x], marked ? 0 : 50);
        }
    }
}

}  // namespace
}  // namespace tarvik
