/*
 * Turns the real parts of an inverse transform into grey bytes under a selectable mapping. Single
 * values, arrays and whole pictures all pass through the same per-value mapping, except that
 * wrapping a whole picture is handed to the existing conversion. Stretch needs the range of the
 * whole result first, so it scans all values before writing any byte.
 */
#include "tarvik/inverse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvik {

short nInverseResult = kInverseWrap;

namespace {

// The rounding of the inverse path: halves up, then toward zero.
double Rounded(double q) {
    double r = q;
    // 2.5 becomes 3; -1.25 becomes -0.25 and then 0, while -1.75 stays and truncates to -1.
    if (r - std::floor(r) >= double(0.5f)) {
        r += 1.0;
    }
    return std::trunc(r);
}

BYTE Limited(double v) {
    if (!(v > 0.0)) {
        return 0;  // also NaN
    }
    // Limited before the cast, since converting an out-of-range double to BYTE is undefined.
    return v >= 255.0 ? BYTE(255) : BYTE(v);
}

float DividedValue(const prcomplex& z, int x, int y, bool centred, float divisor) {
    float v = z.real;
    if (centred && ((x + y) & 1)) {
        v = -v;
    }
    return float(double(v) / double(divisor));
}

}  // namespace

BYTE GreyFromValue(double q, const InverseMapping& m) {
    switch (m.mode) {
        case kInverseClamp:
            return Limited(Rounded(q));
        case kInverseMidGrey:
            return Limited(Rounded(q) + 128.0);
        case kInverseStretch:
            if (m.hi > m.lo) {
                // With lo -10 and hi 30, q = 10 gives 127.5 + 0.5, so 128.
                return Limited(std::floor((q - m.lo) * 255.0 / (m.hi - m.lo) + 0.5));
            }
            return Limited(Rounded(q));
        default:
            // The divisor is 1 because q is already divided.
            return GreyFromInverse(float(q), 1.0f);
    }
}

void GreysFromValues(const float* q, long n, short mode, BYTE* out) {
    InverseMapping m;
    m.mode = mode;
    if (mode == kInverseStretch && n > 0) {
        const auto [lo, hi] = std::minmax_element(q, q + n);
        m.lo = *lo;
        m.hi = *hi;
    }
    for (long i = 0; i < n; ++i) {
        out[i] = GreyFromValue(q[i], m);
    }
}

bool ConvertComplexToBMPRowsAs(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                               bool centred, short mode, Progress& progress) {
    if (mode == kInverseWrap) {
        return ConvertComplexToBMPRows(samples, pixels, stride, w, h, centred, progress);
    }
    const float fw = float(w);
    const float divisor = fw * fw * fw * fw;
    InverseMapping m;
    m.mode = mode;
    const bool stretch = mode == kInverseStretch;
    if (stretch) {
        // Starting from infinities lets the first value set both ends; a NaN fails both
        // comparisons and leaves them alone.
        m.lo = HUGE_VAL;
        m.hi = -HUGE_VAL;
        for (int y = 0; y < h; ++y) {
            if (!progress.Step(PassPercent(y, h - 1, 0, 2))) {
                // Cancelling here leaves pixels untouched; in the later pass, rows already written
                // stay.
                return false;
            }
            const prcomplex* in = samples + SampleIndex(0, y, w, h);
            for (int x = 0; x < w; ++x) {
                const double q = DividedValue(in[x], x, y, centred, divisor);
                m.lo = std::min(m.lo, q);
                m.hi = std::max(m.hi, q);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(stretch ? PassPercent(y, h - 1, 1, 2) : PassPercent(y, h - 1))) {
            return false;
        }
        const prcomplex* in = samples + SampleIndex(0, y, w, h);
        // Sample row 0 goes to the last stored row, as the picture is kept bottom-up.
        BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            out[x] = GreyFromValue(DividedValue(in[x], x, y, centred, divisor), m);
        }
    }
    return true;
}

}  // namespace tarvik
