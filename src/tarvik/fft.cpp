// A radix-2 Stockham FFT over the shared twiddle table: natural order in and out, no bit
// reversal, no scaling. Products are formed in double and rounded to float; sums of floats
// are rounded to float when stored.
#include "tarvik/fft.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

int sincos_length = 0;
int newpow = 0;
prcomplex* sincos_tab = nullptr;

namespace {

// The value of pi the table is built with, exactly as a double.
constexpr double kPi = 3.141592653589793;
// PowerOf2 looks at this many low bits.
constexpr int kPowerOf2Bits = 16;

// log2 n if n is a power of two of at least 2, else 0.
int Log2IfPowerOfTwo(int n) {
    int power = 0;
    for (long a = 1; a < n; a *= 2) {
        ++power;
    }
    return (1L << power) == n ? power : 0;
}

// Entry k = e^(-i pi k/n): the ratio k/n in double, times pi rounded to double, then cos
// and sin in double, each rounded to float.
void FillTable(prcomplex* table, int n) {
    for (int k = 0; k <= 2 * n; ++k) {
        double angle = static_cast<double>(k) / static_cast<double>(n) * kPi;
        table[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(-std::sin(angle))};
    }
}

// dst0 = a + w s and dst1 = a - w s: the product's parts in double, rounded to float, and
// each sum rounded to float.
inline void Butterfly(prcomplex a, prcomplex s, prcomplex w, prcomplex& dst0, prcomplex& dst1) {
    const float tr = static_cast<float>(double(w.real) * s.real - double(w.imag) * s.imag);
    const float ti = static_cast<float>(double(w.real) * s.imag + double(w.imag) * s.real);
    dst0 = {static_cast<float>(double(a.real) + tr), static_cast<float>(double(a.imag) + ti)};
    dst1 = {static_cast<float>(double(a.real) - tr), static_cast<float>(double(a.imag) - ti)};
}

// One pass: c is the span, b the block length (c * b = n), h = n / 2. For e < c and
// m < b / 2, with j = e + c m and w = e^(-i pi e / c) (table entry e b):
//   dst[e + 2 c m] = src[j] + w src[j + h],  dst[e + 2 c m + c] = src[j] - w src[j + h].
// The pass reads only src and writes only dst, so the loop order does not change the
// numbers; running e innermost keeps every access contiguous.
void Pass(const prcomplex* src, prcomplex* dst, int c, int b, int h) {
    for (int m = 0; m < b / 2; ++m) {
        const prcomplex* in = src + c * m;
        prcomplex* out = dst + 2 * c * m;
        for (int e = 0; e < c; ++e) {
            Butterfly(in[e], in[e + h], sincos_tab[e * b], out[e], out[e + c]);
        }
    }
}

}  // namespace

int sincos(int n) {
    assert(n >= 1 && "sincos: the transform length must be at least 1");
    if (n == sincos_length) {
        return newpow;
    }
    if (sincos_length != 0) {
        std::free(sincos_tab);
        sincos_tab = nullptr;
    }
    sincos_length = 0;
    newpow = Log2IfPowerOfTwo(n);
    const long entries = 2L * n + 1;
    if (n > kMaxSincosLength) {
        return -1;
    }
    sincos_tab = static_cast<prcomplex*>(std::malloc(entries * sizeof(prcomplex)));
    if (!sincos_tab) {
        return -1;
    }
    sincos_length = n;
    FillTable(sincos_tab, n);
    return newpow;
}

int fft(prcomplex* x, prcomplex* y, int n) {
    const int power = sincos(n);
    if (power <= 0) {
        return 0;
    }
    const int h = n / 2;
    prcomplex* src = x;
    prcomplex* dst = y;
    int result = 1;
    for (int c = 1, b = n; b != 1; c *= 2, b /= 2) {
        Pass(src, dst, c, b, h);
        std::swap(src, dst);
        result = 3 - result;
    }
    return result;
}

// Each of the low bits is taken in turn; a set bit with anything positive left above it
// means the value is not a power of two.
int PowerOf2(long v) {
    auto bits = static_cast<std::int32_t>(v);
    for (int round = 0; round < kPowerOf2Bits; ++round) {
        const bool low = (bits & 1) != 0;
        bits >>= 1;
        if (low && bits > 0) {
            return 0;
        }
    }
    return 1;
}
