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

}  // namespace tarvik::avx2
