#include "tarvik/fftlanes.h"

#include "tarvik/simd.h"

namespace tarvik {

namespace {

using SweepFunction = void (*)(const prcomplex* in, long inStride, prcomplex* out, long outStride,
                               int n, int c0, int passes, int lanes, const double* twr,
                               const double* twi);

SweepFunction ActiveSweep() {
    switch (ActiveSimdLevel()) {
        case SimdLevel::Avx512:
            return avx512::LanesSweep;
        case SimdLevel::Avx2:
            return avx2::LanesSweep;
        default:
            return nullptr;
    }
}

// Passes held in registers at a time: the elements of a group and their next values must fit
// in the vector registers (16 of AVX2, 32 of AVX-512).
int MostPassesPerSweep() {
    return ActiveSimdLevel() == SimdLevel::Avx512 ? 4 : 3;
}

int Log2(int n) {
    int log = 0;
    while ((1 << log) < n) {
        ++log;
    }
    return log;
}

int Sweeps(int log) {
    const int most = MostPassesPerSweep();
    return (log + most - 1) / most;
}

}  // namespace

bool LanesAvailable() {
    return ActiveSweep() != nullptr;
}

std::size_t LanesScratch(int n, int lanes) {
    const int sweeps = Sweeps(Log2(n));
    return std::size_t(sweeps >= 3 ? 2 : sweeps == 2 ? 1 : 0) * std::size_t(n) * lanes;
}

// The passes are shared out as evenly as the sweeps allow. The first sweep reads in, the last
// writes out, the ones between go from one scratch array to the other.
void TransformLanes(const FftPlan& plan, LaneView in, LaneView out, int lanes, prcomplex* scratch) {
    const SweepFunction sweep = ActiveSweep();
    const int n = plan.Length();
    const int log = Log2(n);
    const int sweeps = Sweeps(log);
    LaneView from = in;
    int c0 = 1;
    int done = 0;
    for (int i = 0; i < sweeps; ++i) {
        const int passes = (log - done) / (sweeps - i);
        const LaneView to =
            i + 1 == sweeps ? out : LaneView{scratch + (i % 2) * long(n) * lanes, lanes};
        sweep(from.base, from.stride, to.base, to.stride, n, c0, passes, lanes, plan.Real(),
              plan.Imag());
        from = to;
        c0 <<= passes;
        done += passes;
    }
}

}  // namespace tarvik
