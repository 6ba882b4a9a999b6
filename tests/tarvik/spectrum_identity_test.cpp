// The loops the program runs against the plain reference loops: every bit of every sample and
// pixel, every percentage and text, for every picture side from 2 to 4096 and one 8192 case,
// and the same data left behind when Cancel stops them part-way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/simdlevels.h"
#include "tarvik/fft.h"
#include "tarvik/parallel.h"
#include "tarvik/simd.h"
#include "tarvik/spectrum.h"

namespace tarvik {
namespace {

constexpr int kLargestSide = 4096;

// Records every percentage and text; says "cancel" at step number cancelAt (0 based).
class Recorder : public Progress {
  public:
    explicit Recorder(long cancelAt = -1) : cancelAt_(cancelAt) {}
    void SetText(const char* text) override { texts.push_back(text); }
    bool Step(long percent) override {
        percents.push_back(percent);
        return long(percents.size()) - 1 != cancelAt_;
    }
    std::vector<long> percents;
    std::vector<std::string> texts;

  private:
    long cancelAt_;
};

void ExpectSameProgress(const Recorder& fast, const Recorder& plain, const std::string& what) {
    EXPECT_EQ(fast.percents, plain.percents) << what;
    EXPECT_EQ(fast.texts, plain.texts) << what;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

using Samples = std::vector<prcomplex>;

using Bytes = std::vector<BYTE>;

DWORD Stride(int w) {
    return DWORD((w + 3) & ~3);
}

Bytes RandomPixels(int w, std::mt19937& random) {
    Bytes p(std::size_t(Stride(w)) * w);
    for (BYTE& b : p) {
        b = BYTE(random());
    }
    return p;
}

std::vector<prcomplex> ByteTable() {
    std::vector<prcomplex> t(256);
    for (int i = 0; i < 256; ++i) {
        t[i] = prcomplex{float(i), 0.0f};
    }
    return t;
}

// A centred spectrum of a random picture: the data every later loop meets in the program.
// (Made by the fast loops, which the tests of the conversion and the transform hold to the
// plain ones.)
Samples Spectrum(const Bytes& pixels, int w) {
    Samples s(std::size_t(w) * w), a(w), b(w);
    Recorder r;
    EXPECT_TRUE(ConvertBMPToComplexRows(pixels.data(), Stride(w), ByteTable().data(), s.data(), w,
                                        w, true, r));
    EXPECT_EQ(Transform2D(s.data(), w, w, a.data(), b.data(), r), TransformResult::Done);
    return s;
}

// Each test runs once for every side, so that the sides run side by side.
class SpectrumIdentity : public ::testing::TestWithParam<int> {};

std::string SideName(const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param);
}

// At every vector level, with the program's grey table (whose samples the vector rows form
// without it) and, on the smaller sides, with tables that differ from it in one entry, even
// only in the sign of a zero.
TEST_P(SpectrumIdentity, ConversionToComplex) {
    const int w = GetParam();
    std::mt19937 random{unsigned(w)};
    const Bytes pixels = RandomPixels(w, random);
    std::vector<std::vector<prcomplex>> tables(w <= 256 ? 3 : 1, ByteTable());
    if (w <= 256) {
        tables[1][pixels[0]].imag = -0.0f;
        tables[2][255] = {0.5f, 2.0f};
    }
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        for (const std::vector<prcomplex>& table : tables) {
            for (bool centred : {false, true}) {
                const std::string at = std::to_string(w) + " level " + std::to_string(int(level)) +
                                       " table " + std::to_string(&table - tables.data()) +
                                       (centred ? " centred" : "");
                Samples fast(std::size_t(w) * w), plain(fast.size());
                Recorder rf, rp;
                EXPECT_TRUE(ConvertBMPToComplexRows(pixels.data(), Stride(w), table.data(),
                                                    fast.data(), w, w, centred, rf));
                EXPECT_TRUE(reference::ConvertBMPToComplexRows(
                    pixels.data(), Stride(w), table.data(), plain.data(), w, w, centred, rp));
                EXPECT_TRUE(SameBits(fast, plain)) << at;
                ExpectSameProgress(rf, rp, at);
            }
        }
    }
}

// Runs with the given vector level and thread count (0: all), and puts both back.
class Setting {
  public:
    Setting(SimdLevel level, int threads) {
        SetSimdLevel(level);
        SetThreadCount(threads);
    }
    ~Setting() {
        SetSimdLevel(BestSimdLevel());
        SetThreadCount(0);
    }
};

// Every vector level the processor has, on one thread and on all: one thread gives the widest
// tiles, all threads (when the tiles of all of them do not fit in the cancel window) one line at
// a time on every thread.
std::vector<std::pair<SimdLevel, int>> Settings() {
    std::vector<std::pair<SimdLevel, int>> settings;
    for (SimdLevel level : Levels()) {
        for (int threads : {1, 0}) {
            settings.emplace_back(level, threads);
        }
    }
    return settings;
}

std::string Describe(int w, SimdLevel level, int threads) {
    return std::to_string(w) + ", level " + std::to_string(int(level)) + ", " +
           std::to_string(threads) + " threads";
}

// Records every percentage and text, and stops at the first step of the column pass.
class RowPassOnly : public Recorder {
  public:
    void SetText(const char* text) override {
        Recorder::SetText(text);
        columns_ = true;
    }
    bool Step(long percent) override { return Recorder::Step(percent) && !columns_; }

  private:
    bool columns_ = false;
};

Samples PictureSamples(int w, unsigned seed) {
    std::mt19937 random(seed);
    const Bytes pixels = RandomPixels(w, random);
    Samples input(std::size_t(w) * w);
    Recorder ignored;
    ConvertBMPToComplexRows(pixels.data(), Stride(w), ByteTable().data(), input.data(), w, w, true,
                            ignored);
    return input;
}

// The forward transform of a picture, then the transform of its conjugated spectrum. The plain
// transform of the largest side takes too long for one test: there the row pass is compared
// here and the column pass in the next test.
TEST_P(SpectrumIdentity, TwoDimensionalTransformForwardAndOfAConjugate) {
    const int w = GetParam();
    const bool rowsOnly = w == kLargestSide;
    Samples input = PictureSamples(w, unsigned(w) + 1);
    for (int round = 0; round < (rowsOnly ? 1 : 2); ++round) {
        Samples plain = input, a(w), b(w);
        RowPassOnly rowsPlain;
        Recorder rp;
        EXPECT_EQ(reference::Transform2D(plain.data(), w, w, a.data(), b.data(),
                                         rowsOnly ? rowsPlain : rp),
                  rowsOnly ? TransformResult::Cancelled : TransformResult::Done);
        Samples fast;
        for (auto [level, threads] : Settings()) {
            const std::string what =
                Describe(w, level, threads) + ", round " + std::to_string(round);
            Setting setting(level, threads);
            fast = input;
            RowPassOnly rowsFast;
            Recorder rf;
            EXPECT_EQ(Transform2D(fast.data(), w, w, a.data(), b.data(), rowsOnly ? rowsFast : rf),
                      rowsOnly ? TransformResult::Cancelled : TransformResult::Done);
            ASSERT_TRUE(SameBits(fast, plain)) << what;
            ExpectSameProgress(rowsOnly ? rowsFast : rf, rowsOnly ? rowsPlain : rp, what);
        }
        if (rowsOnly) {
            return;
        }
        Recorder rc, rcp;
        Samples conjugate = plain;
        EXPECT_TRUE(ConjugateRows(fast.data(), w, w, rc));
        EXPECT_TRUE(reference::ConjugateRows(conjugate.data(), w, w, rcp));
        EXPECT_TRUE(SameBits(fast, conjugate)) << w;
        ExpectSameProgress(rc, rcp, std::to_string(w));
        input = std::move(conjugate);
    }
}

// The column pass of the largest side: the plain kernel transforms every column of the row
// pass's result (which the test above holds to the plain loop), as the plain loop does; one
// test per vector level, so that they run side by side.
class SpectrumIdentityLargest : public ::testing::TestWithParam<SimdLevel> {};

TEST_P(SpectrumIdentityLargest, ColumnPass) {
    const int w = kLargestSide;
    const Samples input = PictureSamples(w, unsigned(w) + 1);
    Samples plain = input, a(w), b(w);
    RowPassOnly rows;
    ASSERT_EQ(Transform2D(plain.data(), w, w, a.data(), b.data(), rows),
              TransformResult::Cancelled);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < w; ++y) {
            a[y] = plain[SampleIndex(x, y, w, w)];
        }
        const Samples& r = fft(a.data(), b.data(), w) == 1 ? a : b;
        for (int y = 0; y < w; ++y) {
            plain[SampleIndex(x, y, w, w)] = r[y];
        }
    }
    std::vector<Recorder> progress;
    for (int threads : {1, 0}) {
        const std::string what = Describe(w, GetParam(), threads);
        Setting setting(GetParam(), threads);
        Samples fast = input;
        progress.emplace_back();
        EXPECT_EQ(Transform2D(fast.data(), w, w, a.data(), b.data(), progress.back()),
                  TransformResult::Done);
        ASSERT_TRUE(SameBits(fast, plain)) << what;
        ExpectSameProgress(progress.back(), progress.front(), what);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SpectrumIdentityLargest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<SimdLevel>& info) {
                             return "Level" + std::to_string(int(info.param));
                         });

// The range search and the plot of samples s (w x h) at every vector level, against the plain
// loops: the bits of fMin and fMax, every pixel after the search and with an inherited range
// the samples overrun both ways, and the progress.
void ExpectSameAmplitudeImage(const Samples& s, int w, int h, const std::string& what) {
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        const std::string at = what + " level " + std::to_string(int(level));
        float fastMin, fastMax, plainMin, plainMax;
        Recorder rf, rp;
        EXPECT_TRUE(FindAmplitudeRange(s.data(), w, h, &fastMin, &fastMax, rf));
        EXPECT_TRUE(reference::FindAmplitudeRange(s.data(), w, h, &plainMin, &plainMax, rp));
        EXPECT_EQ(std::memcmp(&fastMin, &plainMin, sizeof(float)), 0)
            << at << ": " << fastMin << " vs " << plainMin;
        EXPECT_EQ(std::memcmp(&fastMax, &plainMax, sizeof(float)), 0)
            << at << ": " << fastMax << " vs " << plainMax;
        for (auto [lo, hi, after] : {std::tuple{plainMin, plainMax, true},
                                     std::tuple{plainMin + 0.5f, plainMax - 1.0f, false}}) {
            Bytes fast(std::size_t(Stride(w)) * h, 7), plain = fast;
            EXPECT_TRUE(
                PlotAmplitudeRows(s.data(), fast.data(), Stride(w), w, h, lo, hi, after, rf));
            EXPECT_TRUE(reference::PlotAmplitudeRows(s.data(), plain.data(), Stride(w), w, h, lo,
                                                     hi, after, rp));
            EXPECT_TRUE(SameBits(fast, plain)) << at;
        }
        ExpectSameProgress(rf, rp, at);
    }
}

TEST_P(SpectrumIdentity, AmplitudeRangeAndImage) {
    const int w = GetParam();
    std::mt19937 random(unsigned(w) + 2);
    ExpectSameAmplitudeImage(Spectrum(RandomPixels(w, random), w), w, w, std::to_string(w));
}

// A real part whose amplitude's logarithm lies within 2^-40 (relative) of a point where its
// float rounds the other way, above it (up) or below it: there the range search cannot trust
// the extreme power alone. The search starts at from.
float NearFloatTurn(float from, bool up) {
    for (float re = from;; re = std::nextafter(re, 1e30f)) {
        const double y = std::log10(std::sqrt(double(re) * re) + 1.0);
        if (float(y * (up ? 1.0 + 0x1p-40 : 1.0 - 0x1p-40)) != float(y)) {
            return re;
        }
    }
}

// Spectra the range search meets rarely: empty, constant, extremes next to a float turn, NaN
// beside the extremes in either half of a pair (which keeps that pair out of a bound),
// infinities, denormals; each with one thread and with all, at every vector level.
TEST(SpectrumIdentityAmplitude, RareSpectra) {
    constexpr int w = 64;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(12);
    std::uniform_real_distribution<float> moderate(1.0f, 100.0f);
    auto fill = [&](prcomplex z) { return Samples(std::size_t(w) * w, z); };
    auto moderateSamples = [&] {
        Samples s(std::size_t(w) * w);
        for (prcomplex& z : s) {
            z = {moderate(random), moderate(random)};
        }
        return s;
    };
    auto at = [](Samples s, std::initializer_list<std::pair<int, prcomplex>> put) {
        for (auto [i, z] : put) {
            s[std::size_t(i)] = z;
        }
        return s;
    };
    const Samples base = moderateSamples();
    const float turnUp = NearFloatTurn(1e6f, true);
    const float turnDown = NearFloatTurn(0.25f, false);
    const struct {
        const char* what;
        Samples s;
    } cases[] = {
        {"all zero", fill({0.0f, -0.0f})},
        {"constant", fill({3.0f, 4.0f})},
        {"denormals", at(fill({1e-45f, 0.0f}), {{5, {0.0f, -1e-45f}}})},
        {"largest next to a float turn", at(base, {{1001, {turnUp, 0.0f}}})},
        {"smallest next to a float turn", at(base, {{2222, {0.0f, turnDown}}})},
        {"both, in one pair", at(base, {{300, {turnUp, 0.0f}}, {301, {turnDown, 0.0f}}})},
        {"largest beside a NaN after it", at(base, {{10, {1e9f, 0.0f}}, {11, {nan, 0.0f}}})},
        {"largest after a NaN", at(base, {{10, {0.0f, nan}}, {11, {1e9f, 0.0f}}})},
        {"smallest beside a NaN before it", at(base, {{20, {nan, 1.0f}}, {21, {0.0f, 0.0f}}})},
        {"smallest before a NaN", at(base, {{20, {0.0f, 0.0f}}, {21, {1.0f, nan}}})},
        {"infinities", at(base, {{7, {inf, 0.0f}}, {4000, {0.0f, -inf}}})},
        {"only infinities and NaN", at(fill({inf, 1.0f}), {{0, {nan, nan}}, {33, {nan, 0.0f}}})},
        {"only NaN", fill({nan, 0.0f})},
        {"NaN in every odd sample",
         [&] {
             Samples s = base;
             for (std::size_t i = 1; i < s.size(); i += 2) {
                 s[i] = {nan, 0.0f};
             }
             return s;
         }()},
    };
    for (int threads : {1, 0}) {
        SetThreadCount(threads);
        for (const auto& c : cases) {
            ExpectSameAmplitudeImage(c.s, w, w,
                                     std::string(c.what) + ", threads " + std::to_string(threads));
        }
        // Two samples a row: the search meets no block of eight, only the row's tail.
        ExpectSameAmplitudeImage(at(Samples(8, {1.0f, 2.0f}), {{3, {turnUp, 0.0f}}}), 2, 4,
                                 "side 2");
    }
    SetThreadCount(0);
}

TEST_P(SpectrumIdentity, InverseConversionToGreyValues) {
    const int w = GetParam();
    std::mt19937 random(unsigned(w) + 3);
    std::uniform_real_distribution<float> q(-300.0f, 300.0f);
    // Real parts whose quotients by w^4 lie around the whole grey range and beyond, many of
    // them on halves.
    // Some are beyond what the grey values can hold, or not numbers at all.
    const float d = float(w) * w * w * w;
    const float inf = std::numeric_limits<float>::infinity();
    const float rare[] = {0.0f,
                          -0.0f,
                          1e-45f,
                          -1e-45f,
                          std::nextafter(0.5f, 0.0f) * d,
                          -0.5f * d,
                          9.3e18f * d,
                          -9.3e18f * d,
                          3.4e38f,
                          inf,
                          -inf,
                          std::numeric_limits<float>::quiet_NaN()};
    Samples s(std::size_t(w) * w);
    for (prcomplex& z : s) {
        const float v = (random() & 3) ? q(random) : float(int(q(random))) + 0.5f;
        z = {(random() % 64) == 0 ? rare[random() % std::size(rare)] : v * d, q(random)};
    }
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        for (bool centred : {false, true}) {
            const std::string at = std::to_string(w) + " level " + std::to_string(int(level)) +
                                   (centred ? " centred" : "");
            Bytes fast(std::size_t(Stride(w)) * w, 1), plain = fast;
            Recorder rf, rp;
            EXPECT_TRUE(
                ConvertComplexToBMPRows(s.data(), fast.data(), Stride(w), w, w, centred, rf));
            EXPECT_TRUE(reference::ConvertComplexToBMPRows(s.data(), plain.data(), Stride(w), w, w,
                                                           centred, rp));
            EXPECT_TRUE(SameBits(fast, plain)) << at;
            ExpectSameProgress(rf, rp, at);
        }
    }
}

// What a filter left, and which samples it reported removed: a count per sample, and whether
// the reports came in the plain loop's order (row by row, left to right).
struct FilterRun {
    Samples samples;
    Bytes pixels;
    Bytes removed;
    bool inOrder = true;
    Recorder progress;
};

template <class Run>
FilterRun Filter(Run run, int kind, int r1, int r2, const Samples& s, int w, const Bytes& marks,
                 long cancelAt = -1) {
    FilterRun out{s, Bytes(std::size_t(Stride(w)) * w, 9), Bytes(s.size()), true,
                  Recorder(cancelAt)};
    long last = -1;
    FilterCallbacks cb;
    cb.isMarked = [&](int x, int y) { return marks[std::size_t(y) * w + x] != 0; };
    // The same marks a band of rows at a time, each band read once, in order, from row 0.
    int nextBand = 0;
    cb.markedRows = [&, w](int y0, int rows, BYTE* m) {
        out.inOrder = out.inOrder && y0 == nextBand && rows > 0 && y0 + rows <= w;
        nextBand = y0 + rows;
        std::memcpy(m, marks.data() + std::size_t(y0) * w, std::size_t(rows) * w);
    };
    cb.removed = [&](int x, int y) {
        const long at = long(y) * w + x;
        out.inOrder = out.inOrder && at > last;
        last = at;
        ++out.removed[std::size_t(at)];
    };
    run(kind, r1, r2, out.samples.data(), out.pixels.data(), Stride(w), w, w, cb, out.progress);
    return out;
}

void ExpectSameFilterRun(const FilterRun& fast, const FilterRun& plain, const std::string& what) {
    EXPECT_TRUE(SameBits(fast.samples, plain.samples)) << what;
    EXPECT_TRUE(SameBits(fast.pixels, plain.pixels)) << what;
    EXPECT_TRUE(SameBits(fast.removed, plain.removed)) << what;
    EXPECT_TRUE(fast.inOrder && plain.inOrder) << what;
    ExpectSameProgress(fast.progress, plain.progress, what);
}

void ExpectSameFilters(int w, const std::vector<int>& kinds, unsigned seed) {
    std::mt19937 random(seed);
    const Samples s = Spectrum(RandomPixels(w, random), w);
    Bytes marks(std::size_t(w) * w);
    for (BYTE& m : marks) {
        m = (random() % 7) == 0 ? BYTE(1 + random() % 255) : 0;  // any non-zero byte marks
    }
    for (int kind : kinds) {
        const int r1 = int(random() % unsigned(w)), r2 = int(random() % unsigned(w));
        const std::string what = std::to_string(w) + " kind " + std::to_string(kind);
        ExpectSameFilterRun(Filter(FilterRows, kind, r1, r2, s, w, marks),
                            Filter(reference::FilterRows, kind, r1, r2, s, w, marks), what);
    }
}

TEST_P(SpectrumIdentity, LowpassAndHighpass) {
    ExpectSameFilters(GetParam(), {kLowpass, kHighpass}, 5);
}

TEST_P(SpectrumIdentity, BandpassAndBandstop) {
    ExpectSameFilters(GetParam(), {kBandpass, kBandstop}, 6);
}

TEST_P(SpectrumIdentity, ButterworthFilters) {
    for (SimdLevel level : Levels()) {
        LevelGuard guard(level);
        ExpectSameFilters(GetParam(), {kButterworthLow, kButterworthHigh}, 7);
    }
}

// The geometric kinds on odd and oblong pictures (where the centre is a sample, and distances
// such as 5 from (3, 4) meet a radius exactly) with radii at and around the distances met,
// negative, zero, swapped and beyond the picture.
TEST(SpectrumIdentityFilters, OddSidesAndEdgeRadii) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {33, 17}, {9, 9}, {16, 5}};
    const std::pair<int, int> radii[] = {{-1, -1}, {0, 0},  {0, 5},   {5, 0},      {1, 1},
                                         {3, 3},   {5, 5},  {4, 6},   {7, 2},      {12, 13},
                                         {2, 30},  {-3, 4}, {0, 100}, {1000, 1000}};
    for (auto [w, h] : sizes) {
        Samples s(std::size_t(w) * h);
        for (prcomplex& z : s) {
            z = {value(random), value(random)};
        }
        for (int kind = kLowpass; kind <= kButterworthHigh; ++kind) {
            for (auto [r1, r2] : radii) {
                const std::string what = std::to_string(w) + " x " + std::to_string(h) + " kind " +
                                         std::to_string(kind) + " radii " + std::to_string(r1) +
                                         ", " + std::to_string(r2);
                auto run = [&](auto filter) {
                    FilterRun out{s, Bytes(std::size_t(Stride(w)) * h, 9), Bytes(s.size()), true,
                                  Recorder()};
                    long last = -1;
                    FilterCallbacks cb;
                    cb.removed = [&](int x, int y) {
                        const long at = long(y) * w + x;
                        out.inOrder = out.inOrder && at > last;
                        last = at;
                        ++out.removed[std::size_t(at)];
                    };
                    EXPECT_TRUE(filter(kind, r1, r2, out.samples.data(), out.pixels.data(),
                                       Stride(w), w, h, cb, out.progress));
                    return out;
                };
                for (SimdLevel level : Levels()) {
                    LevelGuard guard(level);
                    ExpectSameFilterRun(run(FilterRows), run(reference::FilterRows),
                                        what + " level " + std::to_string(int(level)));
                }
            }
        }
    }
}

// The freehand kind reads its marks a band at a time (the plain loop asks sample by sample);
// unknown kinds run the plain loop itself and are here for the dispatch.
TEST_P(SpectrumIdentity, FreehandAndUnknownFilters) {
    ExpectSameFilters(GetParam(), {kFreehand, kFreehand + 1}, 8);
}

INSTANTIATE_TEST_SUITE_P(EverySide, SpectrumIdentity,
                         ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048,
                                           kLargestSide),
                         SideName);

// Stops at the first step of the column pass, leaving the row pass's result.
class StopAtColumns : public Progress {
  public:
    void SetText(const char*) override { columns_ = true; }
    bool Step(long) override { return !columns_; }

  private:
    bool columns_ = false;
};

// One 8192 x 8192 picture, a reduced check: the plain transform of the whole picture takes too
// long for a test, so sampled rows of the row pass and sampled columns of the column pass are
// compared with the plain kernel, bit for bit.
TEST(SpectrumIdentity8192, SampledRowsAndColumnsOfTheTransform) {
    constexpr int w = 8192;
    std::mt19937 random(8192);
    const Bytes pixels = RandomPixels(w, random);
    Samples s(std::size_t(w) * w), a(w), b(w);
    const std::vector<prcomplex> table = ByteTable();
    Recorder ignored;
    auto convert = [&] {
        ASSERT_TRUE(ConvertBMPToComplexRows(pixels.data(), Stride(w), table.data(), s.data(), w, w,
                                            true, ignored));
    };
    const int lines[] = {0, 1, 2, 1000, 4095, 4096, 7777, w - 1};
    // The plain kernel's transform of n samples, multiplied by w when it is a row.
    auto plain = [&](Samples v, bool row) {
        Samples y(v.size());
        const Samples& r = fft(v.data(), y.data(), w) == 1 ? v : y;
        Samples out = r;
        for (prcomplex& z : out) {
            if (row) {
                z = {float(double(z.real) * w), float(double(z.imag) * w)};
            }
        }
        return out;
    };
    convert();
    std::vector<Samples> rows;
    for (int y : lines) {
        rows.emplace_back(s.begin() + long(y) * w, s.begin() + long(y + 1) * w);
    }
    StopAtColumns stop;
    ASSERT_EQ(Transform2D(s.data(), w, w, a.data(), b.data(), stop), TransformResult::Cancelled);
    std::vector<Samples> columns;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const Samples expected = plain(rows[i], true);
        EXPECT_EQ(
            std::memcmp(expected.data(), s.data() + long(lines[i]) * w, sizeof(prcomplex) * w), 0)
            << "row " << lines[i];
        Samples column(w);
        for (int y = 0; y < w; ++y) {
            column[y] = s[SampleIndex(lines[i], y, w, w)];
        }
        columns.push_back(plain(column, false));
    }
    convert();
    ASSERT_EQ(Transform2D(s.data(), w, w, a.data(), b.data(), ignored), TransformResult::Done);
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        for (int y = 0; y < w; ++y) {
            const prcomplex got = s[SampleIndex(lines[i], y, w, w)];
            ASSERT_EQ(std::memcmp(&got, &columns[i][y], sizeof(prcomplex)), 0)
                << "column " << lines[i] << ", y " << y;
        }
    }
}

// Cancel at a step in the middle of a pass leaves exactly what the plain loop leaves, with one
// thread and with several, at every vector level, in the transform's row and column passes
// (tiles of rows or columns cut short among them) and in a filter.
class SpectrumCancel : public ::testing::TestWithParam<int> {};

TEST_P(SpectrumCancel, LeavesWhatThePlainLoopLeaves) {
    const int w = GetParam();
    std::mt19937 random(6);
    const Bytes pixels = RandomPixels(w, random);
    Samples input(std::size_t(w) * w);
    Recorder ignored;
    ConvertBMPToComplexRows(pixels.data(), Stride(w), ByteTable().data(), input.data(), w, w, false,
                            ignored);
    const Samples spectrum = Spectrum(pixels, w);
    const Bytes noMarks(std::size_t(w) * w);
    Bytes marks(noMarks.size());
    for (BYTE& m : marks) {
        m = (random() % 3) == 0;
    }
    for (long cancelAt : {0L, 1L, 37L, long(w) + 211, 2L * w - 1}) {
        Samples plain = input, a(w), b(w);
        Recorder rp(cancelAt);
        EXPECT_EQ(reference::Transform2D(plain.data(), w, w, a.data(), b.data(), rp),
                  TransformResult::Cancelled);
        // The vector levels share the tiles' logic: every level on the smaller side, the best
        // on the larger (for time).
        const std::vector<SimdLevel> levels =
            w <= 512 ? Levels() : std::vector<SimdLevel>{BestSimdLevel()};
        for (SimdLevel level : levels) {
            for (int threads : {1, 4, 0}) {
                Setting setting(level, threads);
                const std::string what =
                    Describe(w, level, threads) + ", step " + std::to_string(cancelAt);
                Samples fast = input;
                Recorder rf(cancelAt);
                EXPECT_EQ(Transform2D(fast.data(), w, w, a.data(), b.data(), rf),
                          TransformResult::Cancelled);
                EXPECT_TRUE(SameBits(fast, plain)) << what;
                ExpectSameProgress(rf, rp, what);
                if (cancelAt < w && level == BestSimdLevel()) {
                    ExpectSameFilterRun(
                        Filter(FilterRows, kLowpass, 100, 0, spectrum, w, noMarks, cancelAt),
                        Filter(reference::FilterRows, kLowpass, 100, 0, spectrum, w, noMarks,
                               cancelAt),
                        what);
                    ExpectSameFilterRun(
                        Filter(FilterRows, kFreehand, 0, 0, spectrum, w, marks, cancelAt),
                        Filter(reference::FilterRows, kFreehand, 0, 0, spectrum, w, marks,
                               cancelAt),
                        what + " freehand");
                }
            }
        }
    }
}

// 512: tiles of four lines on one thread; 2048: wider tiles on one thread, four lines a tile on
// several.
INSTANTIATE_TEST_SUITE_P(Sides, SpectrumCancel, ::testing::Values(512, 2048), SideName);

}  // namespace
}  // namespace tarvik
