// The AVX2 kernels of the amplitude image. Each function carries its own target attribute, so
// nothing compiled here reaches code that runs on a processor without AVX2, and fused
// multiply-add stays off.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "tarvik/simd.h"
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
