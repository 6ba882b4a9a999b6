// The vector kernels of the spectrum path, and which of them the processor runs.
//
// Every kernel here computes, lane by lane, exactly the operations of the plain code it stands
// for, in the same order and with the same roundings: products of floats formed in double,
// sums rounded once, no fused multiply-add. The AVX2 kernels are chosen at run time when the
// processor has AVX2; otherwise the plain code runs.
#pragma once

#include <vector>

#include "tarvik/miscfunc.h"

namespace tarvik {

// In rising order: a level has everything the levels below it have.
enum class SimdLevel { Plain, Avx2, Avx512 };

// The best level the processor offers.
SimdLevel BestSimdLevel();
// The level the kernels use: the best one unless SetSimdLevel chose a lower one.
SimdLevel ActiveSimdLevel();
// For tests and benchmarks: a level the processor lacks falls back to Plain.
void SetSimdLevel(SimdLevel level);
// Every level this processor runs, Plain first.
std::vector<SimdLevel> AvailableSimdLevels();

// Several lines side by side: element k of lane t is at base[k * stride + t * laneStride].
struct LaneView {
    prcomplex* base;
    long stride;
    long laneStride = 1;
};

// What a sweep over lines side by side reads and writes: the lines themselves (the first sweep
// reads them, the last writes them) or the sweeps' own arrays between, whose vectors hold the
// real parts of their samples before the imaginary parts. With kSweepScale the last sweep
// multiplies every result by n as the row pass does.
constexpr unsigned kSweepFromLines = 1;
constexpr unsigned kSweepToLines = 2;
constexpr unsigned kSweepScale = 4;

namespace avx2 {

// One radix-2 pass of span c over n samples (see fft.cpp), reading src and writing dst. twr
// and twi hold the pass twiddles as doubles, each twice: entries 2 (c + e) and 2 (c + e) + 1
// are the real (twr) or imaginary (twi) part of table entry e * (n / c).
void FftPass(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
             const double* twi);

// The passes of spans c and 2c (c >= 4, 4c <= n) in one sweep from src to dst.
void FftPassPair(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
                 const double* twi);

// The passes of spans c0, 2 c0, ... 2^(passes - 1) c0 (passes 1 to 4) of a transform of length
// n over lines side by side (see fftlanes.h), in one sweep from in to out, with the plan's group
// twiddles of span c0 (FftPlan::GroupTwiddles); lanes a multiple of 4.
void LanesSweep(LaneView in, LaneView out, int n, int c0, int passes, int lanes, unsigned flags,
                const double* twiddles);

// Lines that lie as rows (in.stride 1, n >= 4) copied into the split layout of the sweeps'
// arrays (element k of lane t at out[k * lanes + t]), and back, with scale multiplying every
// sample by n as the last sweep does.
void LanesFromRows(LaneView in, prcomplex* out, int n, int lanes);
void LanesToRows(const prcomplex* in, LaneView out, int n, int lanes, bool scale);

}  // namespace avx2

namespace avx512 {

// avx2::LanesSweep, LanesFromRows and LanesToRows with 512-bit vectors; lanes a multiple of 8
// (and n >= 8 for the rows).
void LanesSweep(LaneView in, LaneView out, int n, int c0, int passes, int lanes, unsigned flags,
                const double* twiddles);
void LanesFromRows(LaneView in, prcomplex* out, int n, int lanes);
void LanesToRows(const prcomplex* in, LaneView out, int n, int lanes, bool scale);

}  // namespace avx512

}  // namespace tarvik
