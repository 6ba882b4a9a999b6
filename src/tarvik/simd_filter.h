// The vector kernels of the filters (see simd.h for the level the program runs). Each gives
// exactly what the plain functions of spectrum.h give, bit for bit.
#pragma once

namespace tarvik::avx2 {

// f[i] = ButterworthFactor(kind, CentreDistance(x0 + i, y, w, h), r) for i < count, for the
// Butterworth kinds.
void ButterworthRow(int kind, float r, int x0, int count, int y, int w, int h, float* f);

}  // namespace tarvik::avx2
