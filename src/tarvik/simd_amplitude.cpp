// The AVX2 kernels of the amplitude image. Each function carries its own target attribute, so
// nothing compiled here reaches code that runs on a processor without AVX2, and fused
// multiply-add stays off.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tarvik/simd.h"
#include "tarvik/simd_amplitude.h"
#include "tarvik/spectrum.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))

namespace tarvik::avx2 {

namespace {

TARVIK_AVX2 inline const float* F(const prcomplex* p) {
    return reinterpret_cast<const float*>(p);
}

}  // namespace

// ---- log10(sqrt(re^2 + im^2) + 1) ---------------------------------------------------------

namespace {

// The approximation below is within a few units in the last place of a double; a result is
// taken only when every value within kLogSafety (relative) of it rounds to the same float, so
// the float equals the float of any log10 that is accurate to better than that. Otherwise the
// library's log10 decides.
constexpr double kLog10Of2 = 0.30102999566398119521;
constexpr double kInverseLn10 = 0.43429448190325182765;
constexpr double kSqrtHalf = 0.70710678118654752440;

// c0 + c1 z.
TARVIK_AVX2 inline __m256d Linear(double c0, double c1, __m256d z) {
    return _mm256_add_pd(_mm256_set1_pd(c0), _mm256_mul_pd(_mm256_set1_pd(c1), z));
}

// For finite x >= 1: x = 2^k m with m in [sqrt 1/2, sqrt 2); returns s = (m - 1) / (m + 1)
// (|s| < 0.1716), of which ln m = 2 atanh s, and k as a double.
TARVIK_AVX2 inline __m256d AtanhArgument(__m256d x, __m256d* exponent) {
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256i mantissaMask = _mm256_set1_epi64x(0x000FFFFFFFFFFFFFLL);
    const __m256i one = _mm256_set1_epi64x(0x3FF0000000000000LL);
    __m256d m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, mantissaMask), one));
    // The biased exponent as an exact double: 2^52 + e, less 2^52.
    const __m256i biased = _mm256_srli_epi64(bits, 52);
    const __m256d magic = _mm256_set1_pd(4503599627370496.0);
    __m256d k = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(biased, _mm256_castpd_si256(magic))), magic);
    k = _mm256_sub_pd(k, _mm256_set1_pd(1023.0));
    // m in [1, 2): above sqrt 2 take m / 2 and k + 1.
    const __m256d high = _mm256_cmp_pd(m, _mm256_set1_pd(2.0 * kSqrtHalf), _CMP_GE_OQ);
    m = _mm256_blendv_pd(m, _mm256_mul_pd(m, _mm256_set1_pd(0.5)), high);
    k = _mm256_add_pd(k, _mm256_and_pd(high, _mm256_set1_pd(1.0)));
    const __m256d onePd = _mm256_set1_pd(1.0);
    *exponent = k;
    return _mm256_div_pd(_mm256_sub_pd(m, onePd), _mm256_add_pd(m, onePd));
}

// log10 x for x >= 1, finite: ln m = 2 atanh s from its series up to s^19 (the rest is below
// 1e-17).
TARVIK_AVX2 inline __m256d Log10AtLeastOne(__m256d x) {
    __m256d k;
    const __m256d s = AtanhArgument(x, &k);
    // 1 + z/3 + z^2/5 + ... + z^9/19 by Estrin's scheme, which keeps the chain of dependent
    // operations short.
    const __m256d z = _mm256_mul_pd(s, s);
    const __m256d z2 = _mm256_mul_pd(z, z);
    const __m256d z4 = _mm256_mul_pd(z2, z2);
    const __m256d z8 = _mm256_mul_pd(z4, z4);
    const __m256d p01 = Linear(1.0, 1.0 / 3.0, z), p23 = Linear(1.0 / 5.0, 1.0 / 7.0, z);
    const __m256d p45 = Linear(1.0 / 9.0, 1.0 / 11.0, z), p67 = Linear(1.0 / 13.0, 1.0 / 15.0, z);
    const __m256d p89 = Linear(1.0 / 17.0, 1.0 / 19.0, z);
    const __m256d q0 = _mm256_add_pd(p01, _mm256_mul_pd(p23, z2));
    const __m256d q1 = _mm256_add_pd(p45, _mm256_mul_pd(p67, z2));
    const __m256d p =
        _mm256_add_pd(_mm256_add_pd(q0, _mm256_mul_pd(q1, z4)), _mm256_mul_pd(p89, z8));
    const __m256d lnM = _mm256_mul_pd(_mm256_add_pd(s, s), p);
    return _mm256_add_pd(_mm256_mul_pd(k, _mm256_set1_pd(kLog10Of2)),
                         _mm256_mul_pd(lnM, _mm256_set1_pd(kInverseLn10)));
}

}  // namespace

TARVIK_AVX2 void Log10AtLeastOneRow(const double* x, double* y, int count) {
    for (int i = 0; i + 4 <= count; i += 4) {
        _mm256_storeu_pd(y + i, Log10AtLeastOne(_mm256_loadu_pd(x + i)));
    }
}

TARVIK_AVX2 void LogAmplitudeRow(const prcomplex* in, float* out, int count) {
    const __m256d safetyLow = _mm256_set1_pd(1.0 - kLogSafety);
    const __m256d safetyHigh = _mm256_set1_pd(1.0 + kLogSafety);
    const __m256d limit = _mm256_set1_pd(1e300);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m256 z = _mm256_loadu_ps(F(in + x));
        const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(z));  // re0 im0 re1 im1
        const __m256d hi = _mm256_cvtps_pd(_mm256_extractf128_ps(z, 1));
        // re^2 + im^2 of samples 0, 2, 1, 3, put back in order.
        const __m256d power = _mm256_permute4x64_pd(
            _mm256_hadd_pd(_mm256_mul_pd(lo, lo), _mm256_mul_pd(hi, hi)), 0b11011000);
        const __m256d v = _mm256_add_pd(_mm256_sqrt_pd(power), _mm256_set1_pd(1.0));
        // Only finite values are approximated; infinities and NaN go to the library.
        const __m256d finite = _mm256_cmp_pd(v, limit, _CMP_LT_OQ);
        const __m256d y = Log10AtLeastOne(_mm256_blendv_pd(_mm256_set1_pd(1.0), v, finite));
        const __m128 result = _mm256_cvtpd_ps(y);
        const __m128 below = _mm256_cvtpd_ps(_mm256_mul_pd(y, safetyLow));
        const __m128 above = _mm256_cvtpd_ps(_mm256_mul_pd(y, safetyHigh));
        _mm_storeu_ps(out + x, result);
        const int sure = _mm_movemask_ps(_mm_cmpeq_ps(below, above)) & _mm256_movemask_pd(finite);
        if (sure != 0xF) {
            for (int lane = 0; lane < 4; ++lane) {
                if (!(sure & (1 << lane))) {
                    out[x + lane] = LogAmplitude(in[x + lane]);
                }
            }
        }
    }
    for (; x < count; ++x) {
        out[x] = LogAmplitude(in[x]);
    }
}

// ---- The range search by powers -----------------------------------------------------------

namespace {

double Power(const prcomplex& z) {
    return double(z.real) * z.real + double(z.imag) * z.imag;
}

}  // namespace

// max(a, b) gives b when either is NaN, min likewise: the pair's maximum max(even, odd) is the
// odd power when either is NaN, NaN when the odd one is; its minimum min(odd, even) the even
// power when either is NaN. A NaN meets the bound as the first operand, so it leaves it alone.
TARVIK_AVX2 void PowerBoundsRow(const prcomplex* in, int count, double* minPower,
                                double* maxPower) {
    __m256d lo = _mm256_set1_pd(*minPower);
    __m256d hi = _mm256_set1_pd(*maxPower);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256 z0 = _mm256_loadu_ps(F(in + x));
        const __m256 z1 = _mm256_loadu_ps(F(in + x + 4));
        const __m256d a = _mm256_cvtps_pd(_mm256_castps256_ps128(z0));
        const __m256d b = _mm256_cvtps_pd(_mm256_extractf128_ps(z0, 1));
        const __m256d c = _mm256_cvtps_pd(_mm256_castps256_ps128(z1));
        const __m256d d = _mm256_cvtps_pd(_mm256_extractf128_ps(z1, 1));
        // Powers 0 2 1 3 and 4 6 5 7, then the even samples and the odd ones.
        const __m256d p0 = _mm256_hadd_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b));
        const __m256d p1 = _mm256_hadd_pd(_mm256_mul_pd(c, c), _mm256_mul_pd(d, d));
        const __m256d even = _mm256_permute2f128_pd(p0, p1, 0x20);
        const __m256d odd = _mm256_permute2f128_pd(p0, p1, 0x31);
        hi = _mm256_max_pd(_mm256_max_pd(even, odd), hi);
        lo = _mm256_min_pd(_mm256_min_pd(odd, even), lo);
    }
    double los[4], his[4];
    _mm256_storeu_pd(los, lo);
    _mm256_storeu_pd(his, hi);
    double mn = *minPower, mx = *maxPower;
    for (int lane = 0; lane < 4; ++lane) {
        mn = los[lane] < mn ? los[lane] : mn;
        mx = his[lane] > mx ? his[lane] : mx;
    }
    for (; x + 1 < count; x += 2) {
        const double p0 = Power(in[x]), p1 = Power(in[x + 1]);
        if (p1 == p1) {
            const double m = p0 > p1 ? p0 : p1;
            mx = m > mx ? m : mx;
        }
        if (p0 == p0) {
            const double m = p1 < p0 ? p1 : p0;
            mn = m < mn ? m : mn;
        }
    }
    *minPower = mn;
    *maxPower = mx;
}

// ---- Grey values ---------------------------------------------------------------------------

namespace {

// The margin around the cheap logarithm within which the library's log10 certainly lies: the
// cheap one's bound, the library's own error (far below 2^-40 of values below 40) and the
// rounding of the ends of the interval.
constexpr double kRoughLogMargin = 0x1p-24;

// log10 x for finite x >= 1: ln m = 2 atanh s (see AtanhArgument), z = s^2 < 0.0295, from the
// series 2 s (1 + z/3 + z^2/5 + z^3/7); the terms left out sum to less than 2 |s| z^4 /
// (9 (1 - z)) < 3.0e-8 in ln m, 1.3e-8 in log10, and the rounding of a few dozen double
// operations adds below 1e-13.
TARVIK_AVX2 inline __m256d RoughLog10(__m256d x) {
    __m256d k;
    const __m256d s = AtanhArgument(x, &k);
    const __m256d onePd = _mm256_set1_pd(1.0);
    const __m256d z = _mm256_mul_pd(s, s);
    __m256d p = Linear(1.0 / 5.0, 1.0 / 7.0, z);
    p = _mm256_add_pd(_mm256_set1_pd(1.0 / 3.0), _mm256_mul_pd(p, z));
    p = _mm256_add_pd(onePd, _mm256_mul_pd(p, z));
    const __m256d lnM = _mm256_mul_pd(_mm256_add_pd(s, s), p);
    return _mm256_add_pd(_mm256_mul_pd(k, _mm256_set1_pd(kLog10Of2)),
                         _mm256_mul_pd(lnM, _mm256_set1_pd(kInverseLn10)));
}

// The truncated grey values of four floats (the first step of GreyOfAmplitude); lanes beyond
// 32 bits or NaN give 0x80000000, whose low byte is the 0 GreyOfAmplitude gives them.
TARVIK_AVX2 inline __m128i Truncated(__m128 f, __m256d fMin, __m256d s) {
    return _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(f), fMin), s));
}

}  // namespace

TARVIK_AVX2 void RoughLog10Row(const double* x, double* y, int count) {
    for (int i = 0; i + 4 <= count; i += 4) {
        _mm256_storeu_pd(y + i, RoughLog10(_mm256_loadu_pd(x + i)));
    }
}

// The float a = LogAmplitude(z) lies between the floats of y - margin and y + margin, y the
// cheap logarithm, because rounding to float is monotone. The grey value does not fall (or,
// for s < 0, rise) with a: a difference, a product and a truncation, each monotone. So when
// both ends truncate to the same value within 32 bits, every a between does too, and that is
// the grey value; otherwise (a grey boundary between the ends, an infinite or NaN amplitude, a
// value beyond 32 bits) the lane takes the plain route.
TARVIK_AVX2 int GreyRow(const prcomplex* in, BYTE* out, int count, float fMin, float s) {
    int plain = 0;
    const __m256d margin = _mm256_set1_pd(kRoughLogMargin);
    const __m256d limit = _mm256_set1_pd(1e300);
    const __m256d onePd = _mm256_set1_pd(1.0);
    const __m256d base = _mm256_set1_pd(double(fMin));
    const __m256d scale = _mm256_set1_pd(double(s));
    const __m128i indefinite = _mm_set1_epi32(INT32_MIN);
    const __m128i lowBytes =
        _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m256 z = _mm256_loadu_ps(F(in + x));
        const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(z));
        const __m256d hi = _mm256_cvtps_pd(_mm256_extractf128_ps(z, 1));
        const __m256d power = _mm256_permute4x64_pd(
            _mm256_hadd_pd(_mm256_mul_pd(lo, lo), _mm256_mul_pd(hi, hi)), 0b11011000);
        const __m256d v = _mm256_add_pd(_mm256_sqrt_pd(power), onePd);
        const __m256d finite = _mm256_cmp_pd(v, limit, _CMP_LT_OQ);
        const __m256d y = RoughLog10(_mm256_blendv_pd(onePd, v, finite));
        const __m128i t0 = Truncated(_mm256_cvtpd_ps(_mm256_sub_pd(y, margin)), base, scale);
        const __m128i t1 = Truncated(_mm256_cvtpd_ps(_mm256_add_pd(y, margin)), base, scale);
        const __m128i same =
            _mm_andnot_si128(_mm_cmpeq_epi32(t0, indefinite), _mm_cmpeq_epi32(t0, t1));
        const int sure = _mm_movemask_ps(_mm_castsi128_ps(same)) & _mm256_movemask_pd(finite);
        const int bytes = _mm_cvtsi128_si32(_mm_shuffle_epi8(t0, lowBytes));
        std::memcpy(out + x, &bytes, 4);
        if (sure != 0xF) {
            for (int lane = 0; lane < 4; ++lane) {
                if (!(sure & (1 << lane))) {
                    out[x + lane] = GreyOfAmplitude(LogAmplitude(in[x + lane]), fMin, s);
                    ++plain;
                }
            }
        }
    }
    for (; x < count; ++x) {
        out[x] = GreyOfAmplitude(LogAmplitude(in[x]), fMin, s);
        ++plain;
    }
    return plain;
}

}  // namespace tarvik::avx2
