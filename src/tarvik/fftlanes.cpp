#include "tarvik/fftlanes.h"

#include "tarvik/simd.h"

namespace tarvik {

namespace {

using SweepFunction = void (*)(LaneView in, LaneView out, int n, int c0, int passes, int lanes,
                               unsigned flags, const double* twr, const double* twi);

// The sweep for a tile and how many passes it holds in registers at a time: the elements of a
// group and their next values must fit in the vector registers (16 of AVX2, 32 of AVX-512). A
// tile of four lanes fills a 256-bit vector, which leaves the processor more ports free than
// half a 512-bit one.
struct Kernel {
    SweepFunction sweep = nullptr;
    int mostPasses = 1;
};

Kernel KernelFor(int lanes) {
    const SimdLevel level = ActiveSimdLevel();
    if (level == SimdLevel::Avx512 && lanes % 8 == 0) {
        return {avx512::LanesSweep, 4};
    }
    if (level >= SimdLevel::Avx2) {
        return {avx2::LanesSweep, 3};
    }
    return {};
}

int Log2(int n) {
    int log = 0;
    while ((1 << log) < n) {
        ++log;
    }
    return log;
}

int Sweeps(int log, const Kernel& kernel) {
    return (log + kernel.mostPasses - 1) / kernel.mostPasses;
}

}  // namespace

bool LanesAvailable() {
    return KernelFor(kMinLanes).sweep != nullptr;
}

std::size_t LanesScratch(int n, int lanes) {
    const int sweeps = Sweeps(Log2(n), KernelFor(lanes));
    return std::size_t(sweeps >= 3 ? 2 : sweeps == 2 ? 1 : 0) * std::size_t(n) * lanes;
}

// The passes are shared out as evenly as the sweeps allow. The first sweep reads in, the last
// writes out, the ones between go from one scratch array to the other.
void TransformLanes(const FftPlan& plan, LaneView in, LaneView out, int lanes, prcomplex* scratch,
                    bool scale) {
    const Kernel kernel = KernelFor(lanes);
    const int n = plan.Length();
    const int log = Log2(n);
    const int sweeps = Sweeps(log, kernel);
    LaneView from = in;
    int c0 = 1;
    int done = 0;
    for (int i = 0; i < sweeps; ++i) {
        const int passes = (log - done) / (sweeps - i);
        const LaneView to =
            i + 1 == sweeps ? out : LaneView{scratch + (i % 2) * long(n) * lanes, lanes};
        const bool last = i + 1 == sweeps;
        const unsigned flags = (i == 0 ? kSweepFromLines : 0) | (last ? kSweepToLines : 0) |
                               (scale && last ? kSweepScale : 0);
        kernel.sweep(from, to, n, c0, passes, lanes, flags, plan.Real(), plan.Imag());
        from = to;
        c0 <<= passes;
        done += passes;
    }
}

}  // namespace tarvik
