// The AVX2 kernels. Each function carries its own target attribute, so nothing compiled here
// reaches code that runs on a processor without AVX2, and fused multiply-add stays off.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "tarvik/simd.h"
#include "tarvik/spectrum.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))

namespace tarvik::avx2 {

namespace {

// t = w s for two samples s = (sr0, si0, sr1, si1) with wr = (wr0, wr0, wr1, wr1) and
// wi = (wi0, wi0, wi1, wi1): the even lanes wr sr - wi si, the odd lanes wr si + wi sr, each
// product exact in double and the sum rounded once, then rounded to float.
TARVIK_AVX2 inline __m128 Twiddle2(__m128 s, __m256d wr, __m256d wi) {
    const __m256d sd = _mm256_cvtps_pd(s);
    const __m256d swapped = _mm256_permute_pd(sd, 0b0101);
    return _mm256_cvtpd_ps(_mm256_addsub_pd(_mm256_mul_pd(wr, sd), _mm256_mul_pd(wi, swapped)));
}

TARVIK_AVX2 inline const float* F(const prcomplex* p) {
    return reinterpret_cast<const float*>(p);
}
TARVIK_AVX2 inline float* F(prcomplex* p) {
    return reinterpret_cast<float*>(p);
}

// Span 1: every butterfly takes the twiddle of entry 0; two butterflies m, m + 1 at a time,
// their outputs interleaved as dst[2m], dst[2m + 1], dst[2m + 2], dst[2m + 3].
TARVIK_AVX2 void PassSpanOne(const prcomplex* src, prcomplex* dst, int h, const double* twr,
                             const double* twi) {
    const __m256d wr = _mm256_set1_pd(twr[2]);
    const __m256d wi = _mm256_set1_pd(twi[2]);
    for (int m = 0; m < h; m += 2) {
        const __m128 a = _mm_loadu_ps(F(src + m));
        const __m128 t = Twiddle2(_mm_loadu_ps(F(src + m + h)), wr, wi);
        const __m128d sum = _mm_castps_pd(_mm_add_ps(a, t));
        const __m128d difference = _mm_castps_pd(_mm_sub_ps(a, t));
        _mm_storeu_pd(reinterpret_cast<double*>(dst + 2 * m), _mm_unpacklo_pd(sum, difference));
        _mm_storeu_pd(reinterpret_cast<double*>(dst + 2 * m + 2), _mm_unpackhi_pd(sum, difference));
    }
}

// Span 2: the two butterflies of a block share one vector of twiddles.
TARVIK_AVX2 void PassSpanTwo(const prcomplex* src, prcomplex* dst, int h, const double* twr,
                             const double* twi) {
    const __m256d wr = _mm256_loadu_pd(twr + 4);
    const __m256d wi = _mm256_loadu_pd(twi + 4);
    for (int m = 0; m < h / 2; ++m) {
        const prcomplex* in = src + 2 * m;
        prcomplex* out = dst + 4 * m;
        const __m128 a = _mm_loadu_ps(F(in));
        const __m128 t = Twiddle2(_mm_loadu_ps(F(in + h)), wr, wi);
        _mm_storeu_ps(F(out), _mm_add_ps(a, t));
        _mm_storeu_ps(F(out + 2), _mm_sub_ps(a, t));
    }
}

// Span 4 and more: four butterflies e .. e + 3 at a time.
TARVIK_AVX2 void PassWide(const prcomplex* src, prcomplex* dst, int c, int h, const double* twr,
                          const double* twi) {
    const double* wrBase = twr + 2 * c;
    const double* wiBase = twi + 2 * c;
    for (int m = 0; m < h / c; ++m) {
        const prcomplex* in = src + c * m;
        prcomplex* out = dst + 2 * c * m;
        for (int e = 0; e < c; e += 4) {
            const __m256 a = _mm256_loadu_ps(F(in + e));
            const __m256 s = _mm256_loadu_ps(F(in + e + h));
            const __m128 t0 = Twiddle2(_mm256_castps256_ps128(s), _mm256_loadu_pd(wrBase + 2 * e),
                                       _mm256_loadu_pd(wiBase + 2 * e));
            const __m128 t1 =
                Twiddle2(_mm256_extractf128_ps(s, 1), _mm256_loadu_pd(wrBase + 2 * e + 4),
                         _mm256_loadu_pd(wiBase + 2 * e + 4));
            const __m256 t = _mm256_set_m128(t1, t0);
            _mm256_storeu_ps(F(out + e), _mm256_add_ps(a, t));
            _mm256_storeu_ps(F(out + e + c), _mm256_sub_ps(a, t));
        }
    }
}

// t = w s for four samples, with the twiddles of four entries from wr and wi.
TARVIK_AVX2 inline __m256 Twiddle4(__m256 s, const double* wr, const double* wi) {
    return _mm256_set_m128(
        Twiddle2(_mm256_extractf128_ps(s, 1), _mm256_loadu_pd(wr + 4), _mm256_loadu_pd(wi + 4)),
        Twiddle2(_mm256_castps256_ps128(s), _mm256_loadu_pd(wr), _mm256_loadu_pd(wi)));
}

// Two passes in one sweep, spans c and 2c (c >= 4): two butterflies of the first pass from
// src[j], src[j + h] and src[j + h/2], src[j + h/2 + h] (j = e + c m, m < n / (4c)), then the
// two butterflies of the second pass that take their outputs, each exactly as in separate
// passes (the intermediate sums are rounded to float as they would be when stored).
TARVIK_AVX2 void PassPair(const prcomplex* src, prcomplex* dst, int c, int h, const double* twr,
                          const double* twi) {
    const int q = h / 2;
    for (int m = 0; m < q / c; ++m) {
        const prcomplex* in = src + c * m;
        prcomplex* out = dst + 4 * c * m;
        for (int e = 0; e < c; e += 4) {
            const double* wr = twr + 2 * (c + e);
            const double* wi = twi + 2 * (c + e);
            const __m256 a1 = _mm256_loadu_ps(F(in + e));
            const __m256 t1 = Twiddle4(_mm256_loadu_ps(F(in + e + h)), wr, wi);
            const __m256 a2 = _mm256_loadu_ps(F(in + e + q));
            const __m256 t2 = Twiddle4(_mm256_loadu_ps(F(in + e + q + h)), wr, wi);
            const __m256 p1 = _mm256_add_ps(a1, t1), m1 = _mm256_sub_ps(a1, t1);
            const __m256 p2 = _mm256_add_ps(a2, t2), m2 = _mm256_sub_ps(a2, t2);
            const __m256 u = Twiddle4(p2, twr + 2 * (2 * c + e), twi + 2 * (2 * c + e));
            _mm256_storeu_ps(F(out + e), _mm256_add_ps(p1, u));
            _mm256_storeu_ps(F(out + e + 2 * c), _mm256_sub_ps(p1, u));
            const __m256 v = Twiddle4(m2, twr + 2 * (3 * c + e), twi + 2 * (3 * c + e));
            _mm256_storeu_ps(F(out + e + c), _mm256_add_ps(m1, v));
            _mm256_storeu_ps(F(out + e + 3 * c), _mm256_sub_ps(m1, v));
        }
    }
}

}  // namespace

TARVIK_AVX2 void FftPassPair(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
                             const double* twi) {
    PassPair(src, dst, c, n / 2, twr, twi);
}

TARVIK_AVX2 void FftPass(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
                         const double* twi) {
    const int h = n / 2;
    if (c == 1 && h >= 2) {
        PassSpanOne(src, dst, h, twr, twi);
    } else if (c == 2) {
        PassSpanTwo(src, dst, h, twr, twi);
    } else if (c >= 4) {
        PassWide(src, dst, c, h, twr, twi);
    } else {
        // n = 2: one butterfly.
        const __m256d wr = _mm256_set1_pd(twr[2]);
        const __m256d wi = _mm256_set1_pd(twi[2]);
        const __m128 a = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src)));
        const __m128 s = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src + 1)));
        const __m128 t = Twiddle2(s, wr, wi);
        _mm_store_sd(reinterpret_cast<double*>(dst), _mm_castps_pd(_mm_add_ps(a, t)));
        _mm_store_sd(reinterpret_cast<double*>(dst + 1), _mm_castps_pd(_mm_sub_ps(a, t)));
    }
}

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

// log10 x for x >= 1, finite: x = 2^k m with m in [sqrt 1/2, sqrt 2); ln m = 2 atanh s with
// s = (m - 1) / (m + 1), |s| < 0.1716, from its series up to s^19 (the rest is below 1e-17).
TARVIK_AVX2 inline __m256d Log10AtLeastOne(__m256d x) {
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
    const __m256d s = _mm256_div_pd(_mm256_sub_pd(m, onePd), _mm256_add_pd(m, onePd));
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

}  // namespace tarvik::avx2
