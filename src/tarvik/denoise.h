// Periodic noise: finding the isolated peaks of a spectrum, and removing the sinusoids behind
// them from a picture. Plain functions over arrays, like spectrum.h, with the same sample order
// (display position (x, y) at SampleIndex(x, y, w, h)) and the same Progress.
//
// Frequencies. A spectrum made by the transform holds at display position (u, v) the frequency
// (u - u0, v - v0) cycles per picture, wrapped into -w/2 .. w/2 - 1, where (u0, v0) is (0, 0)
// for an uncentred spectrum and (w/2, h/2) for a centred one. The spectrum of a real picture
// is point-symmetric: the sample at (u, v) is the conjugate of its twin's, and both conventions
// put the twin at ((w - u) mod w, (h - v) mod h).
//
// The detection rule, the one the help states. A sample is a noise peak when
//   1. it lies farther than NoiseCoreRadius(w) samples from the zero frequency;
//   2. its amplitude is the largest of its 3 x 3 neighbours (the spectrum wraps around);
//   3. its amplitude is at least kIsolationFactor times every amplitude on the square rings
//      kIsolationInner to kIsolationOuter samples away (so lines, such as the streaks of
//      straight edges, are never taken: their neighbours along the line are as bright);
//   4. its amplitude is at least kPeakFactor times the median amplitude of the
//      (2 kMedianHalfSize + 1)^2 samples around it;
//   5. it stands for a sinusoid of at least kMinPeakAmplitude grey levels (a sinusoid of
//      amplitude a that falls on a sample gives that sample the amplitude a w^3 / 2).
// Every peak found that way is then searched for harmonics: at 2, 3 ... kMaxHarmonic times its
// frequency (fitted to a fraction of a sample, see FitNoise, and aliased into the spectrum),
// the brightest of the four samples around that frequency is a harmonic peak too if it is the
// largest of its 3 x 3 neighbours, at least kHarmonicFactor times its neighbourhood's median,
// and at least kHarmonicFloor times the peak's amplitude.
#pragma once

#include "tarvik/spectrum.h"

namespace tarvik {

// The detection's numbers (amplitude ratios).
constexpr double kPeakFactor = 10.0;
constexpr double kIsolationFactor = 2.0;
constexpr int kIsolationInner = 2;
constexpr int kIsolationOuter = 3;
constexpr int kMedianHalfSize = 7;
constexpr double kMinPeakAmplitude = 0.25;
constexpr double kHarmonicFactor = 4.0;
constexpr double kHarmonicFloor = 0.005;
constexpr int kMaxHarmonic = 31;
// Harmonics closer than this (in samples) to a peak already found are that peak.
constexpr int kSamePeakDistance = 2;
// At most this many peaks (twin pairs) are kept, the strongest first.
constexpr int kMaxNoisePeaks = 64;
// The smallest picture side searched; smaller spectra have no room for a neighbourhood.
constexpr int kMinNoiseSide = 16;
// The radius kept free around the zero frequency: the larger of kMinCoreRadius and
// w / kCoreDivisor samples.
constexpr int kMinCoreRadius = 4;
constexpr int kCoreDivisor = 32;
int NoiseCoreRadius(int w);

// The twin of display position (x, y) of a w x h spectrum.
inline int TwinX(int x, int w) {
    return (w - x) % w;
}
inline int TwinY(int y, int h) {
    return (h - y) % h;
}

struct NoisePeak {
    int x, y;       // display position of the peak sample
    double fx, fy;  // its frequency in cycles per picture, refined to a fraction of a sample
    double power;   // re^2 + im^2 of the peak sample
    int harmonic;   // 1 for a peak found by itself, n for the n-th harmonic of peak `parent`
    int parent;
};

// One peak of each twin pair (the other is at its twin), strongest first, then the harmonics.
struct NoisePeaks {
    int count = 0;
    NoisePeak peak[kMaxNoisePeaks];
};

// Searches the spectrum (w x h samples, w = h a power of two, centred or not) by the rule
// above; a peak whose sinusoid, fitted with all the others (FitNoise), comes out below
// kMinPeakAmplitude is dropped. power is scratch of w * h floats. Rows are reported 0..100.
// Returns false when cancelled; *peaks then holds nothing. If model is given it receives the
// fitted sinusoids, one per peak.
struct NoiseModel;
bool FindNoisePeaks(const prcomplex* spectrum, int w, int h, bool centred, float* power,
                    NoisePeaks* peaks, Progress& progress, NoiseModel* model = nullptr);

// One real sinusoid: 2 Re(c e^(2 pi i (fx x + fy y) / w)) in grey levels, with (x, y) display
// positions of the picture.
struct NoiseComponent {
    double fx, fy;
    double re, im;  // c
};
struct NoiseModel {
    int count = 0;
    NoiseComponent component[kMaxNoisePeaks];
};

// Fits one sinusoid to each peak: frequency, amplitude and phase by least squares on the
// samples around the peak, all peaks at once (each sees the others' spectra subtracted).
// spectrum is the transform of the picture (w times its DFT, as Transform2D makes it), centred
// or not. Harmonics keep n times their fundamental's frequency.
void FitNoise(const prcomplex* spectrum, int w, bool centred, const NoisePeaks& peaks,
              NoiseModel* model);

// The value of the model at (x, y).
double NoiseValue(const NoiseModel& model, int w, int x, int y);

// Scratch of SubtractNoise: one row of w complex doubles per sinusoid and a row of sums.
constexpr long NoiseTableBytes(int w) {
    return (long(kMaxNoisePeaks) * 2 + 1) * w * long(sizeof(double));
}
// out = in - model, rounded (halves up) and clamped to 0..255, both w x h pixel rows of stride
// bytes (bottom-up). table: NoiseTableBytes(w) bytes of scratch. Rows reported 0..100; false
// when cancelled.
bool SubtractNoise(const BYTE* in, BYTE* out, DWORD stride, int w, int h, const NoiseModel& model,
                   double* table, Progress& progress);

// The whole removal on a w x h picture (w = h, a power of two): transform (into work, w * h
// samples, with the scratch rows a and b of w samples), find, fit, subtract into out. power:
// w * h floats; table: NoiseTableBytes(w) bytes. *model receives what was removed.
enum class RemoveResult { Removed, NothingFound, Cancelled, KernelFailed };
struct RemoveScratch {
    prcomplex* work;
    prcomplex* a;
    prcomplex* b;
    float* power;
    double* table;
};
RemoveResult RemovePeriodicNoise(const BYTE* in, BYTE* out, DWORD stride, int w, int h,
                                 const RemoveScratch& scratch, NoiseModel* model,
                                 Progress& progress);

// The box of a rubber mark of size `size` at picture position (x, y), as the rubber paints it:
// x - size/2 .. x + size/2 (left and top raised to 0), or the one pixel for sizes up to 1.
struct MarkRect {
    long left, top, right, bottom;
};
inline MarkRect MarkBox(long x, long y, int size) {
    if (size <= 1) {
        return MarkRect{x, y, x + 1, y + 1};
    }
    const int h = size / 2;
    return MarkRect{x - h < 0 ? 0 : x - h, y - h < 0 ? 0 : y - h, x + h, y + h};
}

// Mirror marks: for every pixel of the box [left, right) x [top, bottom), cut to the picture,
// that isMarked reports, paint(twin) is called with its twin position.
template <class IsMarked, class Paint>
void MirrorMarkPixels(int left, int top, int right, int bottom, int w, int h, IsMarked&& isMarked,
                      Paint&& paint) {
    for (int y = top < 0 ? 0 : top; y < bottom && y < h; ++y) {
        for (int x = left < 0 ? 0 : left; x < right && x < w; ++x) {
            if (isMarked(x, y)) {
                paint(TwinX(x, w), TwinY(y, h));
            }
        }
    }
}

// Hands on the steps of a longer operation: the percentages of each step are mapped into
// [from, to] of the whole.
class PartProgress : public Progress {
  public:
    PartProgress(Progress& whole, long from, long to) : whole_(whole), from_(from), to_(to) {}
    void SetText(const char* text) override { whole_.SetText(text); }
    bool Step(long percent) override { return whole_.Step(Whole(percent)); }
    void Show(long percent) override { whole_.Show(Whole(percent)); }

  private:
    long Whole(long percent) const { return from_ + (to_ - from_) * percent / 100; }

    Progress& whole_;
    long from_, to_;
};

}  // namespace tarvik
