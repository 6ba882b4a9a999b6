// Periodic noise as plain functions: the detection on gratings and on clean pictures, the twin
// positions, the mirrored marks (a filtered spectrum stays the spectrum of a real picture), the
// removal with its rounding and clamping, Cancel at every step, and the inverse's range modes.
#include "tarvik/denoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/scene.h"
#include "kernel_fixture.h"
#include "system/core/region.h"
#include "tarvik/inverse.h"

namespace tarvik {
namespace {

// Synthetic pictures with known contents go through the denoising and inverse functions, and the
// results are compared with the formulas that made them. A picture starts as a function of pixel
// coordinates; small builders add gratings to backgrounds, and Make turns the sum into bytes. From
// there a test either takes the spectrum and searches, marks or inverts it, or hands the bytes to
// the complete removal. The helpers own the scratch buffers and size them for square pictures, so
// width and height must be equal. Several library calls work in place, so a spectrum used up by
// one inverse has to be computed again for the next.
constexpr double kPi = 3.141592653589793;

using Shader = std::function<double(int x, int y)>;

// Clamping comes before the cast to BYTE, so a sum such as 270 is stored as 255 and not as 14.
// Rounding moves a pixel by up to half a level, which is why later comparisons allow small
// tolerances.
Picture Make(int n, const Shader& grey) {
    Picture p(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            p.at(x, y) = BYTE(std::lround(std::clamp(grey(x, y), 0.0, 255.0)));
        }
    }
    return p;
}

// fx and fy count periods across the picture side. Whole numbers fit the side exactly and put the
// grating on one sample and its twin; fractions such as 20.5 spread it over neighbouring samples.
// With square set, the sign of the sine is used, so the value is +amplitude or -amplitude and
// never 0.
Shader Wave(int n, double fx, double fy, double amplitude, bool square = false) {
    return [=](int x, int y) {
        const double s = std::sin(2 * kPi * (fx * x + fy * y) / n + 0.7);
        return amplitude * (square ? (s >= 0 ? 1.0 : -1.0) : s);
    };
}

// Both shaders are captured by value, so the sum stays usable after the temporaries passed in are
// gone. Nothing is clamped here; a wave may be negative until Make sees the total.
Shader Plus(Shader a, Shader b) {
    return [=](int x, int y) { return a(x, y) + b(x, y); };
}

Shader Flat(double g) {
    return [=](int, int) { return g; };
}

// A Shader is copied freely by Plus and the case tables; the shared pointer lets all copies read
// one pixel buffer and keeps it alive as long as any of them exists.
Shader Scene(int n) {
    auto grey = std::make_shared<std::vector<std::uint8_t>>(scene::Picture(n));
    return [grey, n](int x, int y) { return double((*grey)[std::size_t(y) * n + x]); };
}

// The table maps each grey level to itself as a real number, so the spectrum is that of the plain
// grey values. The side p.w serves as both dimensions of the sample buffer.
std::vector<prcomplex> Spectrum(const Picture& p, bool centred) {
    std::vector<prcomplex> table(256), samples(std::size_t(p.w) * p.w), a(p.w), b(p.w);
    for (int i = 0; i < 256; ++i) {
        table[i] = prcomplex{float(i), 0.0f};
    }
    Recorder r;
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(ConvertBMPToComplexRows(p.rows.data(), p.stride, table.data(), samples.data(), p.w,
                                        p.w, centred, r));
    EXPECT_EQ(Transform2D(samples.data(), p.w, p.h, a.data(), b.data(), r), TransformResult::Done);
    return samples;
}

NoisePeaks Find(const Picture& p, bool centred) {
    const std::vector<prcomplex> s = Spectrum(p, centred);
    std::vector<float> power(s.size());
    NoisePeaks peaks;
    Recorder r;
    EXPECT_TRUE(FindNoisePeaks(s.data(), p.w, p.h, centred, power.data(), &peaks, r));
    return peaks;
}

// The display position of frequency (fx, fy) rounded, in a spectrum of side n.
std::pair<int, int> Position(int fx, int fy, int n, bool centred) {
    // The remainder is taken twice because % keeps the sign in C++. With n = 128, frequency -8
    // gives -8, then 120 uncentred; centred it is -8 + 64 = 56.
    const int o = centred ? n / 2 : 0;
    return {((fx + o) % n + n) % n, ((fy + o) % n + n) % n};
}

// A real picture has equal energy at a frequency and at its negative, and the search reports one
// of the two, so a peak counts as a match when either it or its twin is at the given position.
bool Holds(const NoisePeaks& peaks, std::pair<int, int> at, int n) {
    for (int i = 0; i < peaks.count; ++i) {
        const NoisePeak& p = peaks.peak[i];
        if ((p.x == at.first && p.y == at.second) ||
            (TwinX(p.x, n) == at.first && TwinY(p.y, n) == at.second)) {
            return true;
        }
    }
    return false;
}

TEST(Denoise, TwinPositions) {
    struct Case {
        int x, y, n, tx, ty;
    };
    // Each coordinate obeys (n - x) % n, for example 8 - 5 = 3 and 8 - 2 = 6, while 0 stays 0. The
    // same rule serves both layouts, since n / 2 is its own twin as well.
    const Case cases[] = {
        {0, 0, 8, 0, 0},                   // zero frequency of an uncentred spectrum
        {4, 4, 8, 4, 4},                   // zero frequency of a centred one
        {5, 2, 8, 3, 6}, {1, 0, 8, 7, 0},  // wraps round the edge
        {0, 3, 8, 0, 5}, {7, 7, 8, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TwinX(c.x, c.n), c.tx) << c.x;
        EXPECT_EQ(TwinY(c.y, c.n), c.ty) << c.y;
    }
}

// Every peak of a grating is found at its frequency (with its twin), whether or not the
// spectrum is centred; pictures without periodic noise give nothing.
TEST(Denoise, DetectionOnGratingsAndCleanPictures) {
    constexpr int n = 128;
    struct Case {
        const char* name;
        Shader grey;
        std::vector<std::pair<int, int>> peaks;  // frequencies rounded
    };
    // The pictures expected to give nothing include hard edges, which spread energy over many
    // frequencies. The last row has a strong grating, but at (2, 1), so close to zero frequency
    // that it must not be reported.
    const Case cases[] = {
        {"flat", Flat(128), {}},
        {"scene", Scene(n), {}},
        {"sharp rectangle",
         [](int x, int y) { return x > 30 && x < 90 && y > 40 && y < 70 ? 200.0 : 60.0; },
         {}},
        {"half black, half white", [](int x, int) { return x < n / 2 ? 20.0 : 230.0; }, {}},
        {"grating on a sample", Plus(Flat(128), Wave(n, 12, 5, 30)), {{12, 5}}},
        {"grating between samples", Plus(Flat(128), Wave(n, 20.5, -9.5, 20)), {{20, -9}}},
        {"two gratings on the scene",
         Plus(Scene(n), Plus(Wave(n, 15.3, 6.6, 15), Wave(n, -7.7, 31.2, 10))),
         {{15, 7}, {-8, 31}}},
        {"low frequency inside the core", Plus(Flat(128), Wave(n, 2, 1, 30)), {}},
    };
    for (bool centred : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (centred ? " centred" : ""));
            const NoisePeaks peaks = Find(Make(n, c.grey), centred);
            // The exact count rules out false peaks and also a twin listed as a second peak.
            EXPECT_EQ(peaks.count, int(c.peaks.size()));
            for (auto [fx, fy] : c.peaks) {
                const auto near = Position(int(std::floor(fx)), int(std::floor(fy)), n, centred);
                bool found = false;
                // A frequency between samples may peak on either neighbour, so a 2 by 2 block
                // starting at the listed position is accepted: {15, 7} allows columns 15 and 16
                // and rows 7 and 8. The remainder wraps a neighbour beyond the last column or row
                // to 0.
                for (int dx = 0; dx <= 1; ++dx) {
                    for (int dy = 0; dy <= 1; ++dy) {
                        found = found ||
                                Holds(peaks, {(near.first + dx) % n, (near.second + dy) % n}, n);
                    }
                }
                EXPECT_TRUE(found) << fx << ", " << fy;
            }
        }
    }
}

// Stripes with sharp edges: the fundamental by itself, the third and fifth harmonics (aliased
// or not) as harmonics or peaks of their own.
TEST(Denoise, StripesGiveTheirHarmonics) {
    constexpr int n = 128;
    const NoisePeaks peaks = Find(Make(n, Plus(Flat(128), Wave(n, 9.3, 4.2, 20, true))), false);
    // A fatal check, since the lines below read peak[0].
    ASSERT_GT(peaks.count, 0);
    EXPECT_EQ(peaks.peak[0].harmonic, 1);
    // The fitted frequency is finer than the sample grid: 9.3 must come back to within 0.01,
    // though the peak's x is a whole position.
    EXPECT_NEAR(peaks.peak[0].fx, 9.3, 0.01);
    EXPECT_NEAR(peaks.peak[0].fy, 4.2, 0.01);
    // A square wave contains the odd multiples of its frequency. The third lies at (27.9, 12.6),
    // so columns 27 and 28 and rows 12 and 13 are tried.
    for (int h : {3, 5}) {
        bool found = false;
        for (int dx = 0; dx <= 1; ++dx) {
            for (int dy = 0; dy <= 1; ++dy) {
                found = found || Holds(peaks,
                                       Position(int(std::floor(9.3 * h)) + dx,
                                                int(std::floor(4.2 * h)) + dy, n, false),
                                       n);
            }
        }
        EXPECT_TRUE(found) << h;
    }
}

// A mark painted on one peak and mirrored to its twin removes both, and the inverse of the
// filtered spectrum is real: its imaginary part vanishes to rounding.
TEST(Denoise, MirroredMarkKeepsTheInverseReal) {
    constexpr int n = 64;
    for (bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        // Whole frequencies keep the grating on a single sample and its twin, and 120 plus or
        // minus 40 is never clamped, so two small marks can take it off completely.
        const Picture p = Make(n, Plus(Flat(120), Wave(n, 6, 3, 40)));
        std::vector<prcomplex> s = Spectrum(p, centred);
        const auto peak = Position(6, 3, n, centred);
        std::vector<char> marked(std::size_t(n) * n, 0);
        const MarkRect box = MarkBox(peak.first, peak.second, 5);
        const sys::Region disc = sys::Region::Ellipse(
            RECT{LONG(box.left), LONG(box.top), LONG(box.right), LONG(box.bottom)});
        auto isMarked = [&](int x, int y) { return disc.contains(x, y); };
        // This loop assigns every element, so it has to run before the mirroring; afterwards it
        // would erase the twin's marks.
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                marked[std::size_t(y) * n + x] = isMarked(x, y);
            }
        }
        MirrorMarkPixels(int(box.left), int(box.top), int(box.right), int(box.bottom), n, n,
                         isMarked, [&](int x, int y) { marked[std::size_t(y) * n + x] = 1; });
        // With n = 64 and a centred spectrum the peak is at (38, 35) and its twin at (26, 29);
        // uncentred they are at (6, 3) and (58, 61).
        const auto twin = Position(-6, -3, n, centred);
        EXPECT_TRUE(marked[std::size_t(twin.second) * n + twin.first]);
        Picture amplitude(n, n);
        FilterCallbacks callbacks;
        callbacks.isMarked = [&](int x, int y) { return marked[std::size_t(y) * n + x] != 0; };
        Recorder r;
        ASSERT_TRUE(FilterRows(kFreehand, 0, 0, s.data(), amplitude.rows.data(), amplitude.stride,
                               n, n, callbacks, r));
        std::vector<prcomplex> a(n), b(n);
        // Conjugating the input turns the forward transform into an unscaled inverse. The output
        // is then conjugated too, which leaves the real part alone and only flips the sign of the
        // imaginary part, whose size is what is checked.
        ASSERT_TRUE(ConjugateRows(s.data(), n, n, r));
        ASSERT_EQ(Transform2D(s.data(), n, n, a.data(), b.data(), r), TransformResult::Done);
        // The values come back n^4 times too large, 16777216 for n = 64; dividing makes them grey
        // levels that can be compared with 120.
        const double scale = double(n) * n * n * n;
        double worstImag = 0, worstGrating = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const prcomplex& z = s[SampleIndex(x, y, n, n)];
                worstImag = std::max(worstImag, std::fabs(z.imag / scale));
                // Centring corresponds to a sign change of every pixel with odd x + y, so the sign
                // is turned back here before comparing.
                const double v = (centred && ((x + y) & 1) ? -z.real : z.real) / scale;
                worstGrating = std::max(worstGrating, std::fabs(v - 120.0));
            }
        }
        EXPECT_LT(worstImag, 1e-3);
        EXPECT_LT(worstGrating, 1.0);  // the grating is gone, only the picture's rounding stays
    }
}

// Mirrored marks near an edge wrap round: the twin of column 0 is column 0, of column 1 the last.
TEST(Denoise, MirroredMarksWrapAtTheEdges) {
    constexpr int n = 16;
    std::vector<std::pair<int, int>> painted;
    // Right and bottom are exclusive, so the box covers columns -2 to 1 and rows 14 to 17. Pixels
    // off the picture are skipped, not wrapped: columns 0 and 1 give 0 and 15, rows 14 and 15 give
    // 2 and 1. Had column -1 wrapped, its twin 1 would appear in the list.
    MirrorMarkPixels(
        -2, 14, 2, 18, n, n, [](int, int) { return true; },
        [&](int x, int y) { painted.emplace_back(x, y); });
    // Sorting makes the painting order irrelevant, while a pixel painted twice would still fail
    // the comparison.
    std::sort(painted.begin(), painted.end());
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {15, 1}, {15, 2}};
    EXPECT_EQ(painted, expected);
}

struct Removal {
    RemoveResult result;
    Picture out;
    NoiseModel model;
};

Removal Remove(const Picture& in, Progress& progress) {
    const int n = in.w;
    std::vector<prcomplex> work(std::size_t(n) * n), a(n), b(n);
    std::vector<float> power(std::size_t(n) * n);
    std::vector<double> table(NoiseTableBytes(n) / sizeof(double));
    // The output starts as a copy of the input, so it has the same stride and holds the original
    // pixels wherever the removal writes nothing.
    Removal r{RemoveResult::Cancelled, in, {}};
    r.result = RemovePeriodicNoise(
        in.rows.data(), r.out.rows.data(), in.stride, n, n,
        RemoveScratch{work.data(), a.data(), b.data(), power.data(), table.data()}, &r.model,
        progress);
    return r;
}

// The expected value is rounded and clamped just as in Make, so 0 means the picture equals the one
// Make would build from b. Taking the maximum lets a single bad pixel show.
int WorstDifference(const Picture& a, const Shader& b) {
    int worst = 0;
    for (int y = 0; y < a.w; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const int want = int(std::lround(std::clamp(b(x, y), 0.0, 255.0)));
            worst = std::max(worst, std::abs(int(a.at(x, y)) - want));
        }
    }
    return worst;
}

// Sinusoids between samples come off to within a grey level, with their frequencies and
// amplitudes; the result is clamped to 0 .. 255, never wrapped.
TEST(Denoise, RemoveSubtractsTheSinusoids) {
    constexpr int n = 128;
    // The slope runs from 90 to about 179 and the two waves add at most 37 either way, so the
    // noisy picture stays within about 53 to 216 and no crest is cut off by clamping.
    const Shader clean = [](int x, int y) { return 90.0 + 0.5 * x + 0.2 * y; };
    const Picture noisy =
        Make(n, Plus(clean, Plus(Wave(n, 13.37, 7.71, 25), Wave(n, -21.2, 17.9, 12))));
    Recorder progress;
    const Removal r = Remove(noisy, progress);
    ASSERT_EQ(r.result, RemoveResult::Removed);
    ASSERT_EQ(r.model.count, 2);
    EXPECT_NEAR(r.model.component[0].fx, 13.37, 1e-3);
    EXPECT_NEAR(r.model.component[0].fy, 7.71, 1e-3);
    // A real sinusoid splits evenly between a frequency and its negative, so the component holds
    // half the amplitude, 12.5 here, and is doubled.
    EXPECT_NEAR(2 * std::hypot(r.model.component[0].re, r.model.component[0].im), 25, 0.05);
    // One level covers the rounding of the input and the second rounding of the result.
    EXPECT_LE(WorstDifference(r.out, clean), 1);
    EXPECT_EQ(progress.percents.back(), 100);

    // Near white and near black the grating, taken off, leaves values beyond 0 .. 255: they
    // are clamped, not wrapped round.
    for (double grey : {250.0, 5.0}) {
        SCOPED_TRACE(grey);
        const Removal c = Remove(Make(n, Plus(Flat(grey), Wave(n, 13.37, 7.71, 20))), progress);
        ASSERT_EQ(c.result, RemoveResult::Removed);
        const auto [lo, hi] = std::minmax_element(c.out.rows.begin(), c.out.rows.end());
        // A wrapped pixel would land at the opposite end of the range: near 0 in the light
        // picture, failing the lower limit, or near 255 in the dark one, failing the upper.
        EXPECT_TRUE(grey > 128 ? *lo > 200 : *hi < 60) << int(*lo) << " " << int(*hi);
    }
}

TEST(Denoise, RemoveOnACleanPictureFindsNothingAndChangesNothing) {
    constexpr int n = 128;
    const Picture clean = Make(n, Scene(n));
    Recorder progress;
    const Removal r = Remove(clean, progress);
    EXPECT_EQ(r.result, RemoveResult::NothingFound);
    EXPECT_EQ(r.out.rows, clean.rows);
}

// Cancel in each step of the removal (conversion, transform, search, subtraction) and in the
// search on its own.
TEST(Denoise, CancelStopsEveryStep) {
    constexpr int n = 64;
    const Picture noisy = Make(n, Plus(Flat(128), Wave(n, 9.5, 4.5, 20)));
    // The percentages run through the whole removal, so these values stop it at different stages.
    // The last one recorded must have reached the chosen value, which shows that the run got that
    // far.
    for (long at : {0L, 3L, 40L, 75L, 90L}) {
        SCOPED_TRACE(at);
        Recorder cancel(at);
        const Removal r = Remove(noisy, cancel);
        EXPECT_EQ(r.result, RemoveResult::Cancelled);
        EXPECT_GE(cancel.percents.back(), at);
    }
    const std::vector<prcomplex> s = Spectrum(noisy, true);
    std::vector<float> power(s.size());
    NoisePeaks peaks;
    // A nonzero count is set beforehand so that the final check proves a cancelled search clears
    // it.
    peaks.count = 5;
    Recorder cancel(60);
    EXPECT_FALSE(FindNoisePeaks(s.data(), n, n, true, power.data(), &peaks, cancel));
    EXPECT_EQ(peaks.count, 0);
}

TEST(Denoise, InverseValuesByMode) {
    struct Case {
        double q;
        int wrap, clamp, midGrey;
    };
    // Positive values round half up, negative ones are cut towards zero: 9.5 becomes 10 but -1.6
    // becomes -1. Wrap then keeps the low byte, so -1 gives 255, -200 gives 56 and 255.6, rounded
    // to 256, gives 0. Mid-grey adds 128 after rounding and clamps, so 130 ends at 255.
    const Case cases[] = {
        {9.49, 9, 9, 137},      {9.5, 10, 10, 138},   {0.0, 0, 0, 128},
        {-0.4, 0, 0, 128},      {-1.6, 255, 0, 127},  {-200.0, 56, 0, 0},
        {255.4, 255, 255, 255}, {255.6, 0, 255, 255}, {130.0, 130, 130, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_EQ(GreyFromValue(c.q, InverseMapping{kInverseWrap}), c.wrap);
        EXPECT_EQ(GreyFromValue(c.q, InverseMapping{kInverseClamp}), c.clamp);
        EXPECT_EQ(GreyFromValue(c.q, InverseMapping{kInverseMidGrey}), c.midGrey);
    }
    // The range -10 to 40 is 50 wide, so the factor is 255 / 50 = 5.1: 0 lies 10 above the minimum
    // and gives 51, and 10 gives 20 * 5.1 = 102.
    const float values[] = {-10.0f, 0.0f, 40.0f, 10.0f};
    BYTE out[4];
    GreysFromValues(values, 4, kInverseStretch, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 51, 255, 102}));
    // Equal values leave no range to divide by; they keep their own level instead of being
    // stretched.
    const float flat[] = {7.0f, 7.0f};
    GreysFromValues(flat, 2, kInverseStretch, out);
    EXPECT_EQ(std::vector<int>(out, out + 2), (std::vector<int>{7, 7}));
}

// The inverse path in every mode: Wrap and Clamp give an unfiltered picture back exactly;
// Stretch spreads its range over 0 .. 255; Mid-grey adds 128.
TEST(Denoise, InverseModesOnAnUnfilteredSpectrum) {
    constexpr int n = 16;
    // 50 .. 125: Stretch multiplies by 3.4, which never lands on a half.
    const Picture p = Make(n, [](int x, int y) { return 50.0 + 4 * x + y; });
    for (bool centred : {false, true}) {
        for (short mode : {kInverseWrap, kInverseClamp, kInverseStretch, kInverseMidGrey}) {
            SCOPED_TRACE(std::to_string(mode) + (centred ? " centred" : ""));
            // The conjugation and transform below overwrite the samples, so each mode needs a
            // fresh spectrum.
            std::vector<prcomplex> s = Spectrum(p, centred);
            std::vector<prcomplex> a(n), b(n);
            Recorder r;
            ConjugateRows(s.data(), n, n, r);
            Transform2D(s.data(), n, n, a.data(), b.data(), r);
            Picture out(n, n);
            ASSERT_TRUE(ConvertComplexToBMPRowsAs(s.data(), out.rows.data(), out.stride, n, n,
                                                  centred, mode, r));
            EXPECT_EQ(r.percents.back(), 100);
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const int g = p.at(x, y);
                    // Stretch takes 50 to 0 and 125 to 75 * 3.4 = 255. Mid-grey reaches 125 + 128
                    // = 253 at most, so the limit of 255 is not met with this picture.
                    const int want = mode == kInverseStretch ? int(std::floor((g - 50) * 3.4 + 0.5))
                                     : mode == kInverseMidGrey ? std::min(255, g + 128)
                                                               : g;
                    ASSERT_EQ(int(out.at(x, y)), want) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvik
