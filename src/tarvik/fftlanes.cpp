#include "tarvik/fftlanes.h"

#include "tarvik/simd.h"

namespace tarvik {

namespace {

using SweepFunction = void (*)(LaneView in, LaneView out, int n, int c0, int passes, int lanes,
                               unsigned flags, const double* twiddles);
using FromRowsFunction = void (*)(LaneView in, prcomplex* out, int n, int lanes);
using ToRowsFunction = void (*)(const prcomplex* in, LaneView out, int n, int lanes, bool scale);

// The sweep for a tile and how many passes it holds in registers at a time: the elements of a
// group and their next values must fit in the vector registers (16 of AVX2, 32 of AVX-512). A
// tile of four lanes fills a 256-bit vector, which leaves the processor more ports free than
// half a 512-bit one.
// Rows are transposed in and out by blocks of vectorLanes samples.
struct Kernel {
    SweepFunction sweep = nullptr;
    int mostPasses = 1;
    FromRowsFunction fromRows = nullptr;
    ToRowsFunction toRows = nullptr;
    int vectorLanes = 1;
};

Kernel KernelFor(int lanes) {
    const SimdLevel level = ActiveSimdLevel();
    if (level == SimdLevel::Avx512 && lanes % 8 == 0) {
        return {avx512::LanesSweep, 4, avx512::LanesFromRows, avx512::LanesToRows, 8};
    }
    if (level >= SimdLevel::Avx2) {
        return {avx2::LanesSweep, 3, avx2::LanesFromRows, avx2::LanesToRows, 4};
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
    return 2 * std::size_t(n) * lanes;
}

// The passes are shared out as evenly as the sweeps allow. The first sweep reads in, the last
// writes out, the ones between go from one scratch array to the other. Lines that lie as rows
// are first copied into a scratch array and the last sweep's results copied back to them, so
// that the picture is read and written front to back.
void TransformLanes(const FftPlan& plan, LaneView in, LaneView out, int lanes, prcomplex* scratch,
                    bool scale) {
    const Kernel kernel = KernelFor(lanes);
    const int n = plan.Length();
    const int log = Log2(n);
    const int sweeps = Sweeps(log, kernel);
    auto asRows = [&](const LaneView& v) { return v.stride == 1 && n >= kernel.vectorLanes; };
    int next = 0;
    auto nextScratch = [&] {
        prcomplex* p = scratch + next * long(n) * lanes;
        next ^= 1;
        return LaneView{p, lanes};
    };
    LaneView from = in;
    bool fromLines = true;
    if (asRows(in)) {
        from = nextScratch();
        kernel.fromRows(in, from.base, n, lanes);
        fromLines = false;
    }
    const bool toRows = asRows(out);
    int c0 = 1;
    int done = 0;
    for (int i = 0; i < sweeps; ++i) {
        const int passes = (log - done) / (sweeps - i);
        const bool toLines = i + 1 == sweeps && !toRows;
        const LaneView to = toLines ? out : nextScratch();
        const unsigned flags = (fromLines ? kSweepFromLines : 0) | (toLines ? kSweepToLines : 0) |
                               (scale && toLines ? kSweepScale : 0);
        kernel.sweep(from, to, n, c0, passes, lanes, flags, plan.GroupTwiddles(c0));
        from = to;
        fromLines = false;
        c0 <<= passes;
        done += passes;
    }
    if (toRows) {
        kernel.toRows(from.base, out, n, lanes, scale);
    }
}

}  // namespace tarvik
