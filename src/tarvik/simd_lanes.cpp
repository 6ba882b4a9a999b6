// The vector sweeps over lines side by side (see fftlanes.h). Each function carries its own
// target attribute, so nothing compiled here reaches a processor without the instructions it
// uses. Fused multiply-add must stay off: the AVX2 functions switch it off; the AVX-512 ones
// cannot (clang takes AVX-512 to include it), and rely on the build's -ffp-contract=off, which
// keeps every product and sum an operation of its own (said again below for clang).
//
// Every vector holds the same element of several lines, so one twiddle serves the whole vector.
// Between the first sweep and the last a vector holds the real parts of its samples before the
// imaginary parts, so that t = w s is formed without moving samples about: wr sr - wi si and
// wr si + wi sr in double lanes, each product exact and each sum rounded once, in the plain
// kernel's order, then rounded to float; the sums a + t and a - t are float sums, which round
// the exact sum once, as the double sum rounded to float does.
//
// GCC 12's 512-bit intrinsics start some results from a deliberately undefined vector, which its
// flow analysis takes for an uninitialised variable once they are inlined here.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "tarvik/fastfft.h"
#include "tarvik/simd.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))
#define TARVIK_AVX512 __attribute__((target("avx2,avx512f,avx512dq,avx512vl")))

#ifdef __clang__
#pragma clang fp contract(off)
#endif

namespace tarvik {

namespace {

// The groups of a sweep one after another: group f reads elements f + k (n >> passes) and
// writes elements (f / c0) c0 2^passes + f % c0 + i c0 (k, i < 2^passes). Inside a group the
// passes run as the plain kernel's over a line of 2^passes elements, each butterfly with the
// twiddle of the whole line's pass it stands for: local span c and index e are span c0 c and
// index f % c0 + c0 e.
// How the elements of a sweep's input or output lie: split (the real parts of a vector's
// samples before the imaginary ones, in the sweeps' own arrays), or as the lines hold them,
// with the lanes next to each other or apart (gathered and scattered).
enum class Layout { kSplit, kPacked, kScattered };

// With stream, the output is packed and every vector of it lies on a boundary of its size, and
// is stored past the caches: these are a picture's columns, whose lines are not read again
// before the transform ends, and a store that fills a line need not read it first.
struct Sweep {
    LaneView in;
    LaneView out;
    int n;
    int c0;
    int lanes;
    bool scale;
    Layout inLayout;
    Layout outLayout;
    bool stream;
    const double* twiddles;
};

Sweep MakeSweep(LaneView in, LaneView out, int n, int c0, int lanes, unsigned flags,
                const double* twiddles, std::size_t vectorBytes) {
    auto layout = [](bool lines, const LaneView& v) {
        return !lines ? Layout::kSplit : v.laneStride == 1 ? Layout::kPacked : Layout::kScattered;
    };
    const Layout outLayout = layout((flags & kSweepToLines) != 0, out);
    const bool aligned = reinterpret_cast<std::uintptr_t>(out.base) % vectorBytes == 0 &&
                         static_cast<std::size_t>(out.stride < 0 ? -out.stride : out.stride) *
                                 sizeof(prcomplex) % vectorBytes ==
                             0;
    return Sweep{in,
                 out,
                 n,
                 c0,
                 lanes,
                 (flags & kSweepScale) != 0,
                 layout((flags & kSweepFromLines) != 0, in),
                 outLayout,
                 outLayout == Layout::kPacked && aligned,
                 twiddles};
}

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

// t = w s for s split at p (four real parts, then four imaginary parts), read from memory: a
// conversion that loads its operand needs no shuffle, one from a register takes one.
TARVIK_AVX2 inline __m256 MultiplyAt(const prcomplex* p, const Twiddle& w) {
    const float* f = reinterpret_cast<const float*>(p);
    const __m256d sr = _mm256_cvtps_pd(_mm_loadu_ps(f));
    const __m256d si = _mm256_cvtps_pd(_mm_loadu_ps(f + 4));
    const __m256d tr = _mm256_sub_pd(_mm256_mul_pd(w.r, sr), _mm256_mul_pd(w.i, si));
    const __m256d ti = _mm256_add_pd(_mm256_mul_pd(w.r, si), _mm256_mul_pd(w.i, sr));
    return _mm256_set_m128(_mm256_cvtpd_ps(ti), _mm256_cvtpd_ps(tr));
}

TARVIK_AVX2 inline __m256 Split(__m256 v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}
TARVIK_AVX2 inline __m256 Join(__m256 v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

using Index = __m256i;

TARVIK_AVX2 inline Index LaneIndex(long laneStride) {
    return _mm256_set_epi64x(3 * laneStride, 2 * laneStride, laneStride, 0);
}
TARVIK_AVX2 inline __m256 Load(const prcomplex* p) {
    return _mm256_loadu_ps(reinterpret_cast<const float*>(p));
}
TARVIK_AVX2 inline void Store(prcomplex* p, __m256 v) {
    _mm256_storeu_ps(reinterpret_cast<float*>(p), v);
}
// p on a 32-byte boundary.
TARVIK_AVX2 inline void StoreStream(prcomplex* p, __m256 v) {
    _mm256_stream_ps(reinterpret_cast<float*>(p), v);
}
TARVIK_AVX2 inline __m256 Gather(const prcomplex* p, Index index) {
    return _mm256_castpd_ps(_mm256_i64gather_pd(reinterpret_cast<const double*>(p), index, 8));
}
// Lane t to p[t * laneStride], t < 4.
TARVIK_AVX2 inline void Scatter(prcomplex* p, Index index, __m256 v) {
    alignas(32) long offset[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), index);
    const __m128 lo = _mm256_castps256_ps128(v);
    const __m128 hi = _mm256_extractf128_ps(v, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(p + offset[0]), lo);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + offset[1]), lo);
    _mm_storel_pi(reinterpret_cast<__m64*>(p + offset[2]), hi);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + offset[3]), hi);
}
TARVIK_AVX2 inline __m256 Broadcast(float v) {
    return _mm256_set1_ps(v);
}

// Four samples each of four lines that lie as rows (line t from p + t * laneStride) into four
// split vectors, vector k holding sample k of every line: a 4 x 4 transpose of the samples.
TARVIK_AVX2 inline void LoadTransposed(const prcomplex* p, long laneStride, __m256 v[4]) {
    const __m256d r0 = _mm256_loadu_pd(reinterpret_cast<const double*>(p));
    const __m256d r1 = _mm256_loadu_pd(reinterpret_cast<const double*>(p + laneStride));
    const __m256d r2 = _mm256_loadu_pd(reinterpret_cast<const double*>(p + 2 * laneStride));
    const __m256d r3 = _mm256_loadu_pd(reinterpret_cast<const double*>(p + 3 * laneStride));
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
    const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
    const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
    v[0] = Split(_mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20)));
    v[1] = Split(_mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20)));
    v[2] = Split(_mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31)));
    v[3] = Split(_mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31)));
}
// The inverse of LoadTransposed.
TARVIK_AVX2 inline void StoreTransposed(prcomplex* p, long laneStride, const __m256 v[4]) {
    const __m256d w0 = _mm256_castps_pd(Join(v[0]));
    const __m256d w1 = _mm256_castps_pd(Join(v[1]));
    const __m256d w2 = _mm256_castps_pd(Join(v[2]));
    const __m256d w3 = _mm256_castps_pd(Join(v[3]));
    const __m256d t0 = _mm256_permute2f128_pd(w0, w2, 0x20);
    const __m256d t1 = _mm256_permute2f128_pd(w1, w3, 0x20);
    const __m256d t2 = _mm256_permute2f128_pd(w0, w2, 0x31);
    const __m256d t3 = _mm256_permute2f128_pd(w1, w3, 0x31);
    _mm256_storeu_pd(reinterpret_cast<double*>(p), _mm256_unpacklo_pd(t0, t1));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + laneStride), _mm256_unpackhi_pd(t0, t1));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 2 * laneStride), _mm256_unpacklo_pd(t2, t3));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 3 * laneStride), _mm256_unpackhi_pd(t2, t3));
}
// z n for a power of two n: the float product rounds the exact product once, as the double
// product (exact) rounded to float does.
TARVIK_AVX2 inline __m256 Scale(__m256 v, __m256 factor) {
    return _mm256_mul_ps(v, factor);
}
TARVIK_AVX2 inline __m256 Add(__m256 a, __m256 b) {
    return _mm256_add_ps(a, b);
}
TARVIK_AVX2 inline __m256 Sub(__m256 a, __m256 b) {
    return _mm256_sub_ps(a, b);
}

#include "tarvik/simd_lanes_sweep.inc"
#undef TARVIK_LANES_TARGET

}  // namespace avx2

namespace avx512 {

namespace {

#define TARVIK_LANES_TARGET TARVIK_AVX512
using Vector = __m512;
constexpr int kVectorLanes = 8;

struct Twiddle {
    TARVIK_AVX512 Twiddle(double wr, double wi) : r(_mm512_set1_pd(wr)), i(_mm512_set1_pd(wi)) {}
    __m512d r, i;
};

// s split: eight real parts, then eight imaginary parts.
TARVIK_AVX512 inline __m512 MultiplyAt(const prcomplex* p, const Twiddle& w) {
    const float* f = reinterpret_cast<const float*>(p);
    const __m512d sr = _mm512_cvtps_pd(_mm256_loadu_ps(f));
    const __m512d si = _mm512_cvtps_pd(_mm256_loadu_ps(f + 8));
    const __m512d tr = _mm512_sub_pd(_mm512_mul_pd(w.r, sr), _mm512_mul_pd(w.i, si));
    const __m512d ti = _mm512_add_pd(_mm512_mul_pd(w.r, si), _mm512_mul_pd(w.i, sr));
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(tr)), _mm512_cvtpd_ps(ti), 1);
}

TARVIK_AVX512 inline __m512 Split(__m512 v) {
    return _mm512_permutexvar_ps(
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15), v);
}
TARVIK_AVX512 inline __m512 Join(__m512 v) {
    return _mm512_permutexvar_ps(
        _mm512_setr_epi32(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15), v);
}

using Index = __m512i;

TARVIK_AVX512 inline Index LaneIndex(long laneStride) {
    return _mm512_set_epi64(7 * laneStride, 6 * laneStride, 5 * laneStride, 4 * laneStride,
                            3 * laneStride, 2 * laneStride, laneStride, 0);
}
TARVIK_AVX512 inline __m512 Load(const prcomplex* p) {
    return _mm512_loadu_ps(reinterpret_cast<const float*>(p));
}
TARVIK_AVX512 inline void Store(prcomplex* p, __m512 v) {
    _mm512_storeu_ps(reinterpret_cast<float*>(p), v);
}
TARVIK_AVX512 inline void StoreStream(prcomplex* p, __m512 v) {
    _mm512_stream_ps(reinterpret_cast<float*>(p), v);
}
TARVIK_AVX512 inline __m512 Gather(const prcomplex* p, Index index) {
    return _mm512_castpd_ps(_mm512_i64gather_pd(index, reinterpret_cast<const double*>(p), 8));
}
TARVIK_AVX512 inline void Scatter(prcomplex* p, Index index, __m512 v) {
    _mm512_i64scatter_pd(reinterpret_cast<double*>(p), index, _mm512_castps_pd(v), 8);
}
TARVIK_AVX512 inline __m512 Broadcast(float v) {
    return _mm512_set1_ps(v);
}

// Eight samples each of eight lines that lie as rows (line t from p + t * laneStride) into
// eight split vectors, vector k holding sample k of every line: an 8 x 8 transpose of the
// samples in three steps, the last of which also splits the parts.
TARVIK_AVX512 inline void LoadTransposed(const prcomplex* p, long laneStride, __m512 v[8]) {
    __m512d t[8];
    for (int r = 0; r < 8; r += 2) {
        const __m512d a = _mm512_loadu_pd(reinterpret_cast<const double*>(p + r * laneStride));
        const __m512d b =
            _mm512_loadu_pd(reinterpret_cast<const double*>(p + (r + 1) * laneStride));
        t[r] = _mm512_unpacklo_pd(a, b);
        t[r + 1] = _mm512_unpackhi_pd(a, b);
    }
    __m512 u[8];
    for (int q = 0; q < 2; ++q) {
        for (int h = 0; h < 2; ++h) {
            const __m512d a = t[4 * q + h];
            const __m512d b = t[4 * q + h + 2];
            u[4 * q + 2 * h] = _mm512_castpd_ps(_mm512_shuffle_f64x2(a, b, 0x88));
            u[4 * q + 2 * h + 1] = _mm512_castpd_ps(_mm512_shuffle_f64x2(a, b, 0xDD));
        }
    }
    const __m512i low = _mm512_setr_epi32(0, 2, 8, 10, 16, 18, 24, 26, 1, 3, 9, 11, 17, 19, 25, 27);
    const __m512i high =
        _mm512_setr_epi32(4, 6, 12, 14, 20, 22, 28, 30, 5, 7, 13, 15, 21, 23, 29, 31);
    // u[j] holds samples {k, k + 4} of lines 0-3 (u[j + 4]: lines 4-7) for k = 0, 2, 1, 3.
    constexpr int kFirst[4] = {0, 2, 1, 3};
    for (int j = 0; j < 4; ++j) {
        v[kFirst[j]] = _mm512_permutex2var_ps(u[j], low, u[j + 4]);
        v[kFirst[j] + 4] = _mm512_permutex2var_ps(u[j], high, u[j + 4]);
    }
}
// The inverse of LoadTransposed.
TARVIK_AVX512 inline void StoreTransposed(prcomplex* p, long laneStride, const __m512 v[8]) {
    const __m512i low = _mm512_setr_epi32(0, 8, 1, 9, 16, 24, 17, 25, 2, 10, 3, 11, 18, 26, 19, 27);
    const __m512i high =
        _mm512_setr_epi32(4, 12, 5, 13, 20, 28, 21, 29, 6, 14, 7, 15, 22, 30, 23, 31);
    constexpr int kFirst[4] = {0, 2, 1, 3};
    __m512d u[8];
    for (int j = 0; j < 4; ++j) {
        u[j] = _mm512_castps_pd(_mm512_permutex2var_ps(v[kFirst[j]], low, v[kFirst[j] + 4]));
        u[j + 4] = _mm512_castps_pd(_mm512_permutex2var_ps(v[kFirst[j]], high, v[kFirst[j] + 4]));
    }
    const __m512i even = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i odd = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    __m512d t[8];
    for (int q = 0; q < 2; ++q) {
        for (int h = 0; h < 2; ++h) {
            const __m512d a = u[4 * q + 2 * h];
            const __m512d b = u[4 * q + 2 * h + 1];
            t[4 * q + h] = _mm512_permutex2var_pd(a, even, b);
            t[4 * q + h + 2] = _mm512_permutex2var_pd(a, odd, b);
        }
    }
    for (int r = 0; r < 8; r += 2) {
        _mm512_storeu_pd(reinterpret_cast<double*>(p + r * laneStride),
                         _mm512_unpacklo_pd(t[r], t[r + 1]));
        _mm512_storeu_pd(reinterpret_cast<double*>(p + (r + 1) * laneStride),
                         _mm512_unpackhi_pd(t[r], t[r + 1]));
    }
}
TARVIK_AVX512 inline __m512 Scale(__m512 v, __m512 factor) {
    return _mm512_mul_ps(v, factor);
}
TARVIK_AVX512 inline __m512 Add(__m512 a, __m512 b) {
    return _mm512_add_ps(a, b);
}
TARVIK_AVX512 inline __m512 Sub(__m512 a, __m512 b) {
    return _mm512_sub_ps(a, b);
}

#include "tarvik/simd_lanes_sweep.inc"
#undef TARVIK_LANES_TARGET

}  // namespace avx512

}  // namespace tarvik
