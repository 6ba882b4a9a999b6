// Several lines transformed side by side. A lane view holds element k of `lanes` lines next to
// each other, so that one vector holds the same element of several lines and every butterfly of
// a pass takes one twiddle for all of them: no sample changes places inside a vector, and each
// lane is computed by exactly the operations of the plain kernel.
//
// The passes run a few at a time, in sweeps through memory: the passes of spans c0 .. c0 2^(p-1)
// combine only the 2^p elements of a group, which are held in registers while they go through
// those passes, with the same butterflies, twiddles and roundings as the plain kernel's passes
// over the whole line.
#pragma once

#include <cstddef>

#include "tarvik/fastfft.h"
#include "tarvik/miscfunc.h"
#include "tarvik/simd.h"

namespace tarvik {

// The lane counts TransformLanes takes: kMinLanes, twice that or kMaxLanes.
constexpr int kMinLanes = 4;
constexpr int kMaxLanes = 16;

// Whether the active vector level has a lanes kernel.
bool LanesAvailable();

// Samples of scratch TransformLanes needs for length n and the given lanes.
std::size_t LanesScratch(int n, int lanes);

// Transforms the `lanes` lines of in (each of plan.Length() elements) exactly as fft does each
// line on its own, and writes the results to out, which may be in; with scale each result is
// multiplied by the length n, float(double(z) * n), as the row pass of the two-dimensional
// transform does. Needs LanesAvailable().
void TransformLanes(const FftPlan& plan, LaneView in, LaneView out, int lanes, prcomplex* scratch,
                    bool scale = false);

}  // namespace tarvik
