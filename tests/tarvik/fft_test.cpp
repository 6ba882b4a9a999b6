// The FFT kernel: selectors, known transforms, the twiddle table's life, PowerOf2, and
// agreement with a direct DFT.
#include "tarvik/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using Samples = std::vector<prcomplex>;

// The table is global: each test starts from a table of another length than any it uses,
// so what one test left behind cannot pass for another's build.
class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(sincos(1), 0); }
};

bool Same(const prcomplex& a, const prcomplex& b) {
    return a.real == b.real && a.imag == b.imag;
}

// The array fft named by its selector.
const Samples& Result(int selector, const Samples& x, const Samples& y) {
    EXPECT_TRUE(selector == 1 || selector == 2) << "selector " << selector;
    return selector == 1 ? x : y;
}

TEST_F(KernelTest, SelectorFollowsTheNumberOfPasses) {
    struct Case {
        int n;
        int selector;
    };
    const Case cases[] = {{2, 2}, {4, 1}, {8, 2}, {16, 1}, {2048, 2}};
    for (const Case& c : cases) {
        Samples x(c.n, prcomplex{1.0f, 0.0f}), y(c.n);
        EXPECT_EQ(fft(x.data(), y.data(), c.n), c.selector) << "n = " << c.n;
    }
}

TEST_F(KernelTest, LengthOneIsRefusedAndTouchesNothing) {
    prcomplex x{3.0f, 4.0f}, y{5.0f, 6.0f};
    EXPECT_EQ(fft(&x, &y, 1), 0);
    EXPECT_TRUE(Same(x, {3.0f, 4.0f}));
    EXPECT_TRUE(Same(y, {5.0f, 6.0f}));
}

TEST_F(KernelTest, LengthTwoIsSumAndDifferenceInTheSecondArray) {
    Samples x = {{1.0f, 2.0f}, {3.0f, -5.0f}}, y(2, prcomplex{9.0f, 9.0f});
    ASSERT_EQ(fft(x.data(), y.data(), 2), 2);
    EXPECT_TRUE(Same(y[0], {4.0f, -3.0f}));
    EXPECT_TRUE(Same(y[1], {-2.0f, 7.0f}));
    EXPECT_TRUE(Same(x[0], {1.0f, 2.0f})) << "x must be left as it was";
    EXPECT_TRUE(Same(x[1], {3.0f, -5.0f}));
}

TEST_F(KernelTest, ImpulseTransformsToAllOnes) {
    for (int n : {4, 8, 64}) {
        Samples x(n), y(n);
        x[0] = {1.0f, 0.0f};
        const Samples& out = Result(fft(x.data(), y.data(), n), x, y);
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(Same(out[k], {1.0f, 0.0f})) << "n = " << n << ", k = " << k;
        }
    }
}

TEST_F(KernelTest, ConstantTransformsToItsSumAtZero) {
    constexpr int n = 16;
    Samples x(n, prcomplex{2.5f, -1.0f}), y(n);
    const Samples& out = Result(fft(x.data(), y.data(), n), x, y);
    EXPECT_FLOAT_EQ(out[0].real, n * 2.5f);
    EXPECT_FLOAT_EQ(out[0].imag, -n * 1.0f);
    for (int k = 1; k < n; ++k) {
        EXPECT_NEAR(out[k].real, 0.0f, 1e-5f) << k;
        EXPECT_NEAR(out[k].imag, 0.0f, 1e-5f) << k;
    }
}

// e^(+2 pi i j/n) lands at index 1 only under the forward sign e^(-2 pi i jk/n).
TEST_F(KernelTest, OneCycleExponentialShowsTheSignOfTheExponent) {
    constexpr int n = 32;
    Samples x(n), y(n);
    for (int j = 0; j < n; ++j) {
        double a = 2.0 * M_PI * j / n;
        x[j] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
    const Samples& out = Result(fft(x.data(), y.data(), n), x, y);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(out[k].real, k == 1 ? n : 0.0f, 1e-4f) << k;
        EXPECT_NEAR(out[k].imag, 0.0f, 1e-4f) << k;
    }
}

// The table outlives a call and is rebuilt only when the length changes. A mark in an
// entry the kernel never reads shows whether it was rebuilt.
TEST_F(KernelTest, TableIsKeptForTheSameLengthAndRebuiltForAnother) {
    Samples x(8, prcomplex{1.0f, 1.0f}), y(8, prcomplex{2.0f, 2.0f});
    EXPECT_EQ(fft(x.data(), y.data(), 6), 0);
    EXPECT_EQ(sincos_length, 6);
    EXPECT_EQ(newpow, 0);
    ASSERT_NE(sincos_tab, nullptr) << "the table is built even for a length it refuses";
    EXPECT_TRUE(Same(x[0], {1.0f, 1.0f}) && Same(y[0], {2.0f, 2.0f}));
    sincos_tab[12] = {42.0f, 42.0f};
    EXPECT_EQ(fft(x.data(), y.data(), 6), 0);
    EXPECT_TRUE(Same(sincos_tab[12], {42.0f, 42.0f})) << "rebuilt for the same length";

    EXPECT_EQ(fft(x.data(), y.data(), 8), 2);
    EXPECT_EQ(sincos_length, 8);
    EXPECT_EQ(newpow, 3);
    EXPECT_NEAR(sincos_tab[12].imag, 1.0f, 1e-7f) << "entry 12 of the table for 8 is e^(-1.5 pi i)";
    sincos_tab[16] = {42.0f, 42.0f};
    EXPECT_EQ(fft(x.data(), y.data(), 8), 2);
    EXPECT_TRUE(Same(sincos_tab[16], {42.0f, 42.0f})) << "rebuilt for the same length";
}

// Entries are e^(-i pi k/n) as rounded, with nothing forced to an exact 0.
TEST_F(KernelTest, EntriesCarryTheForwardSignAndUnforcedRounding) {
    constexpr int n = 8;
    ASSERT_EQ(sincos(n), 3);
    EXPECT_EQ(sincos_tab[0].real, 1.0f);
    EXPECT_EQ(sincos_tab[n / 2].imag, -1.0f);
    EXPECT_NE(sincos_tab[n / 2].real, 0.0f);
    EXPECT_NEAR(sincos_tab[n / 2].real, 6.1e-17f, 1e-18f);
    EXPECT_EQ(sincos_tab[n].real, -1.0f);
    EXPECT_NEAR(sincos_tab[1].imag, -std::sin(M_PI / n), 1e-7);
    EXPECT_NEAR(sincos_tab[3 * n / 2].imag, 1.0f, 1e-7f);
    EXPECT_EQ(sincos_tab[2 * n].real, 1.0f) << "the table runs to 2 pi inclusive";
}

// Every power of two up to the largest picture side has a table; above the longest side a
// picture may have, the table is refused as if there were no memory, and tried again next time.
TEST_F(KernelTest, TableIsBuiltUpToTheLargestSideAndRefusedBeyond) {
    struct Case {
        int n;
        int result;
        int lengthAfter;
    };
    const Case cases[] = {{4096, 12, 4096},
                          {kMaxFftLength, 14, kMaxFftLength},
                          {kMaxSincosLength - 1, 0, kMaxSincosLength - 1},
                          {kMaxSincosLength + 1, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(sincos(c.n), c.result) << c.n;
        EXPECT_EQ(sincos_length, c.lengthAfter) << c.n;
        EXPECT_EQ(sincos_tab == nullptr, c.lengthAfter == 0) << c.n;
    }
    prcomplex x[1] = {{7.0f, 7.0f}};
    EXPECT_EQ(sincos(2 * kMaxSincosLength), -1) << "a refused build is tried again";
    EXPECT_EQ(fft(x, x, 2 * kMaxSincosLength), 0);
    EXPECT_EQ(x[0].real, 7.0f);
}

TEST(PowerOf2, ExaminesTheLow16BitsOnly) {
    struct Case {
        long v;
        bool power;
    };
    const Case cases[] = {
        {0, true},
        {1, true},
        {2, true},
        {3, false},
        {256, true},
        {384, false},
        {32768, true},
        {65535, false},
        {65536, true},
        {65537, false},
        {131072, true},
        {3 * 65536, true},
        {-1, true},
        {-256, true},
        {-3, true},
        {5 * 65536, true},
        {5 * 65536 + 4, false},
        {0x80000003L, true},  // negative as a 32-bit value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PowerOf2(c.v) != 0, c.power) << "v = " << c.v;
    }
}

// A direct DFT in double with exact twiddles, for comparison.
std::vector<std::complex<double>> DirectDft(const Samples& x) {
    const int n = static_cast<int>(x.size());
    std::vector<std::complex<double>> out(n);
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (int j = 0; j < n; ++j) {
            double angle = -2.0 * M_PI * static_cast<double>((long(j) * k) % n) / n;
            sum += std::complex<double>(x[j].real, x[j].imag) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

// Every pass rounds each output once after its addition (at most eps/2 relative), and each
// product once more after taking twiddles that are themselves rounded (together under
// 1.21 eps of the product); the butterflies preserve the 2-norm up to a factor sqrt 2, so one
// pass adds at most about 1.71 eps of the norm and log2 n passes at most 1.71 log2(n) eps.
// The bound allows 2 log2(n) eps with eps = 2^-24; a wrong twiddle, sign or index is off by
// order 1.
TEST_F(KernelTest, AgreesWithADirectDftForEveryLength) {
    std::mt19937 random(20261220);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const double eps = std::ldexp(1.0, -24);
    constexpr int kLongestDirect = 2048;  // the direct DFT takes n^2 sines and cosines
    for (int n = 2, log2n = 1; n <= kLongestDirect; n *= 2, ++log2n) {
        Samples x(n), y(n);
        for (prcomplex& s : x) {
            s = {value(random), value(random)};
        }
        const auto expected = DirectDft(x);
        const Samples& out = Result(fft(x.data(), y.data(), n), x, y);
        double error = 0.0, norm = 0.0;
        for (int k = 0; k < n; ++k) {
            error += std::norm(std::complex<double>(out[k].real, out[k].imag) - expected[k]);
            norm += std::norm(expected[k]);
        }
        EXPECT_LE(std::sqrt(error / norm), 2.0 * log2n * eps) << "n = " << n;
    }
}

}  // namespace
