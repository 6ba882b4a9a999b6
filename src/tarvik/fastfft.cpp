#include "tarvik/fastfft.h"

#include <cstdlib>
#include <utility>

#include "tarvik/fft.h"
#include "tarvik/simd.h"

namespace tarvik {

namespace {

constexpr std::size_t kVectorAlignment = 64;

SimdLevel g_level = BestSimdLevel();

// One butterfly as the plain kernel computes it, with the twiddle's parts as doubles.
inline void Butterfly(prcomplex a, prcomplex s, double wr, double wi, prcomplex& dst0,
                      prcomplex& dst1) {
    const float tr = static_cast<float>(wr * s.real - wi * s.imag);
    const float ti = static_cast<float>(wr * s.imag + wi * s.real);
    dst0 = {static_cast<float>(double(a.real) + tr), static_cast<float>(double(a.imag) + ti)};
    dst1 = {static_cast<float>(double(a.real) - tr), static_cast<float>(double(a.imag) - ti)};
}

void PlainPass(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
               const double* twi) {
    const int h = n / 2;
    for (int m = 0; m < h / c; ++m) {
        const prcomplex* in = src + c * m;
        prcomplex* out = dst + 2 * c * m;
        for (int e = 0; e < c; ++e) {
            Butterfly(in[e], in[e + h], twr[2 * (c + e)], twi[2 * (c + e)], out[e], out[e + c]);
        }
    }
}

double* AllocateDoubles(std::size_t count) {
    void* p = nullptr;
    if (posix_memalign(&p, kVectorAlignment, count * sizeof(double)) != 0) {
        return nullptr;
    }
    return static_cast<double*>(p);
}

}  // namespace

SimdLevel BestSimdLevel() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2")) {
        return SimdLevel::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) {
        return SimdLevel::Avx2;
    }
#endif
    return SimdLevel::Plain;
}

SimdLevel ActiveSimdLevel() {
    return g_level;
}

void SetSimdLevel(SimdLevel level) {
    g_level = level <= BestSimdLevel() ? level : SimdLevel::Plain;
}

std::vector<SimdLevel> AvailableSimdLevels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::Plain, SimdLevel::Avx2, SimdLevel::Avx512}) {
        if (level <= BestSimdLevel()) {
            levels.push_back(level);
        }
    }
    return levels;
}

void FftPlan::FreeDeleter::operator()(double* p) const {
    std::free(p);
}

const FftPlan* FftPlan::For(int n) {
    static FftPlan plan;
    if (n < 1 || sincos(n) <= 0) {
        return nullptr;
    }
    if (plan.n_ != n && !plan.Build(n)) {
        return nullptr;
    }
    return &plan;
}

// Entries 2 (c + e) and 2 (c + e) + 1 of each array hold table entry e * (n / c), for every
// span c = 1, 2, 4, ... n / 2 and e < c: n - 1 twiddles, each twice.
bool FftPlan::Build(int n) {
    n_ = 0;
    twr_.reset(AllocateDoubles(2 * std::size_t(n)));
    twi_.reset(AllocateDoubles(2 * std::size_t(n)));
    group_.reset(AllocateDoubles(2 * std::size_t(kGroupTwiddles) * std::size_t(n)));
    if (!twr_ || !twi_ || !group_) {
        twr_.reset();
        twi_.reset();
        group_.reset();
        return false;
    }
    double* twr = twr_.get();
    double* twi = twi_.get();
    twr[0] = twr[1] = twi[0] = twi[1] = 0.0;
    for (int c = 1; c < n; c *= 2) {
        const int b = n / c;
        for (int e = 0; e < c; ++e) {
            const prcomplex w = sincos_tab[long(e) * b];
            twr[2 * (c + e)] = twr[2 * (c + e) + 1] = w.real;
            twi[2 * (c + e)] = twi[2 * (c + e) + 1] = w.imag;
        }
    }
    // The group tables of every span c0 lie one after another: c0 - 1 groups before span c0's.
    for (long c0 = 1; c0 < n; c0 *= 2) {
        double* table = group_.get() + 2L * kGroupTwiddles * (c0 - 1);
        for (long e0 = 0; e0 < c0; ++e0) {
            double* g = table + 2L * kGroupTwiddles * e0;
            g[0] = g[1] = 0.0;
            for (long c = 1; c < kGroupTwiddles; c *= 2) {
                for (long e = 0; e < c; ++e) {
                    const long span = c0 * c;
                    const prcomplex w =
                        span < n ? sincos_tab[(e0 + c0 * e) * (n / span)] : prcomplex{0, 0};
                    g[2 * (c + e)] = w.real;
                    g[2 * (c + e) + 1] = w.imag;
                }
            }
        }
    }
    n_ = n;
    return true;
}

// The vector code sweeps through memory once for two passes where it can. The result must end
// in the array the plain kernel names, so the number of sweeps keeps the parity of the number
// of passes: the pairs are taken from span 4 on, an even number of them.
int FftPlan::Run(prcomplex* x, prcomplex* y) const {
    const bool vector = g_level >= SimdLevel::Avx2;
    int passes = 0;
    for (int c = 1; c < n_; c *= 2) {
        ++passes;
    }
    const int pairs = passes >= 4 ? ((passes - 2) / 2) & ~1 : 0;
    prcomplex* src = x;
    prcomplex* dst = y;
    int result = 1;
    int paired = 0;
    for (int c = 1; c < n_; c *= 2) {
        if (!vector) {
            PlainPass(src, dst, c, n_, twr_.get(), twi_.get());
        } else if (c >= 4 && paired < pairs) {
            avx2::FftPassPair(src, dst, c, n_, twr_.get(), twi_.get());
            ++paired;
            c *= 2;
        } else {
            avx2::FftPass(src, dst, c, n_, twr_.get(), twi_.get());
        }
        std::swap(src, dst);
        result = 3 - result;
    }
    return result;
}

int FastFft(prcomplex* x, prcomplex* y, int n) {
    const FftPlan* plan = FftPlan::For(n);
    return plan != nullptr ? plan->Run(x, y) : 0;
}

}  // namespace tarvik
