// The vector kernels of the amplitude image: the range search and the grey values with the
// expensive logarithm only where a cheap one cannot decide. Each gives exactly what the plain
// loops of spectrum.cpp give, bit for bit (see simd.h for the level the program runs).
#pragma once

#include "system/core/wintypes.h"
#include "tarvik/miscfunc.h"

namespace tarvik::avx2 {

// The range search by its cheap key: the power re^2 + im^2 in double, formed as LogAmplitude
// forms it. Its amplitude does not fall when the power rises (square root, + 1 and the float
// rounding are monotone; the logarithm nearly so, see spectrum_fast.cpp). For each pair of
// samples x, x + 1 (x even, x + 1 < count) the plain search takes the pair's larger amplitude
// into the maximum unless the odd sample is NaN (then the even one goes nowhere), and its
// smaller one into the minimum unless the even sample is NaN; this lowers *minPower and raises
// *maxPower by the powers of the same samples. A power is NaN exactly when its amplitude is.
void PowerBoundsRow(const prcomplex* in, int count, double* minPower, double* maxPower);

// out[x] = GreyOfAmplitude(LogAmplitude(in[x]), fMin, s) for x < count. Returns how many
// samples took the plain route.
int GreyRow(const prcomplex* in, BYTE* out, int count, float fMin, float s);

// The cheap logarithm GreyRow starts from: log10 x for finite x >= 1 (count a multiple of 4),
// within kRoughLogBound of the true value (absolute error).
void RoughLog10Row(const double* x, double* y, int count);
constexpr double kRoughLogBound = 0x1p-26;

// rows::ToComplex with the table whose entry g is (g, 0): out[x] = (g, 0) for the grey value g
// of in[x], the real part negated where x + y is odd when centred.
void GreyToComplexRow(const BYTE* in, prcomplex* out, int w, int y, bool centred);

}  // namespace tarvik::avx2

namespace tarvik::avx512 {

// avx2::PowerBoundsRow sixteen samples at a time.
void PowerBoundsRow(const prcomplex* in, int count, double* minPower, double* maxPower);

// avx2::GreyRow eight samples at a time, without a square root or a division.
int GreyRow(const prcomplex* in, BYTE* out, int count, float fMin, float s);

// The cheap amplitude avx512::GreyRow starts from: log10(sqrt(power) + 1) for finite
// power >= 0 (count a multiple of 8), within kRoughAmplitudeBound of the true value (absolute
// error).
void RoughAmplitudeRow(const double* power, double* y, int count);
constexpr double kRoughAmplitudeBound = 0x1p-25;

// rows::ToGrey sixteen samples at a time.
void InverseGreyRow(const prcomplex* in, BYTE* out, int w, int y, bool centred, float divisor);

}  // namespace tarvik::avx512
