// The fast kernel against the plain one: every bit of every length, at every vector level the
// processor has; and the vector grey values against the plain ones, near and far from the
// places where a float rounds the other way.
#include "tarvik/fastfft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/simdlevels.h"
#include "tarvik/fft.h"
#include "tarvik/fftlanes.h"
#include "tarvik/simd.h"
#include "tarvik/simd_amplitude.h"
#include "tarvik/spectrum.h"

namespace tarvik {
namespace {

using Samples = std::vector<prcomplex>;

// Random samples over many magnitudes, with some exact zeros and negative zeros, so that the
// sums meet ties, cancellations and signed zeros.
Samples RandomSamples(int n, std::mt19937& random) {
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> kind(0, 15);
    Samples s(n);
    for (prcomplex& z : s) {
        auto one = [&] {
            switch (kind(random)) {
                case 0:
                    return 0.0f;
                case 1:
                    return -0.0f;
                case 2:
                    return float(random() & 0xFF);
                default:
                    return std::ldexp(mantissa(random), exponent(random));
            }
        };
        z = {one(), one()};
    }
    return s;
}

bool SameBits(const Samples& a, const Samples& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(prcomplex)) == 0;
}

TEST(FastFft, EveryBitOfEveryLengthEqualsThePlainKernel) {
    std::mt19937 random(15);
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        for (int n = 2; n <= 8192; n *= 2) {
            for (int trial = 0; trial < (n <= 256 ? 8 : 2); ++trial) {
                const Samples input = RandomSamples(n, random);
                Samples x = input, y(n), fx = input, fy(n);
                const int plain = fft(x.data(), y.data(), n);
                const int fast = FastFft(fx.data(), fy.data(), n);
                ASSERT_EQ(fast, plain) << "n = " << n;
                EXPECT_TRUE(SameBits(plain == 1 ? x : y, fast == 1 ? fx : fy))
                    << "n = " << n << " level " << int(level);
            }
        }
    }
}

// Lines side by side: each lane must come out as the plain kernel makes that line on its own,
// for every length and every lane count (a tile of four fills half a 512-bit vector), from the
// layouts the transform meets: lanes next to each other with the elements the other way round
// in memory (a picture's columns), transformed in place; the same written to another array;
// and whole lines one after another (a picture's rows), in place and multiplied by n as the row
// pass multiplies them, also with a gap between the lines. Rows are transposed in and out by
// blocks of a vector's lanes; rows shorter than that go through the gathering sweeps. Columns
// whose vectors all lie on 64-byte boundaries (a picture's in its memory block) are stored past
// the caches.
TEST(FastFft, LanesEqualThePlainKernelLineByLine) {
    std::mt19937 random(16);
    enum Layout { kColumns, kColumnsToOther, kColumnsAligned, kRows, kRowsApart };
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        if (!LanesAvailable()) {
            continue;
        }
        for (int n = 2; n <= 8192; n *= 2) {
            for (int lanes : {kMinLanes, 2 * kMinLanes, kMaxLanes}) {
                for (Layout layout :
                     {kColumns, kColumnsToOther, kColumnsAligned, kRows, kRowsApart}) {
                    // Aligned columns lie a whole number of 64-byte lines apart.
                    const long gap =
                        layout == kColumnsAligned ? (lanes + 3 + 7) / 8 * 8 : lanes + 3;
                    const bool rows = layout == kRows || layout == kRowsApart;
                    Samples memory(std::size_t(n + 3) * gap + 8), other(std::size_t(n) * lanes);
                    prcomplex* base = memory.data();
                    while (reinterpret_cast<std::uintptr_t>(base) % 64 != 0) {
                        ++base;
                    }
                    const LaneView in = layout == kRows ? LaneView{base, 1, n}
                                        : layout == kRowsApart
                                            ? LaneView{base, 1, n + 3}
                                            : LaneView{base + long(n - 1) * gap, -gap};
                    const LaneView out =
                        layout == kColumnsToOther ? LaneView{other.data(), lanes} : in;
                    std::vector<Samples> expected(lanes);
                    for (int t = 0; t < lanes; ++t) {
                        const Samples line = RandomSamples(n, random);
                        for (int k = 0; k < n; ++k) {
                            in.base[k * in.stride + t * in.laneStride] = line[k];
                        }
                        Samples x = line, y(n);
                        expected[t] = fft(x.data(), y.data(), n) == 1 ? x : y;
                        if (rows) {
                            for (prcomplex& z : expected[t]) {
                                z = {float(double(z.real) * n), float(double(z.imag) * n)};
                            }
                        }
                    }
                    const FftPlan* plan = FftPlan::For(n);
                    ASSERT_NE(plan, nullptr);
                    Samples scratch(LanesScratch(n, lanes));
                    TransformLanes(*plan, in, out, lanes, scratch.data(), rows);
                    for (int t = 0; t < lanes; ++t) {
                        Samples got(n);
                        for (int k = 0; k < n; ++k) {
                            got[k] = out.base[k * out.stride + t * out.laneStride];
                        }
                        ASSERT_TRUE(SameBits(got, expected[t]))
                            << "n = " << n << ", lanes " << lanes << ", layout " << layout
                            << ", lane " << t << ", level " << int(level);
                    }
                }
            }
        }
    }
}

TEST(FastFft, RefusesWhatThePlainKernelRefuses) {
    prcomplex x[6] = {}, y[6] = {};
    EXPECT_EQ(FastFft(x, y, 1), 0);
    EXPECT_EQ(FastFft(x, y, 6), 0);
    EXPECT_EQ(FftPlan::For(6), nullptr);
    EXPECT_EQ(FftPlan::For(2 * kMaxSincosLength), nullptr);
    ASSERT_NE(FftPlan::For(8), nullptr);
    EXPECT_EQ(FftPlan::For(8)->Length(), 8);
}

// The grey values start from a cheap logarithm; their shortcut is sound only if it is within
// kRoughLogBound of the true value, all over the range of amplitudes and at the ends of the
// mantissa interval, where its series is weakest.
TEST(FastGreyValues, RoughLogarithmIsWithinItsBound) {
    if (BestSimdLevel() < SimdLevel::Avx2) {
        GTEST_SKIP() << "no AVX2";
    }
    std::mt19937_64 random(10);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> x;
    for (int i = 0; i < 200000; ++i) {
        x.push_back(1.0 + std::ldexp(unit(random), int(random() % 183) - 52));
    }
    for (int k = -2; k < 130; ++k) {
        for (double m : {std::sqrt(0.5), std::nextafter(std::sqrt(2.0), 0.0), std::sqrt(2.0)}) {
            const double v = std::ldexp(m, k);
            if (v >= 1.0) {
                x.push_back(v);
            }
        }
    }
    while (x.size() % 4 != 0) {
        x.push_back(1.0);
    }
    std::vector<double> y(x.size());
    avx2::RoughLog10Row(x.data(), y.data(), int(x.size()));
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        worst = std::max(worst, std::fabs(y[i] - std::log10(x[i])));
    }
    EXPECT_LT(worst, avx2::kRoughLogBound) << "worst absolute error " << worst;
}

// The 512-bit grey values start from a cheap amplitude (square root and quotient from the
// processor's estimates); it must stay within kRoughAmplitudeBound of log10(sqrt(p) + 1) for
// every power a float sample can have: zero, the smallest, around 1, where the root's and the
// series' errors are largest, and the largest.
TEST(FastGreyValues, RoughAmplitudeIsWithinItsBound) {
    if (BestSimdLevel() < SimdLevel::Avx512) {
        GTEST_SKIP() << "no AVX-512";
    }
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    std::vector<double> p = {0.0, 0x1p-298, 0x1p-149, 1e-30, 1.0, 2.0, 0x1p256, 0x1.fffffep256};
    for (int i = 0; i < 200000; ++i) {
        p.push_back(std::ldexp(unit(random), int(random() % 555) - 298));
    }
    for (int k = -60; k < 257; ++k) {
        for (double m : {std::sqrt(0.5), std::nextafter(std::sqrt(2.0), 0.0), std::sqrt(2.0)}) {
            const double v = std::ldexp(m, k);  // v = sqrt(p) + 1 at the ends of the series
            if (v > 1.0) {
                p.push_back((v - 1.0) * (v - 1.0));
            }
        }
    }
    while (p.size() % 8 != 0) {
        p.push_back(1.0);
    }
    std::vector<double> y(p.size());
    avx512::RoughAmplitudeRow(p.data(), y.data(), int(p.size()));
    double worst = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        worst = std::max(worst, std::fabs(y[i] - std::log10(std::sqrt(p[i]) + 1.0)));
    }
    EXPECT_LT(worst, avx512::kRoughAmplitudeBound) << "worst absolute error " << worst;
}

// Samples whose amplitudes lie around the grey boundaries of the scale from fMin with factor
// s: the amplitude 10^(fMin + k / s) - 1 and its float neighbours, as a real part and spread
// over both parts.
Samples AroundGreyBoundaries(float fMin, float s) {
    Samples out;
    for (int k = -300; k <= 600; k += 7) {
        const double target = std::pow(10.0, double(fMin) + k / double(s)) - 1.0;
        if (!(target > 0.0 && target < 1e38)) {
            continue;
        }
        float re = float(target);
        for (int i = 0; i < 32; ++i) {
            re = std::nextafter(re, 0.0f);
        }
        for (int i = 0; i < 64; ++i, re = std::nextafter(re, 1e38f)) {
            out.push_back({re, 0.0f});
            out.push_back({re * 0.6f, re * 0.8f});
        }
    }
    return out;
}

// Every grey value of the vector row equals the plain one: on scales found by a search, on
// inherited ones that the amplitudes overrun both ways or that run backwards, an empty one, one
// so narrow that its factor is infinite, around every kind of grey boundary, and on zeros,
// denormals, infinities and NaN.
TEST(FastGreyValues, EqualThePlainGreyValuesOnEveryScale) {
    if (BestSimdLevel() < SimdLevel::Avx2) {
        GTEST_SKIP() << "no AVX2";
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(-140, 126);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Samples common = {{0, 0},   {-0.0f, 0}, {1e-45f, 0}, {1e-45f, -1e-45f}, {3e38f, 3e38f},
                      {inf, 0}, {0, -inf},  {nan, 1},    {1, nan},          {-3.4e38f, 0}};
    for (int i = 0; i < 50000; ++i) {
        common.push_back({std::ldexp(mantissa(random), exponent(random)),
                          (random() & 3) ? std::ldexp(mantissa(random), exponent(random)) : 0.0f});
    }
    const struct {
        float fMin, fMax;
        bool boundariesTakeThePlainRoute;
    } scales[] = {
        {0.0f, 12.5f, true},
        {2.0f, 5.0f, true},
        {0.3f, 38.6f, true},
        {5.0f, 2.0f, true},
        {3.0f, 3.0f, false},
        {0.0f, 1e-40f, false},
        {1.0f, std::nextafter(1.0f, 2.0f), true},
    };
    struct Row {
        const char* name;
        int (*run)(const prcomplex*, BYTE*, int, float, float);
    };
    std::vector<Row> rows = {{"AVX2", avx2::GreyRow}};
    if (BestSimdLevel() >= SimdLevel::Avx512) {
        rows.push_back({"AVX-512", avx512::GreyRow});
    }
    for (const auto& scale : scales) {
        const float s = AmplitudeScale(scale.fMin, scale.fMax);
        const Samples boundary = AroundGreyBoundaries(scale.fMin, s);
        const Samples* sets[] = {&common, &boundary};
        for (const Samples* samples : sets) {
            // An odd count, so that the row's tail is met too.
            const int n = int(samples->size()) | 1;
            Samples in = *samples;
            in.resize(std::size_t(n), prcomplex{7, 7});
            std::vector<BYTE> fast(in.size()), plain(in.size());
            for (int i = 0; i < n; ++i) {
                plain[i] = GreyOfAmplitude(LogAmplitude(in[i]), scale.fMin, s);
            }
            for (const auto& row : rows) {
                std::fill(fast.begin(), fast.end(), BYTE(0x5A));
                const int plainRoute = row.run(in.data(), fast.data(), n, scale.fMin, s);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(fast[i], plain[i])
                        << row.name << ", sample " << in[i].real << ", " << in[i].imag << " on "
                        << scale.fMin << " .. " << scale.fMax;
                }
                if (samples == &boundary && scale.boundariesTakeThePlainRoute) {
                    EXPECT_GT(plainRoute, 1)
                        << row.name << ", " << scale.fMin << " .. " << scale.fMax;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
