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

#define TARVIK_LANES_TARGET TARVIK_AVX2
using Vector = __m256;
constexpr int kVectorLanes = 4;

struct Twiddle {
    TARVIK_AVX2 Twiddle(double wr, double wi) : r(_mm256_set1_pd(wr)), i(_mm256_set1_pd(wi)) {}
    __m256d r, i;
};

TARVIK_AVX2 inline __m128 Multiply(__m128 s, const Twiddle& w) {
    const __m256d sd = _mm256_cvtps_pd(s);
    const __m256d swapped = _mm256_permute_pd(sd, 0b0101);
    return _mm256_cvtpd_ps(_mm256_addsub_pd(_mm256_mul_pd(w.r, sd), _mm256_mul_pd(w.i, swapped)));
}

TARVIK_AVX2 inline __m256 Multiply(__m256 s, const Twiddle& w) {
    return _mm256_set_m128(Multiply(_mm256_extractf128_ps(s, 1), w),
                           Multiply(_mm256_castps256_ps128(s), w));
}

TARVIK_AVX2 inline __m256 Load(const float* p, int) {
    return _mm256_loadu_ps(p);
}
TARVIK_AVX2 inline void Store(float* p, __m256 v, int) {
    _mm256_storeu_ps(p, v);
}
TARVIK_AVX2 inline __m256 Add(__m256 a, __m256 b) {
    return _mm256_add_ps(a, b);
}
TARVIK_AVX2 inline __m256 Sub(__m256 a, __m256 b) {
    return _mm256_sub_ps(a, b);
}

#include "tarvik/simd_lanes_sweep.inc"
#undef TARVIK_LANES_TARGET

}  // namespace

void LanesSweep(const prcomplex* in, long inStride, prcomplex* out, long outStride, int n, int c0,
                int passes, int lanes, const double* twr, const double* twi) {
    RunSweep(in, inStride, out, outStride, n, c0, passes, lanes, twr, twi);
}

}  // namespace avx2

namespace avx512 {

namespace {

#define TARVIK_LANES_TARGET TARVIK_AVX512
using Vector = __m512;
constexpr int kVectorLanes = 8;

// -wi in the lanes of the real parts, wi in those of the imaginary parts.
struct Twiddle {
    TARVIK_AVX512 Twiddle(double wr, double wi)
        : r(_mm512_set1_pd(wr)),
          i(_mm512_xor_pd(_mm512_set1_pd(wi),
                          _mm512_castsi512_pd(_mm512_set_epi64(0, 1LL << 63, 0, 1LL << 63, 0,
                                                               1LL << 63, 0, 1LL << 63)))) {}
    __m512d r, i;
};

TARVIK_AVX512 inline __m256 Multiply(__m256 s, const Twiddle& w) {
    const __m512d sd = _mm512_cvtps_pd(s);
    const __m512d swapped = _mm512_permute_pd(sd, 0b01010101);
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(w.r, sd), _mm512_mul_pd(w.i, swapped)));
}

TARVIK_AVX512 inline __m512 Multiply(__m512 s, const Twiddle& w) {
    const __m256 lo = Multiply(_mm512_castps512_ps256(s), w);
    const __m256 hi = Multiply(_mm512_extractf32x8_ps(s, 1), w);
    return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1);
}

// A tile of four lanes fills the lower half of a vector.
TARVIK_AVX512 inline __mmask16 Mask(int lanes) {
    return lanes >= kVectorLanes ? 0xFFFF : 0x00FF;
}
TARVIK_AVX512 inline __m512 Load(const float* p, int lanes) {
    return _mm512_maskz_loadu_ps(Mask(lanes), p);
}
TARVIK_AVX512 inline void Store(float* p, __m512 v, int lanes) {
    _mm512_mask_storeu_ps(p, Mask(lanes), v);
}
TARVIK_AVX512 inline __m512 Add(__m512 a, __m512 b) {
    return _mm512_add_ps(a, b);
}
TARVIK_AVX512 inline __m512 Sub(__m512 a, __m512 b) {
    return _mm512_sub_ps(a, b);
}

#include "tarvik/simd_lanes_sweep.inc"
#undef TARVIK_LANES_TARGET

}  // namespace

void LanesSweep(const prcomplex* in, long inStride, prcomplex* out, long outStride, int n, int c0,
                int passes, int lanes, const double* twr, const double* twi) {
    RunSweep(in, inStride, out, outStride, n, c0, passes, lanes, twr, twi);
}

}  // namespace avx512

}  // namespace tarvik
