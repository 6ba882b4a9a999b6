/*
 * Carries a grey picture to its complex spectrum and back, draws the spectrum's log amplitude and
 * filters it around its centre, one sample at a time on the calling thread. Grey rows become
 * samples through a table and Transform2D works on them in place; conjugating, transforming again
 * and dividing by w^4 leads back to grey values. The loops keep no state between calls: all data
 * lies in the caller's arrays, and a cancelled loop leaves the rows already done changed. The
 * helpers for rows, rounding, distances and factors also serve the threaded loops, so their
 * arithmetic must stay exactly as it is.
 */
#include "tarvik/spectrum.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tarvik/fft.h"

namespace tarvik {

namespace {

// The bounds of the range search start outside every possible amplitude.
constexpr float kRangeStartMax = -10000000.0f;
constexpr float kRangeStartMin = 10000000.0f;

// Counts rows in storage order, so row 0 is the bottom of the picture, unlike the y of
// SampleIndex.
prcomplex* RowOf(prcomplex* samples, int storedRow, int w) {
    return samples + long(storedRow) * w;
}

// Truncates toward zero and keeps the low 8 bits (two's complement): -1 wraps to 255. Values
// beyond 64 bits (a wildly filtered spectrum, a tiny inherited range) carry no meaningful low
// bits; they give 0.
BYTE LowByteOf(double v) {
    // The limit lies just below 2^63, beyond which the conversion to int64 is undefined. The
    // negated test also catches NaN, which fails every comparison.
    if (!(std::fabs(v) < 9.2e18)) {
        return 0;
    }
    return static_cast<BYTE>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & 0xFF);
}

}  // namespace

void rows::ToComplex(const BYTE* in, const prcomplex* table, prcomplex* out, int w, int y,
                     bool centred) {
    for (int x = 0; x < w; ++x) {
        prcomplex c = table[in[x]];
        // Alternating signs move the zero frequency of the transform from index 0 to the middle, w
        // / 2.
        if (centred && ((x + y) & 1)) {
            c.real = -c.real;
        }
        out[x] = c;
    }
}

// The forward transform of a conjugated spectrum is the conjugate of the unscaled inverse
// transform. ToGrey reads real parts only, so no second conjugation is needed afterwards.
void rows::Conjugate(prcomplex* row, int w) {
    for (int x = 0; x < w; ++x) {
        row[x].imag = -row[x].imag;
    }
}

void rows::ToGrey(const prcomplex* in, BYTE* out, int w, int y, bool centred, float divisor) {
    for (int x = 0; x < w; ++x) {
        float v = in[x].real;
        // Undoes the alternating signs of ToComplex, so centred must be the same on the way in and
        // out.
        if (centred && ((x + y) & 1)) {
            v = -v;
        }
        out[x] = GreyFromInverse(v, divisor);
    }
}

long PassPercent(long i, long last, int pass, int passes) {
    const long base = long(pass) * 100 / passes;
    if (last == 0) {
        return base + 100 / passes;
    }
    // Multiplies before the truncating division. Row 50 of 0..99 in the second of two passes gives
    // 5000 / 198 = 25, plus the base 50, so 75.
    return i * 100 / (passes * last) + base;
}

bool reference::ConvertBMPToComplexRows(const BYTE* pixels, DWORD stride, const prcomplex* table,
                                        prcomplex* samples, int w, int h, bool centred,
                                        Progress& progress) {
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        // Samples and pixels are both stored bottom-up, so display row y has the stored row h - 1
        // - y in each.
        rows::ToComplex(pixels + std::size_t(h - 1 - y) * stride, table,
                        samples + SampleIndex(0, y, w, h), w, y, centred);
    }
    return true;
}

namespace {

// One fft of n samples from a into the result array the kernel names; null on failure.
prcomplex* Kernel(prcomplex* a, prcomplex* b, int n) {
    switch (fft(a, b, n)) {
        case 1:
            return a;
        case 2:
            return b;
        default:
            return nullptr;
    }
}

// Each row is transformed in the scratch arrays and written back only on success, so a refusing
// kernel leaves the current row as it was.
TransformResult RowPass(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                        Progress& progress) {
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1, 0, 2))) {
            return TransformResult::Cancelled;
        }
        prcomplex* row = RowOf(samples, y, w);
        std::memcpy(a, row, sizeof(prcomplex) * w);
        prcomplex* r = Kernel(a, b, w);
        if (!r) {
            return TransformResult::KernelFailed;
        }
        // The row pass alone carries the factor w of the forward path; the product of a float
        // and a small integer is exact in double and rounded once to float.
        for (int x = 0; x < w; ++x) {
            r[x].real = float(double(r[x].real) * w);
            r[x].imag = float(double(r[x].imag) * w);
        }
        std::memcpy(row, r, sizeof(prcomplex) * w);
    }
    return TransformResult::Done;
}

// Gathers each column from the top display row down, so vertical index 0 of the spectrum is the
// top row although the storage starts at the bottom.
TransformResult ColumnPass(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                           Progress& progress) {
    for (int x = 0; x < w; ++x) {
        if (!progress.Step(PassPercent(x, w - 1, 1, 2))) {
            return TransformResult::Cancelled;
        }
        for (int y = 0; y < h; ++y) {
            a[y] = samples[SampleIndex(x, y, w, h)];
        }
        // The scratch arrays hold w samples while the loops around this call move h of them, so h
        // must equal w.
        prcomplex* r = Kernel(a, b, w);  // square: the length is the width
        if (!r) {
            return TransformResult::KernelFailed;
        }
        for (int y = 0; y < h; ++y) {
            samples[SampleIndex(x, y, w, h)] = r[y];
        }
    }
    return TransformResult::Done;
}

}  // namespace

// Stopping early can leave the samples partly transformed, with nothing to restore them; the
// caller can use them as a spectrum only after Done.
TransformResult reference::Transform2D(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                                       Progress& progress) {
    TransformResult result = RowPass(samples, w, h, a, b, progress);
    if (result != TransformResult::Done) {
        return result;
    }
    progress.SetText(kTransformingColumnsText);
    return ColumnPass(samples, w, h, a, b, progress);
}

bool reference::ConjugateRows(prcomplex* samples, int w, int h, Progress& progress) {
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        rows::Conjugate(samples + SampleIndex(0, y, w, h), w);
    }
    return true;
}

BYTE GreyFromInverse(float v, float divisor) {
    const float q = float(double(v) / double(divisor));
    // q + 1 is not stored, so it stays in double: rounded to a float it would turn 63.999996
    // (64 after a round trip's float noise) into 65.
    double rounded = q;
    // Adding one and then truncating does the rounding: 12.5 becomes 13.5 and gives 13, 12.4 stays
    // and gives 12. Slight negative noise such as -0.3 becomes 0.7 and gives 0 instead of wrapping
    // to 255.
    if (rounded - std::floor(rounded) >= double(0.5f)) {
        rounded += 1.0;
    }
    return LowByteOf(rounded);
}

bool reference::ConvertComplexToBMPRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w,
                                        int h, bool centred, Progress& progress) {
    const float fw = float(w);
    // Two runs of Transform2D bring a factor w each from their row passes; the other w^2 is the
    // gain of an unnormalised w x w transform there and back.
    const float divisor = fw * fw * fw * fw;  // w^4, exact for every power of two used
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        rows::ToGrey(samples + SampleIndex(0, y, w, h), pixels + std::size_t(h - 1 - y) * stride, w,
                     y, centred, divisor);
    }
    return true;
}

float AmplitudeOfPower(double power) {
    // The added 1 keeps the logarithm finite and at least 0: power 0 gives 0, and power 9801 gives
    // log10(99 + 1) = 2.
    return float(std::log10(std::sqrt(power) + 1.0));
}

float LogAmplitude(const prcomplex& z) {
    return AmplitudeOfPower(PowerOf(z));
}

// When cancelled, the bounds cover only the rows already searched, or still hold their start
// values if there were none. A NaN fails the comparisons and so never becomes a bound.
bool reference::FindAmplitudeRange(const prcomplex* samples, int w, int h, float* fMin, float* fMax,
                                   Progress& progress) {
    *fMax = kRangeStartMax;
    *fMin = kRangeStartMin;
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1, 0, 2))) {
            return false;
        }
        const prcomplex* row = samples + SampleIndex(0, y, w, h);
        // Pairs: one comparison within the pair, then one against each bound.
        for (int x = 0; x + 1 < w; x += 2) {
            float lo = LogAmplitude(row[x]);
            float hi = LogAmplitude(row[x + 1]);
            if (lo > hi) {
                std::swap(lo, hi);
            }
            if (lo < *fMin) {
                *fMin = lo;
            }
            if (hi > *fMax) {
                *fMax = hi;
            }
        }
    }
    return true;
}

float AmplitudeScale(float fMin, float fMax) {
    const float range = float(double(fMax) - double(fMin));
    if (range == 0.0f) {
        return 0.0f;
    }
    // For the range 1 to 6 the scale is 51: amplitude 4 plots as 153 and amplitude 6 as 255.
    return float(255.0 / double(range));
}

bool reference::PlotAmplitudeRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w,
                                  int h, float fMin, float fMax, bool afterSearch,
                                  Progress& progress) {
    const float s = AmplitudeScale(fMin, fMax);
    for (int y = 0; y < h; ++y) {
        const long percent = afterSearch ? PassPercent(y, h - 1, 1, 2) : PassPercent(y, h - 1);
        if (!progress.Step(percent)) {
            return false;
        }
        const prcomplex* in = samples + SampleIndex(0, y, w, h);
        BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            // Amplitudes above the given range wrap instead of saturating: with fMin 1 and scale
            // 51, amplitude 7 gives 306, stored as 50.
            out[x] = GreyOfAmplitude(LogAmplitude(in[x]), fMin, s);
        }
    }
    return true;
}

// With an even w the centre falls between two samples, at 255.5 for 512, so mirrored columns are
// equally far away. Every rounding to float counts, as the filters compare this value with the
// radii.
float CentreDistance(int x, int y, int w, int h) {
    const float cx = float((w - 1) / 2.0);
    const float cy = float((h - 1) / 2.0);
    const float dx = float(double(x) - cx);
    const float dy = float(double(y) - cy);
    return float(std::sqrt(double(dx) * dx + double(dy) * dy));
}

// Samples exactly on a radius are kept by all kinds but the bandpass. With radii 10 and 20,
// bandpass keeps 10 < d < 20 and bandstop keeps the rest, both edges included. If r1 >= r2,
// bandpass removes everything and bandstop nothing.
bool IdealRemoves(int kind, float d, int r1, int r2) {
    const double dd = d;
    switch (kind) {
        case kLowpass:
            return r1 < dd;
        case kHighpass:
            return r1 > dd;
        case kBandpass:
            return dd <= r1 || dd >= r2;
        case kBandstop:
            return r1 < dd && dd < r2;
        default:
            return false;
    }
}

// Both kinds give 0.5 at d = r. kButterworthLow rises from 0 at the centre towards 1 far out, the
// other kind falls from 1 outwards: with r = 10 and d = 30 the factors are 0.9 and 0.1.
float ButterworthFactor(int kind, float d, float r) {
    float e;
    if (kind == kButterworthLow) {
        // Returns the limit directly, since a radius of 0 would otherwise make this 0 / 0.
        if (d == 0.0f) {
            return 0.0f;
        }
        e = float(double(r) / d);
    } else {
        if (r == 0.0f) {
            return 0.0f;
        }
        e = float(double(d) / r);
    }
    return float(1.0 / (double(e) * e + 1.0));
}

bool reference::FilterRows(int kind, int r1, int r2, prcomplex* samples, BYTE* pixels, DWORD stride,
                           int w, int h, const FilterCallbacks& callbacks, Progress& progress) {
    const bool butterworth = kind == kButterworthLow || kind == kButterworthHigh;
    const float r = float(r1);
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        for (int x = 0; x < w; ++x) {
            prcomplex& z = samples[SampleIndex(x, y, w, h)];
            bool remove = false;
            if (kind == kFreehand) {
                remove = callbacks.isMarked && callbacks.isMarked(x, y);
            } else if (butterworth) {
                const float f = ButterworthFactor(kind, CentreDistance(x, y, w, h), r);
                // Scaling both parts by one factor keeps the phase. The Butterworth kinds never
                // set remove, so they neither touch pixels nor call removed.
                z.real = float(double(z.real) * f);
                z.imag = float(double(z.imag) * f);
            } else {
                // An unknown kind also arrives here, and IdealRemoves then keeps every sample.
                remove = IdealRemoves(kind, CentreDistance(x, y, w, h), r1, r2);
            }
            if (remove) {
                z = prcomplex{0.0f, 0.0f};
                pixels[std::size_t(h - 1 - y) * stride + x] = 0;
                if (callbacks.removed) {
                    callbacks.removed(x, y);
                }
            }
        }
    }
    return true;
}

}  // namespace tarvik
