// The vector kernels of the amplitude image. Each function carries its own target attribute,
// so nothing compiled here reaches a processor without the instructions it uses. The AVX2
// functions switch fused multiply-add off; the AVX-512 ones cannot (clang takes AVX-512 to
// include it) and rely on the build's -ffp-contract=off (said again below for clang). Only the
// power re^2 + im^2 must be formed exactly as the plain code forms it; the rest is an
// approximation whose error bound the grey values allow for.
//
// GCC 12's 512-bit intrinsics start some results from a deliberately undefined vector, which its
// flow analysis takes for an uninitialised variable once they are inlined here.
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tarvik/simd.h"
#include "tarvik/simd_amplitude.h"
#include "tarvik/spectrum.h"

#define TARVIK_AVX2 __attribute__((target("avx2,no-fma")))
#define TARVIK_AVX512 __attribute__((target("avx2,avx512f,avx512dq,avx512vl")))

#ifdef __clang__
#pragma clang fp contract(off)
#endif

namespace tarvik::avx2 {

namespace {

TARVIK_AVX2 inline const float* F(const prcomplex* p) {
    return reinterpret_cast<const float*>(p);
}

}  // namespace

// ---- log10(sqrt(re^2 + im^2) + 1) ---------------------------------------------------------

namespace {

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

}  // namespace

// ---- The range search by powers -----------------------------------------------------------

namespace {

// The bounds of the vector lanes into *mn and *mx (lanes are never NaN: see below).
void TakeLanes(const double* los, const double* his, int lanes, double* mn, double* mx) {
    for (int lane = 0; lane < lanes; ++lane) {
        *mn = los[lane] < *mn ? los[lane] : *mn;
        *mx = his[lane] > *mx ? his[lane] : *mx;
    }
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
    TakeLanes(los, his, 4, &mn, &mx);
    for (; x + 1 < count; x += 2) {
        const double p0 = PowerOf(in[x]), p1 = PowerOf(in[x + 1]);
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
static_assert(kRoughLogMargin >= 2 * kRoughLogBound);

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

// ---- Grey values into samples ----------------------------------------------------------------

TARVIK_AVX2 void GreyToComplexRow(const BYTE* in, prcomplex* out, int w, int y, bool centred) {
    // The sign bit of the real parts of x + y odd, for x from a multiple of 8.
    const float odd = centred && (y & 1) == 0 ? -0.0f : 0.0f;
    const float even = centred && (y & 1) == 1 ? -0.0f : 0.0f;
    const __m256 flip = _mm256_setr_ps(even, odd, even, odd, even, odd, even, odd);
    const __m256 zero = _mm256_setzero_ps();
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        __m128i bytes;
        std::memcpy(&bytes, in + x, 8);
        const __m256 g = _mm256_xor_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), flip);
        const __m256 lo = _mm256_unpacklo_ps(g, zero);  // g0 0 g1 0 | g4 0 g5 0
        const __m256 hi = _mm256_unpackhi_ps(g, zero);  // g2 0 g3 0 | g6 0 g7 0
        float* o = reinterpret_cast<float*>(out + x);
        _mm256_storeu_ps(o, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(o + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    for (; x < w; ++x) {
        const float g = float(in[x]);
        out[x] = {centred && ((x + y) & 1) ? -g : g, 0.0f};
    }
}

}  // namespace tarvik::avx2

namespace tarvik::avx512 {

namespace {

constexpr double kLog10Of2 = 0.30102999566398119521;
constexpr double kInverseLn10 = 0.43429448190325182765;

// The steps below work on K vectors at once, one step for all of them before the next, so that
// the processor has independent work while each vector's long chain of steps runs.
template <int K>
using Vectors = __m512d[K];

// The powers of the eight samples from in, in order, formed as LogAmplitude forms them.
TARVIK_AVX512 inline __m512d Powers(const prcomplex* in) {
    // The real parts of eight samples to the lower half, the imaginary parts to the upper.
    const __m512i split = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m512 z =
        _mm512_permutexvar_ps(split, _mm512_loadu_ps(reinterpret_cast<const float*>(in)));
    const __m512d re = _mm512_cvtps_pd(_mm512_castps512_ps256(z));
    const __m512d im = _mm512_cvtps_pd(_mm512_extractf32x8_ps(z, 1));
    return _mm512_add_pd(_mm512_mul_pd(re, re), _mm512_mul_pd(im, im));
}

// The logarithms of the 16 points c_i = 1 + (i + 1/2) / 16 of [1, 2) and their reciprocals,
// for the reduction in RoughAmplitudes.
struct LogTable {
    alignas(64) double log10C[16];
    alignas(64) double inverseC[16];
};

const LogTable& TheLogTable() {
    static const LogTable table = [] {
        LogTable t;
        for (int i = 0; i < 16; ++i) {
            const double c = 1.0 + (i + 0.5) / 16.0;
            t.log10C[i] = std::log10(c);
            t.inverseC[i] = 1.0 / c;
        }
        return t;
    }();
    return table;
}

// y = log10(sqrt(p) + 1) for finite p >= 0, within kRoughAmplitudeBound:
// - sqrt p within 2^-27 (relative), 0 for p = 0: from the processor's estimate r of 1 / sqrt p,
//   within 2^-14, q = p r = sqrt p (1 + e) and one Newton step q (3/2 - q r / 2), which
//   squares the error (3/2 e^2 and a few roundings); in y that is below 2^-27 / ln 10;
// - v = sqrt p + 1 = 2^k m, m in [1, 2) lies within 1/32 of the point c_i of its sixteenth of
//   [1, 2), so t = m / c_i - 1 (formed as m (1 / c_i) - 1, a few 2^-53 off) has |t| < 0.031,
//   and log10 v = k log10 2 + log10 c_i + ln(1 + t) / ln 10 with ln(1 + t) from its series
//   t - t^2/2 + t^3/3 - t^4/4, whose remainder is below |t|^5 / (5 (1 - |t|)) < 5.4e-9, so
//   below 2.4e-9 in y.
// Infinite and NaN powers are left out of finite[] and give the logarithm of 1.
template <int K>
TARVIK_AVX512 inline void RoughAmplitudes(Vectors<K>& p, __mmask8 (&finite)[K],
                                          const LogTable& table) {
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d log10C0 = _mm512_load_pd(table.log10C);
    const __m512d log10C1 = _mm512_load_pd(table.log10C + 8);
    const __m512d inverseC0 = _mm512_load_pd(table.inverseC);
    const __m512d inverseC1 = _mm512_load_pd(table.inverseC + 8);
    Vectors<K> r, t, m, k;
    for (int g = 0; g < K; ++g) {
        finite[g] = _mm512_cmp_pd_mask(p[g], _mm512_set1_pd(1e300), _CMP_LT_OQ);
        // For p = 0 a finite estimate, so that the root comes out 0.
        r[g] = _mm512_rsqrt14_pd(_mm512_max_pd(p[g], _mm512_set1_pd(0x1p-1000)));
    }
    for (int g = 0; g < K; ++g) {
        t[g] = _mm512_mul_pd(p[g], r[g]);  // sqrt p (1 + e)
    }
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_sub_pd(_mm512_set1_pd(1.5),
                             _mm512_mul_pd(_mm512_set1_pd(0.5), _mm512_mul_pd(t[g], r[g])));
    }
    for (int g = 0; g < K; ++g) {
        t[g] = _mm512_add_pd(_mm512_mul_pd(t[g], m[g]), one);  // v
        t[g] = _mm512_mask_mov_pd(one, finite[g], t[g]);
    }
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_getmant_pd(t[g], _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
        k[g] = _mm512_getexp_pd(t[g]);
    }
    // The index i is the top four bits of m's fraction, the low bits of m's pattern >> 48.
    for (int g = 0; g < K; ++g) {
        const __m512i i = _mm512_srli_epi64(_mm512_castpd_si512(m[g]), 48);
        r[g] = _mm512_permutex2var_pd(log10C0, i, log10C1);
        t[g] = _mm512_sub_pd(_mm512_mul_pd(m[g], _mm512_permutex2var_pd(inverseC0, i, inverseC1)),
                             one);
    }
    // The series' terms divided by ln 10.
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_add_pd(_mm512_set1_pd(kInverseLn10 / 3.0),
                             _mm512_mul_pd(_mm512_set1_pd(-kInverseLn10 / 4.0), t[g]));
    }
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_add_pd(_mm512_set1_pd(-kInverseLn10 / 2.0), _mm512_mul_pd(m[g], t[g]));
    }
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_add_pd(_mm512_set1_pd(kInverseLn10), _mm512_mul_pd(m[g], t[g]));
    }
    for (int g = 0; g < K; ++g) {
        m[g] = _mm512_mul_pd(m[g], t[g]);  // ln(1 + t) / ln 10
    }
    for (int g = 0; g < K; ++g) {
        p[g] = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(k[g], _mm512_set1_pd(kLog10Of2)), r[g]),
                             m[g]);
    }
}

// The grey values of 8 K samples from in, as avx2::GreyRow decides them; returns the lanes
// it is sure of, 8 bits per vector. The amplitude a = LogAmplitude(z) of a sample lies within
// kRoughLogMargin + 2^-24 y of the cheap value y (the bound of y, the library's error and a's
// rounding to float, half a unit in its last place, below 2^-24 a), so within
// [y - d, y + d], d = kRoughLogMargin + 2^-23 y, also after the rounding of d and of the two
// ends. The grey value does not fall (or, for s < 0, rise) with a: a difference, a product and
// a truncation, each monotone. So when both ends truncate to the same value within 32 bits,
// every a between does too, and that is the grey value; otherwise (a grey boundary between the
// ends, an infinite or NaN amplitude, a value beyond 32 bits) the lane takes the plain route.
template <int K>
TARVIK_AVX512 inline unsigned GreyValues(const prcomplex* in, BYTE* out, float fMin, float s,
                                         const LogTable& table) {
    const __m512d margin = _mm512_set1_pd(avx2::kRoughLogMargin);
    const __m512d base = _mm512_set1_pd(double(fMin));
    const __m512d scale = _mm512_set1_pd(double(s));
    Vectors<K> y;
    __mmask8 finite[K];
    for (int g = 0; g < K; ++g) {
        y[g] = Powers(in + 8 * g);
    }
    RoughAmplitudes<K>(y, finite, table);
    __m256i t0[K], t1[K];
    for (int g = 0; g < K; ++g) {
        const __m512d d = _mm512_add_pd(margin, _mm512_mul_pd(y[g], _mm512_set1_pd(0x1p-23)));
        t0[g] =
            _mm512_cvttpd_epi32(_mm512_mul_pd(_mm512_sub_pd(_mm512_sub_pd(y[g], d), base), scale));
        t1[g] =
            _mm512_cvttpd_epi32(_mm512_mul_pd(_mm512_sub_pd(_mm512_add_pd(y[g], d), base), scale));
    }
    unsigned sure = 0;
    for (int g = 0; g < K; ++g) {
        const __mmask8 same = _mm256_mask_cmpneq_epi32_mask(_mm256_cmpeq_epi32_mask(t0[g], t1[g]),
                                                            t0[g], _mm256_set1_epi32(INT32_MIN));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8 * g), _mm256_cvtepi32_epi8(t0[g]));
        sure |= unsigned(same & finite[g]) << (8 * g);
    }
    return sure;
}

// Fixes the lanes of samples in[0 .. lanes - 1] not in sure by the plain route.
int PlainLanes(const prcomplex* in, BYTE* out, int lanes, unsigned sure, float fMin, float s) {
    int plain = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        if (!(sure & (1u << lane))) {
            out[lane] = GreyOfAmplitude(LogAmplitude(in[lane]), fMin, s);
            ++plain;
        }
    }
    return plain;
}

}  // namespace

// As avx2::PowerBoundsRow, sixteen samples at a time.
TARVIK_AVX512 void PowerBoundsRow(const prcomplex* in, int count, double* minPower,
                                  double* maxPower) {
    __m512d lo = _mm512_set1_pd(*minPower);
    __m512d hi = _mm512_set1_pd(*maxPower);
    const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
    const __m512i odds = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m512d a = Powers(in + x), b = Powers(in + x + 8);
        const __m512d even = _mm512_permutex2var_pd(a, evens, b);
        const __m512d odd = _mm512_permutex2var_pd(a, odds, b);
        hi = _mm512_max_pd(_mm512_max_pd(even, odd), hi);
        lo = _mm512_min_pd(_mm512_min_pd(odd, even), lo);
    }
    double los[8], his[8];
    _mm512_storeu_pd(los, lo);
    _mm512_storeu_pd(his, hi);
    avx2::TakeLanes(los, his, 8, minPower, maxPower);
    avx2::PowerBoundsRow(in + x, count - x, minPower, maxPower);
}

TARVIK_AVX512 void RoughAmplitudeRow(const double* power, double* y, int count) {
    for (int i = 0; i + 8 <= count; i += 8) {
        Vectors<1> v = {_mm512_loadu_pd(power + i)};
        __mmask8 finite[1];
        RoughAmplitudes<1>(v, finite, TheLogTable());
        _mm512_storeu_pd(y + i, v[0]);
    }
}

// As avx2::GreyRow, with the rough square root in place of the exact one (see
// RoughAmplitudes): four vectors of eight samples at a time, then single vectors.
TARVIK_AVX512 int GreyRow(const prcomplex* in, BYTE* out, int count, float fMin, float s) {
    const LogTable& table = TheLogTable();
    int plain = 0;
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const unsigned sure = GreyValues<4>(in + x, out + x, fMin, s, table);
        if (sure != 0xFFFFFFFFu) {
            plain += PlainLanes(in + x, out + x, 32, sure, fMin, s);
        }
    }
    for (; x + 8 <= count; x += 8) {
        const unsigned sure = GreyValues<1>(in + x, out + x, fMin, s, table);
        if (sure != 0xFFu) {
            plain += PlainLanes(in + x, out + x, 8, sure, fMin, s);
        }
    }
    return plain + avx2::GreyRow(in + x, out + x, count - x, fMin, s);
}

// ---- Grey values of the inverse transform --------------------------------------------------

// The plain row's operations lane by lane: the quotient in double (by a power of two it is a
// product by the exact reciprocal, which equals the quotient), rounded to float; floor, the
// comparison with 0.5 and the sum in double; the truncation to 64 bits and its low byte, 0
// beyond 9.2e18 and for NaN.
TARVIK_AVX512 void InverseGreyRow(const prcomplex* in, BYTE* out, int w, int y, bool centred,
                                  float divisor) {
    int exponent;
    const bool power = std::frexp(divisor, &exponent) == 0.5f && exponent > -125 && exponent < 126;
    const __m512d scale = _mm512_set1_pd(power ? 1.0 / double(divisor) : 0.0);
    const __m512d d = _mm512_set1_pd(double(divisor));
    const __m512i reals =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    // The sign bit of the real parts of x + y odd, for x from a multiple of 16.
    const __m512i oddBits =
        _mm512_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0,
                          INT32_MIN, 0, INT32_MIN, 0, INT32_MIN);
    const __m512i flip = !centred       ? _mm512_setzero_si512()
                         : (y & 1) == 0 ? oddBits
                                        : _mm512_xor_si512(oddBits, _mm512_set1_epi32(INT32_MIN));
    const __m512d half = _mm512_set1_pd(double(0.5f));
    const __m512d limit = _mm512_set1_pd(9.2e18);
    const __m512d one = _mm512_set1_pd(1.0);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const float* f = reinterpret_cast<const float*>(in + x);
        const __m512 v = _mm512_castsi512_ps(
            _mm512_xor_si512(_mm512_castps_si512(_mm512_permutex2var_ps(_mm512_loadu_ps(f), reals,
                                                                        _mm512_loadu_ps(f + 16))),
                             flip));
        for (int half8 = 0; half8 < 2; ++half8) {
            const __m512d vd = _mm512_cvtps_pd(half8 == 0 ? _mm512_castps512_ps256(v)
                                                          : _mm512_extractf32x8_ps(v, 1));
            const __m512d q = _mm512_cvtps_pd(
                _mm512_cvtpd_ps(power ? _mm512_mul_pd(vd, scale) : _mm512_div_pd(vd, d)));
            const __m512d frac = _mm512_sub_pd(
                q, _mm512_roundscale_pd(q, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
            const __m512d rounded =
                _mm512_mask_add_pd(q, _mm512_cmp_pd_mask(frac, half, _CMP_GE_OQ), q, one);
            const __mmask8 inRange = _mm512_cmp_pd_mask(_mm512_abs_pd(rounded), limit, _CMP_LT_OQ);
            const __m512i bits = _mm512_maskz_mov_epi64(inRange, _mm512_cvttpd_epi64(rounded));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x + 8 * half8),
                             _mm512_cvtepi64_epi8(bits));
        }
    }
    rows::ToGrey(in + x, out + x, w - x, y + x, centred, divisor);
}

}  // namespace tarvik::avx512
