// The computations behind the spectrum windows, as plain functions over arrays.
//
// A complex picture is w x h prcomplex samples, stored bottom-up like the pixel rows: the
// sample shown at (x, y) (y = 0 the top row) has the index (h - 1 - y) * w + x. A bitmap
// picture's rows are `stride` bytes, also bottom-up. The window methods lock their blocks once
// and call these; each long loop reports through a Progress once per row or column and stops
// before the next one when the user has cancelled.
//
// Arithmetic: samples are IEEE single floats; intermediate values are formed in double and
// rounded to float whenever a value is stored (see miscfunc.h).
//
// Each loop comes twice. The functions in namespace tarvik are the ones the program runs: they
// spread rows and columns over threads (parallel.h) and use vector kernels (simd.h). The
// functions of the same names in tarvik::reference are the plain loops they must equal bit for
// bit, kept as the reference the tests compare them with. Both report the same percentages in
// the same order and leave the same data behind when cancelled.
#pragma once

#include <cstdint>
#include <functional>

#include "system/core/wintypes.h"
#include "tarvik/miscfunc.h"

namespace tarvik {

// What a long loop reports to (the progress dialog, or nothing in tests).
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void SetText(const char* text) = 0;
    // Shows the percentage and polls Cancel: false means "stop before this row".
    virtual bool Step(long percent) = 0;
    // Shows the percentage of the step to come, without polling Cancel, while earlier rows are
    // still being worked on. That step follows with the same percentage.
    virtual void Show(long) {}
};

// Percentage of index i of a loop whose last index is last, in a run of `passes` equal passes of
// which this is pass number `pass` (0-based): i * 100 / (passes * last) + pass * 100 / passes, in
// 32-bit integer arithmetic. A loop with a single index (last = 0) reports the end of its pass.
long PassPercent(long i, long last, int pass = 0, int passes = 1);

// Sample index of display position (x, y).
inline long SampleIndex(int x, int y, int w, int h) {
    return long(h - 1 - y) * w + x;
}

// Grey values into samples: sample (x, y) = table[grey], its real part negated where x + y is odd
// when centred. Returns false when cancelled.
bool ConvertBMPToComplexRows(const BYTE* pixels, DWORD stride, const prcomplex* table,
                             prcomplex* samples, int w, int h, bool centred, Progress& progress);

enum class TransformResult { Done, Cancelled, KernelFailed };
// The text the transform sends between its two passes.
constexpr char kTransformingColumnsText[] = "Transforming columns..";
// The two-dimensional transform in place of a square picture (w = h): every stored row
// (transformed and multiplied by w), then every column. a and b are scratch arrays of w
// samples. Sends "Transforming columns.." between the passes (the caller sends the first text).
TransformResult Transform2D(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                            Progress& progress);

// Negates every imaginary part. Returns false when cancelled.
bool ConjugateRows(prcomplex* samples, int w, int h, Progress& progress);

// One grey value of the inverse path: the real part divided by w^4, rounded half up, wrapped to
// 8 bits (no clamping).
BYTE GreyFromInverse(float v, float divisor);
// The grey values of an inverse transform into the pixel rows. Returns false when cancelled.
bool ConvertComplexToBMPRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                             bool centred, Progress& progress);

// re^2 + im^2 in double (each product exact, the sum rounded once).
inline double PowerOf(const prcomplex& z) {
    return double(z.real) * z.real + double(z.imag) * z.imag;
}
// log10(sqrt(power) + 1) as a float: the square root and the sum rounded to double, the
// logarithm to float.
float AmplitudeOfPower(double power);
// log10(|z| + 1) as a float: AmplitudeOfPower(PowerOf(z)).
float LogAmplitude(const prcomplex& z);
// The grey value of log amplitude a on the scale s from fMin: (a - fMin) s truncated toward
// zero, its low 8 bits; 0 when the product is beyond 32 bits (or NaN), as a 32-bit conversion of
// the processor gives.
inline BYTE GreyOfAmplitude(float a, float fMin, float s) {
    constexpr double kInt32Below = -2147483649.0;  // the open range of doubles whose
    constexpr double kInt32Above = 2147483648.0;   // truncation fits 32 bits
    const double grey = (double(a) - fMin) * s;
    if (!(grey > kInt32Below && grey < kInt32Above)) {
        return 0;
    }
    return static_cast<BYTE>(static_cast<std::uint32_t>(static_cast<std::int32_t>(grey)) & 0xFF);
}
// Searches the smallest and largest log amplitude (rows reported 0..50). false when cancelled.
bool FindAmplitudeRange(const prcomplex* samples, int w, int h, float* fMin, float* fMax,
                        Progress& progress);
// The factor that spreads [fMin, fMax] over 0..255, as a float; 0 when the range is empty, which
// leaves a uniform black image.
float AmplitudeScale(float fMin, float fMax);
// Plots the grey image of the amplitudes; rows reported 50..100 after a range search, else 0..100.
bool PlotAmplitudeRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                       float fMin, float fMax, bool afterSearch, Progress& progress);

// Filters. kind is the filter command number (400..406).
enum FilterKind {
    kLowpass = 400,
    kHighpass = 401,
    kBandpass = 402,
    kBandstop = 403,
    kButterworthLow = 404,
    kButterworthHigh = 405,
    kFreehand = 406,
};
// Distance of sample (x, y) from the centre point ((w - 1) / 2, (h - 1) / 2), as a float.
float CentreDistance(int x, int y, int w, int h);
// Whether an ideal kind removes a sample at distance d.
bool IdealRemoves(int kind, float d, int r1, int r2);
// The factor of a Butterworth kind at distance d (r = nRadius1 as a float).
float ButterworthFactor(int kind, float d, float r);
// Runs a filter over the samples. isMarked(x, y) tells the freehand kind which samples the user
// painted; removed(x, y) is called for every removed sample after it has been zeroed in samples
// and its grey value set to 0 in pixels. Returns false when cancelled.
//
// markedRows(y0, rows, marks), when given, tells the same as isMarked for display rows y0 ..
// y0 + rows - 1 at once: marks holds rows of w bytes, non-zero where isMarked would say true.
// The loops the program runs use it for the freehand kind, on the calling thread (the plain
// loops always ask isMarked).
struct FilterCallbacks {
    std::function<bool(int x, int y)> isMarked;
    std::function<void(int x, int y)> removed;
    std::function<void(int y0, int rows, BYTE* marks)> markedRows;
};
bool FilterRows(int kind, int r1, int r2, prcomplex* samples, BYTE* pixels, DWORD stride, int w,
                int h, const FilterCallbacks& callbacks, Progress& progress);

// One row of the plain loops, shared by them and the threaded loops. y is the display row.
namespace rows {
void ToComplex(const BYTE* in, const prcomplex* table, prcomplex* out, int w, int y, bool centred);
void Conjugate(prcomplex* row, int w);
void ToGrey(const prcomplex* in, BYTE* out, int w, int y, bool centred, float divisor);
}  // namespace rows

// The plain loops, one sample at a time: the reference of the functions above.
namespace reference {
bool ConvertBMPToComplexRows(const BYTE* pixels, DWORD stride, const prcomplex* table,
                             prcomplex* samples, int w, int h, bool centred, Progress& progress);
TransformResult Transform2D(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                            Progress& progress);
bool ConjugateRows(prcomplex* samples, int w, int h, Progress& progress);
bool ConvertComplexToBMPRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                             bool centred, Progress& progress);
bool FindAmplitudeRange(const prcomplex* samples, int w, int h, float* fMin, float* fMax,
                        Progress& progress);
bool PlotAmplitudeRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                       float fMin, float fMax, bool afterSearch, Progress& progress);
bool FilterRows(int kind, int r1, int r2, prcomplex* samples, BYTE* pixels, DWORD stride, int w,
                int h, const FilterCallbacks& callbacks, Progress& progress);
}  // namespace reference

}  // namespace tarvik
