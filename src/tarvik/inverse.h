// How the inverse transform turns its real values into grey levels: the option "Inverse
// result" of the Options dialog, used by Transform IFFT and by every preview of an inverse.
//
// A value q is the real part of the inverse divided by w^4 (the grey level the sample stands
// for), rounded as the inverse path rounds it (halves up). Then:
//   Wrap     the low 8 bits of the rounded value (-1 becomes 255, 256 becomes 0): the program's
//            original behaviour and the default;
//   Clamp    the rounded value limited to 0 .. 255;
//   Stretch  the smallest value of the whole result becomes 0 and the largest 255, linearly in
//            between (a result whose values are all equal is clamped instead);
//   MidGrey  the rounded value plus 128, limited to 0 .. 255 (zero shows as mid-grey).
// Wrap and Clamp give values already in 0 .. 255 unchanged, so FFT followed by IFFT gives the
// picture back in both.
#pragma once

#include "tarvik/spectrum.h"

namespace tarvik {

enum InverseResult : short {
    kInverseWrap = 0,
    kInverseClamp = 1,
    kInverseStretch = 2,
    kInverseMidGrey = 3,
};
constexpr int kInverseResultCount = 4;

// The option, kInverseWrap when the program starts.
extern short nInverseResult;

// What Stretch needs to know of the whole result: its smallest and largest value q.
struct InverseMapping {
    short mode = kInverseWrap;
    double lo = 0.0;
    double hi = 0.0;
};

// The grey level of value q (already divided by w^4) under mapping m.
BYTE GreyFromValue(double q, const InverseMapping& m);

// The grey levels of an array of n values q (for a preview that computes its own values). For
// Stretch the range is taken from the values themselves.
void GreysFromValues(const float* q, long n, short mode, BYTE* out);

// The inverse path's conversion under mode (see ConvertComplexToBMPRows, which is kInverseWrap):
// for Stretch a first pass finds the range. Rows reported 0..100 over both passes. Returns
// false when cancelled.
bool ConvertComplexToBMPRowsAs(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                               bool centred, short mode, Progress& progress);

}  // namespace tarvik
