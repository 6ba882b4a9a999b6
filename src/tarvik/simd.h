// The vector kernels of the spectrum path, and which of them the processor runs.
//
// Every kernel here computes, lane by lane, exactly the operations of the plain code it stands
// for, in the same order and with the same roundings: products of floats formed in double,
// sums rounded once, no fused multiply-add. The AVX2 kernels are chosen at run time when the
// processor has AVX2; otherwise the plain code runs.
#pragma once

#include "tarvik/miscfunc.h"

namespace tarvik {

enum class SimdLevel { Plain, Avx2 };

// The best level the processor offers.
SimdLevel BestSimdLevel();
// The level the kernels use: the best one unless SetSimdLevel chose a lower one.
SimdLevel ActiveSimdLevel();
// For tests and benchmarks: a level the processor lacks falls back to Plain.
void SetSimdLevel(SimdLevel level);

namespace avx2 {

// One radix-2 pass of span c over n samples (see fft.cpp), reading src and writing dst. twr
// and twi hold the pass twiddles as doubles, each twice: entries 2 (c + e) and 2 (c + e) + 1
// are the real (twr) or imaginary (twi) part of table entry e * (n / c).
void FftPass(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
             const double* twi);

// The passes of spans c and 2c (c >= 4, 4c <= n) in one sweep from src to dst.
void FftPassPair(const prcomplex* src, prcomplex* dst, int c, int n, const double* twr,
                 const double* twi);

// out[x] = LogAmplitude(in[x]) for x < count.
void LogAmplitudeRow(const prcomplex* in, float* out, int count);

// The approximation of log10 the row above starts from, for finite x >= 1 (count a multiple
// of 4); its relative error must stay far inside the margin the row allows it (kLogSafety).
void Log10AtLeastOneRow(const double* x, double* y, int count);
constexpr double kLogSafety = 0x1p-40;

}  // namespace avx2

}  // namespace tarvik
