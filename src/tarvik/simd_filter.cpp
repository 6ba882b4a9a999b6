// The AVX2 kernels of the filters. Each function carries its own target attribute, so nothing
// compiled here reaches code that runs on a processor without AVX2, and fused multiply-add
// stays off.
#include "tarvik/simd_filter.h"

#include <immintrin.h>

#include "tarvik/spectrum.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))

namespace tarvik::avx2 {

// Four samples at a time, each step as in CentreDistance and ButterworthFactor: the float dx,
// dx^2 + dy^2 in double, its square root rounded to float, the quotient rounded to float, and
// 1 / (e^2 + 1) rounded to float; a zero distance (low kind) or radius (high kind) gives 0.
TARVIK_AVX2 void ButterworthRow(int kind, float r, int x0, int count, int y, int w, int h,
                                float* f) {
    const bool low = kind == kButterworthLow;
    const float cx = float((w - 1) / 2.0);
    const float cy = float((h - 1) / 2.0);
    const float dy = float(double(y) - cy);
    const __m256d dy2 = _mm256_set1_pd(double(dy) * dy);
    const __m256d centre = _mm256_set1_pd(double(cx));
    const __m256d radius = _mm256_set1_pd(double(r));
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    int i = 0;
    if (!low && r == 0.0f) {
        for (; i < count; ++i) {
            f[i] = 0.0f;
        }
        return;
    }
    for (; i + 4 <= count; i += 4) {
        const __m256d x =
            _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x0 + i), _mm_setr_epi32(0, 1, 2, 3)));
        const __m256d dx = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sub_pd(x, centre)));
        const __m256d q = _mm256_add_pd(_mm256_mul_pd(dx, dx), dy2);
        const __m256d d = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sqrt_pd(q)));
        const __m256d e = _mm256_cvtps_pd(
            _mm256_cvtpd_ps(low ? _mm256_div_pd(radius, d) : _mm256_div_pd(d, radius)));
        __m256d factor = _mm256_div_pd(one, _mm256_add_pd(_mm256_mul_pd(e, e), one));
        if (low) {
            factor = _mm256_blendv_pd(factor, zero, _mm256_cmp_pd(d, zero, _CMP_EQ_OQ));
        }
        _mm_storeu_ps(f + i, _mm256_cvtpd_ps(factor));
    }
    for (; i < count; ++i) {
        f[i] = ButterworthFactor(kind, CentreDistance(x0 + i, y, w, h), r);
    }
}

}  // namespace tarvik::avx2
