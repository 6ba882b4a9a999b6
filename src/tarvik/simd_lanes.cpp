// The vector sweeps over lines side by side (see fftlanes.h). Each function carries its own
// target attribute, so nothing compiled here reaches a processor without the instructions it
// uses, and fused multiply-add stays off.
//
// Every vector holds the same element of several lines, so one twiddle serves the whole vector
// and no sample changes places: t = w s is formed in double lanes, the real part as
// wr sr + (-wi) si (exactly wr sr - wi si: the product with -wi is the negated product, and
// adding a negated value is subtracting it), the imaginary part as wr si + wi sr, each product
// exact and the sum rounded once, then rounded to float; the sums a + t and a - t are float
// sums, which round the exact sum once, as the double sum rounded to float does.
//
// GCC 12's 512-bit intrinsics start some results from a deliberately undefined vector, which its
// flow analysis takes for an uninitialised variable once they are inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "tarvik/simd.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))
#define TARVIK_AVX512 __attribute__((target("avx2,avx512f,avx512dq,avx512vl,no-fma")))

namespace tarvik {

namespace {

// The groups of a sweep one after another: group f reads elements f + k (n >> passes) and
// writes elements (f / c0) c0 2^passes + f % c0 + i c0 (k, i < 2^passes). Inside a group the
// passes run as the plain kernel's over a line of 2^passes elements, each butterfly with the
// twiddle of the whole line's pass it stands for: local span c and index e are span c0 c and
// index f % c0 + c0 e.
struct Sweep {
    const prcomplex* in;
    long inStride;
    prcomplex* out;
    long outStride;
    int n;
    int c0;
    int lanes;
    const double* twr;
    const double* twi;
};

// The groups this far ahead are asked for while one is computed: their elements lie far apart
// (a picture's rows), too far for the processor to guess.
constexpr long kPrefetchGroups = 6;

}  // namespace

namespace avx2 {

namespace {

TARVIK_AVX2 inline __m128 Twiddle(__m128 s, __m256d wr, __m256d wi) {
    const __m256d sd = _mm256_cvtps_pd(s);
    const __m256d swapped = _mm256_permute_pd(sd, 0b0101);
    return _mm256_cvtpd_ps(_mm256_addsub_pd(_mm256_mul_pd(wr, sd), _mm256_mul_pd(wi, swapped)));
}

TARVIK_AVX2 inline __m256 Twiddle(__m256 s, __m256d wr, __m256d wi) {
    return _mm256_set_m128(Twiddle(_mm256_extractf128_ps(s, 1), wr, wi),
                           Twiddle(_mm256_castps256_ps128(s), wr, wi));
}

template <int P>
TARVIK_AVX2 void Run(const Sweep& s) {
    constexpr int S = 1 << P;
    const long groups = s.n >> P;
    const long inStep = groups * s.inStride;
    const long outStep = long(s.c0) * s.outStride;
    for (long f = 0; f < groups; ++f) {
        const long e0 = f & (s.c0 - 1);
        const long m = f / s.c0;
        const float* in = reinterpret_cast<const float*>(s.in + f * s.inStride);
        float* out = reinterpret_cast<float*>(s.out + (m * s.c0 * S + e0) * s.outStride);
        if (f + kPrefetchGroups < groups) {
            const char* ahead =
                reinterpret_cast<const char*>(in + 2 * kPrefetchGroups * s.inStride);
            for (int k = 0; k < S; ++k) {
                for (int line = 0; line < s.lanes * 8; line += 64) {
                    _mm_prefetch(ahead + 8 * k * inStep + line, _MM_HINT_T0);
                }
            }
        }
        for (int lane = 0; lane < 2 * s.lanes; lane += 8) {
            __m256 y[S];
#pragma GCC unroll 16
            for (int k = 0; k < S; ++k) {
                y[k] = _mm256_loadu_ps(in + 2 * k * inStep + lane);
            }
#pragma GCC unroll 4
            for (int p = 0; p < P; ++p) {
                const int c = 1 << p;
                __m256 z[S];
#pragma GCC unroll 16
                for (int j = 0; j < S / 2; ++j) {
                    const int e = j & (c - 1);
                    const long t = 2 * (e0 + long(s.c0) * (c + e));
                    const __m256d wr = _mm256_set1_pd(s.twr[t]);
                    const __m256d wi = _mm256_set1_pd(s.twi[t]);
                    const __m256 tv = Twiddle(y[j + S / 2], wr, wi);
                    const int o = 2 * j - e;  // e + 2 c m for j = e + c m
                    z[o] = _mm256_add_ps(y[j], tv);
                    z[o + c] = _mm256_sub_ps(y[j], tv);
                }
#pragma GCC unroll 16
                for (int k = 0; k < S; ++k) {
                    y[k] = z[k];
                }
            }
#pragma GCC unroll 16
            for (int k = 0; k < S; ++k) {
                _mm256_storeu_ps(out + 2 * k * outStep + lane, y[k]);
            }
        }
    }
}

}  // namespace

TARVIK_AVX2 void LanesSweep(const prcomplex* in, long inStride, prcomplex* out, long outStride,
                            int n, int c0, int passes, int lanes, const double* twr,
                            const double* twi) {
    const Sweep s{in, inStride, out, outStride, n, c0, lanes, twr, twi};
    switch (passes) {
        case 1:
            return Run<1>(s);
        case 2:
            return Run<2>(s);
        case 3:
            return Run<3>(s);
        default:
            return Run<4>(s);
    }
}

}  // namespace avx2

namespace avx512 {

namespace {

TARVIK_AVX512 inline __m256 Twiddle(__m256 s, __m512d wr, __m512d wiSigned) {
    const __m512d sd = _mm512_cvtps_pd(s);
    const __m512d swapped = _mm512_permute_pd(sd, 0b01010101);
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(wr, sd), _mm512_mul_pd(wiSigned, swapped)));
}

TARVIK_AVX512 inline __m512 Twiddle(__m512 s, __m512d wr, __m512d wiSigned) {
    const __m256 lo = Twiddle(_mm512_castps512_ps256(s), wr, wiSigned);
    const __m256 hi = Twiddle(_mm512_extractf32x8_ps(s, 1), wr, wiSigned);
    return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
}

// Eight lanes a vector; a tile of four lanes takes the lower half of each.
template <int P>
TARVIK_AVX512 void Run(const Sweep& s) {
    constexpr int S = 1 << P;
    const long groups = s.n >> P;
    const long inStep = groups * s.inStride;
    const long outStep = long(s.c0) * s.outStride;
    // -wi in the lanes of the real parts, wi in those of the imaginary parts.
    const __m512d realLanes = _mm512_castsi512_pd(
        _mm512_set_epi64(0, 1LL << 63, 0, 1LL << 63, 0, 1LL << 63, 0, 1LL << 63));
    const __mmask16 mask = s.lanes >= 8 ? 0xFFFF : 0x00FF;
    for (long f = 0; f < groups; ++f) {
        const long e0 = f & (s.c0 - 1);
        const long m = f / s.c0;
        const float* in = reinterpret_cast<const float*>(s.in + f * s.inStride);
        float* out = reinterpret_cast<float*>(s.out + (m * s.c0 * S + e0) * s.outStride);
        if (f + kPrefetchGroups < groups) {
            const char* ahead =
                reinterpret_cast<const char*>(in + 2 * kPrefetchGroups * s.inStride);
            for (int k = 0; k < S; ++k) {
                for (int line = 0; line < s.lanes * 8; line += 64) {
                    _mm_prefetch(ahead + 8 * k * inStep + line, _MM_HINT_T0);
                }
            }
        }
        for (int lane = 0; lane < 2 * s.lanes; lane += 16) {
            __m512 y[S];
#pragma GCC unroll 16
            for (int k = 0; k < S; ++k) {
                y[k] = _mm512_maskz_loadu_ps(mask, in + 2 * k * inStep + lane);
            }
#pragma GCC unroll 4
            for (int p = 0; p < P; ++p) {
                const int c = 1 << p;
                __m512 z[S];
#pragma GCC unroll 16
                for (int j = 0; j < S / 2; ++j) {
                    const int e = j & (c - 1);
                    const long t = 2 * (e0 + long(s.c0) * (c + e));
                    const __m512d wr = _mm512_set1_pd(s.twr[t]);
                    const __m512d wi = _mm512_xor_pd(_mm512_set1_pd(s.twi[t]), realLanes);
                    const __m512 tv = Twiddle(y[j + S / 2], wr, wi);
                    const int o = 2 * j - e;  // e + 2 c m for j = e + c m
                    z[o] = _mm512_add_ps(y[j], tv);
                    z[o + c] = _mm512_sub_ps(y[j], tv);
                }
#pragma GCC unroll 16
                for (int k = 0; k < S; ++k) {
                    y[k] = z[k];
                }
            }
#pragma GCC unroll 16
            for (int k = 0; k < S; ++k) {
                _mm512_mask_storeu_ps(out + 2 * k * outStep + lane, mask, y[k]);
            }
        }
    }
}

}  // namespace

TARVIK_AVX512 void LanesSweep(const prcomplex* in, long inStride, prcomplex* out, long outStride,
                              int n, int c0, int passes, int lanes, const double* twr,
                              const double* twi) {
    const Sweep s{in, inStride, out, outStride, n, c0, lanes, twr, twi};
    switch (passes) {
        case 1:
            return Run<1>(s);
        case 2:
            return Run<2>(s);
        case 3:
            return Run<3>(s);
        default:
            return Run<4>(s);
    }
}

}  // namespace avx512

}  // namespace tarvik
