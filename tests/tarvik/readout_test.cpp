// The status line's numbers: frequencies of known positions of centred and uncentred spectra,
// where the zero frequency of a real transform lies, the texts, and the energy share of a
// filter's red area against what the filter itself removes.
#include "tarvik/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tarvik/spectrum.h"

namespace {

using namespace tarvik;

class Quiet : public Progress {
  public:
    void SetText(const char*) override {}
    bool Step(long) override { return true; }
};

// The display position of the largest sample of the spectrum of a flat 8 x 8 picture.
std::pair<int, int> ZeroFrequencyOfTransform(bool centred) {
    const int n = 8;
    std::vector<BYTE> pixels(n * n, 100);
    prcomplex table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = prcomplex{float(i), 0.0f};
    }
    std::vector<prcomplex> samples(n * n), a(n), b(n);
    Quiet quiet;
    ConvertBMPToComplexRows(pixels.data(), n, table, samples.data(), n, n, centred, quiet);
    Transform2D(samples.data(), n, n, a.data(), b.data(), quiet);
    std::pair<int, int> best{-1, -1};
    float most = -1;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float m = std::fabs(samples[SampleIndex(x, y, n, n)].real);
            if (m > most) {
                most = m;
                best = {x, y};
            }
        }
    }
    return best;
}

TEST(Readout, ZeroFrequencyIsWhereTheTransformPutsIt) {
    for (bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        const auto [x, y] = ZeroFrequencyOfTransform(centred);
        const Frequency f = FrequencyAt(x, y, 8, 8, centred);
        EXPECT_EQ(f.u, 0);
        EXPECT_EQ(f.v, 0);
        EXPECT_EQ(f.radius, 0);
    }
}

TEST(Readout, FrequenciesOfKnownPositions) {
    struct Case {
        int x, y;
        bool centred;
        int u, v;
        double angle;
    };
    // A 256 x 256 spectrum.
    const Case cases[] = {
        {128, 128, true, 0, 0, 0},     {131, 124, true, 3, -4, 53.13},
        {0, 0, true, -128, -128, 135}, {128, 160, true, 0, 32, -90},
        {0, 0, false, 0, 0, 0},        {3, 4, false, 3, 4, -53.13},
        {255, 0, false, -1, 0, 180},   {128, 250, false, -128, -6, 177.32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.centred ? " c" : " u"));
        const Frequency f = FrequencyAt(c.x, c.y, 256, 256, c.centred);
        EXPECT_EQ(f.u, c.u);
        EXPECT_EQ(f.v, c.v);
        const double r = std::sqrt(double(c.u) * c.u + double(c.v) * c.v);
        EXPECT_DOUBLE_EQ(f.radius, r);
        EXPECT_DOUBLE_EQ(f.cycles, r / 256);
        EXPECT_DOUBLE_EQ(f.period, r > 0 ? 256 / r : 0);
        EXPECT_NEAR(f.angle, c.angle, 0.01);
    }
}

TEST(Readout, Texts) {
    EXPECT_EQ(PictureReadout(12, 34, 128), "x 12  y 34  grey 128");
    const Frequency f = FrequencyAt(131, 124, 256, 256, true);
    EXPECT_EQ(SpectrumReadout(f, 200, prcomplex{3.0f, 4.0f}),
              "u 3  v -4  r 5.00  0.0195 cycles/pixel  period 51.2 px  angle 53.1 deg  grey 200"
              "  |F| 5  phase 53.1 deg");
    EXPECT_EQ(SpectrumReadout(FrequencyAt(128, 128, 256, 256, true), 255, prcomplex{-2.0f, 0.0f}),
              "u 0  v 0  r 0.00  0.0000 cycles/pixel  period -  angle 0.0 deg  grey 255"
              "  |F| 2  phase 180.0 deg");
    EXPECT_EQ(RadiusReadout(64, 256), "r 64: period 4 px, 0.2500 cycles/pixel");
    EXPECT_EQ(RadiusReadout(0, 256), "r 0: zero frequency");
}

// The share of the energy in the red area is the energy the ideal filter removes (the zero
// frequency, where the spectrum has it, left out of both sums), for each kind and a few radii;
// the sums by radius give the same share as the sum over every sample.
TEST(Readout, EnergyShareIsWhatTheFilterRemoves) {
    const int n = 32;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::vector<prcomplex> samples(n * n);
    for (prcomplex& z : samples) {
        z = prcomplex{value(rng), value(rng)};
    }
    struct Case {
        int kind, r1, r2;
    };
    // Radius 5 passes through samples at whole distances (3-4-5), 23 lies beyond every sample.
    const Case cases[] = {{kLowpass, 5, -1},  {kLowpass, 0, -1},  {kHighpass, 7, -1},
                          {kHighpass, 5, -1}, {kBandpass, 3, 9},  {kBandstop, 3, 9},
                          {kBandstop, 9, 3},  {kBandpass, 9, 3},  {kBandstop, 5, 23},
                          {kLowpass, 23, -1}, {kHighpass, 0, -1}, {kBandpass, 0, 5}};
    for (bool centred : {true, false}) {
        const int zx = centred ? n / 2 : 0;
        const int zy = centred ? n / 2 : 0;
        auto energy = [&](const std::vector<prcomplex>& s) {
            double e = 0;
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    if (x != zx || y != zy) {
                        const prcomplex& z = s[SampleIndex(x, y, n, n)];
                        e += double(z.real) * z.real + double(z.imag) * z.imag;
                    }
                }
            }
            return e;
        };
        const double total = energy(samples);
        const EnergyByRadius byRadius(samples.data(), n, n, centred);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.r1) + " " +
                         std::to_string(c.r2) + (centred ? " centred" : " uncentred"));
            std::vector<prcomplex> filtered = samples;
            std::vector<BYTE> pixels(n * n);
            Quiet quiet;
            FilterCallbacks callbacks;
            callbacks.isMarked = [](int, int) { return false; };
            callbacks.removed = [](int, int) {};
            FilterRows(c.kind, c.r1, c.r2, filtered.data(), pixels.data(), n, n, n, callbacks,
                       quiet);
            const double removed = total - energy(filtered);
            const double direct = EnergyShare(samples.data(), n, n, c.kind, c.r1, c.r2, centred);
            EXPECT_NEAR(direct, removed / total, 1e-9);
            EXPECT_NEAR(byRadius.Share(c.kind, c.r1, c.r2), direct, 1e-9);
        }
        // Butterworth kinds are shaded as their ideal shapes.
        EXPECT_EQ(byRadius.Share(kButterworthLow, 6, -1), byRadius.Share(kLowpass, 6, -1));
        EXPECT_EQ(byRadius.Share(kButterworthHigh, 6, -1), byRadius.Share(kHighpass, 6, -1));
    }
    // Nothing but the zero frequency: no share.
    std::vector<prcomplex> flat(n * n, prcomplex{0.0f, 0.0f});
    flat[SampleIndex(n / 2, n / 2, n, n)] = prcomplex{100.0f, 0.0f};
    EXPECT_EQ(EnergyByRadius(flat.data(), n, n, true).Share(kLowpass, 3, -1), 0.0);
}

}  // namespace
