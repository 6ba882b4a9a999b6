#include "tarvik/denoise.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <mutex>

#include "tarvik/preview.h"

namespace tarvik {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.141592653589793238462643383279502884;

// The fit: a patch of (2 kPatchHalf + 1)^2 samples around each peak, a few sweeps over all
// peaks, a few Gauss-Newton steps per peak and sweep.
constexpr int kPatchHalf = 2;
constexpr int kPatchSize = (2 * kPatchHalf + 1) * (2 * kPatchHalf + 1);
constexpr int kFitSweeps = 4;
constexpr int kNewtonSteps = 6;
// A frequency moves by at most this much in one step, and never farther than kFitReach from
// where the peak was found (else the fit is not trusted and the first estimate stays).
constexpr double kMaxFrequencyStep = 0.25;
constexpr double kFitReach = 1.0;
constexpr double kDerivativeStep = 1e-4;
constexpr double kConverged = 1e-9;
// Spectra of other sinusoids below this (in grey levels) are left out of a patch.
constexpr double kNegligible = 1e-4;

// t wrapped into [-n/2, n/2).
double Wrapped(double t, int n) {
    return t - n * std::floor(t / n + 0.5);
}
int WrappedIndex(long i, int n) {
    const long m = i % n;
    return int(m < 0 ? m + n : m);
}

// The signed frequency of display index u along an axis of n samples whose zero frequency is
// at index u0.
int SignedFrequency(int u, int u0, int n) {
    return ((u - u0 + n / 2) & (n - 1)) - n / 2;
}

int Origin(bool centred, int n) {
    return centred ? n / 2 : 0;
}

// The discrete-time transform of n samples of e^(2 pi i t k / n), k = 0 .. n - 1, at
// frequency 0: sum over k of e^(2 pi i t k / n) = e^(i pi t (n - 1) / n) sin(pi t) / sin(pi t / n).
Complex Dirichlet(double t, int n) {
    t = Wrapped(t, n);
    if (t == 0.0) {
        return Complex(n, 0.0);
    }
    const double g = std::sin(kPi * t) / std::sin(kPi * t / n);
    return std::polar(g, kPi * t * (n - 1) / n);
}

// ---- Detection ----------------------------------------------------------------------------

// The power of the samples in display order, reached with wrap-around (the side is a power of
// two, so wrapping is a mask).
class PowerMap {
  public:
    PowerMap(const float* p, int w) : p_(p), w_(w), mask_(w - 1) {}
    float at(int x, int y) const { return p_[std::size_t(y & mask_) * w_ + (x & mask_)]; }
    // Largest of the 3 x 3 neighbours; ties go to the first in reading order.
    bool IsLocalMaximum(int x, int y) const {
        const float c = at(x, y);
        const float* up = Row(y - 1);
        const float* row = Row(y);
        const float* down = Row(y + 1);
        const int l = (x - 1) & mask_, r = (x + 1) & mask_;
        return up[l] < c && up[x] < c && up[r] < c && row[l] < c && row[r] <= c && down[l] <= c &&
               down[x] <= c && down[r] <= c;
    }
    float RingMaximum(int x, int y, int d) const {
        float m = 0.0f;
        const float* top = Row(y - d);
        const float* bottom = Row(y + d);
        for (int i = -d; i <= d; ++i) {
            const int c = (x + i) & mask_;
            m = std::max({m, top[c], bottom[c], at(x - d, y + i), at(x + d, y + i)});
        }
        return m;
    }
    float Median(int x, int y) const {
        constexpr int side = 2 * kMedianHalfSize + 1;
        std::array<float, side * side> v;
        std::size_t k = 0;
        for (int dy = -kMedianHalfSize; dy <= kMedianHalfSize; ++dy) {
            const float* row = Row(y + dy);
            for (int dx = -kMedianHalfSize; dx <= kMedianHalfSize; ++dx) {
                v[k++] = row[(x + dx) & mask_];
            }
        }
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }

  private:
    const float* Row(int y) const { return p_ + std::size_t(y & mask_) * w_; }
    const float* p_;
    int w_;
    int mask_;
};

bool OutsideCore(double fx, double fy, int w) {
    const double r = NoiseCoreRadius(w);
    return fx * fx + fy * fy > r * r;
}

// The power of the sample on which a sinusoid of kMinPeakAmplitude falls.
double LeastPeakPower(int w) {
    const double a = kMinPeakAmplitude * double(w) * w * w / 2;
    return a * a;
}

bool IsPrimaryPeak(const PowerMap& map, int x, int y, double least) {
    const double p = map.at(x, y);
    if (p < least || !map.IsLocalMaximum(x, y)) {
        return false;
    }
    for (int d = kIsolationInner; d <= kIsolationOuter; ++d) {
        if (p < kIsolationFactor * kIsolationFactor * map.RingMaximum(x, y, d)) {
            return false;
        }
    }
    return p >= kPeakFactor * kPeakFactor * map.Median(x, y);
}

// Distance between two display positions of the spectrum, the shorter way round.
int WrappedDistance(int x1, int y1, int x2, int y2, int w) {
    const int dx = std::abs(int(Wrapped(double(x1 - x2), w)));
    const int dy = std::abs(int(Wrapped(double(y1 - y2), w)));
    return std::max(dx, dy);
}

bool NearAPeak(const NoisePeaks& peaks, int x, int y, int w) {
    for (int k = 0; k < peaks.count; ++k) {
        const NoisePeak& p = peaks.peak[k];
        if (WrappedDistance(x, y, p.x, p.y, w) <= kSamePeakDistance ||
            WrappedDistance(x, y, TwinX(p.x, w), TwinY(p.y, w), w) <= kSamePeakDistance) {
            return true;
        }
    }
    return false;
}

// The fraction of a sample by which the peak lies off its sample along one axis, from the
// amplitudes of the sample and its brighter neighbour: a sinusoid between samples k and k + 1
// at k + d gives amplitudes in the ratio (1 - d) : d.
double Offset(float before, float centre, float after) {
    const double c = std::sqrt(double(centre));
    if (after >= before) {
        const double a = std::sqrt(double(after));
        return c + a > 0 ? a / (c + a) : 0.0;
    }
    const double b = std::sqrt(double(before));
    return c + b > 0 ? -b / (c + b) : 0.0;
}

NoisePeak MakePeak(const PowerMap& map, int x, int y, int x0, int y0, int w) {
    NoisePeak p{};
    p.x = x;
    p.y = y;
    p.power = map.at(x, y);
    p.fx = SignedFrequency(x, x0, w) + Offset(map.at(x - 1, y), map.at(x, y), map.at(x + 1, y));
    p.fy = SignedFrequency(y, y0, w) + Offset(map.at(x, y - 1), map.at(x, y), map.at(x, y + 1));
    p.harmonic = 1;
    p.parent = -1;
    return p;
}

// Of a twin pair, the one first in reading order stands for both.
bool IsFirstOfPair(int x, int y, int w, int h) {
    const int tx = TwinX(x, w), ty = TwinY(y, h);
    return y < ty || (y == ty && x <= tx);
}

void AddHarmonics(const PowerMap& map, int w, int x0, int y0, NoisePeaks* peaks) {
    const int primaries = peaks->count;
    for (int j = 0; j < primaries; ++j) {
        for (int n = 2; n <= kMaxHarmonic && peaks->count < kMaxNoisePeaks; ++n) {
            const double fx = Wrapped(n * peaks->peak[j].fx, w);
            const double fy = Wrapped(n * peaks->peak[j].fy, w);
            if (!OutsideCore(fx, fy, w)) {
                continue;
            }
            // The brightest of the four samples around where the harmonic falls.
            const int cx = int(std::floor(fx)) + x0, cy = int(std::floor(fy)) + y0;
            int bx = WrappedIndex(cx, w), by = WrappedIndex(cy, w);
            for (int dy = 0; dy <= 1; ++dy) {
                for (int dx = 0; dx <= 1; ++dx) {
                    if (map.at(cx + dx, cy + dy) > map.at(bx, by)) {
                        bx = WrappedIndex(cx + dx, w);
                        by = WrappedIndex(cy + dy, w);
                    }
                }
            }
            const double floor =
                std::max(kHarmonicFloor * kHarmonicFloor * peaks->peak[j].power, LeastPeakPower(w));
            if (map.at(bx, by) < floor || !map.IsLocalMaximum(bx, by) ||
                NearAPeak(*peaks, bx, by, w) ||
                map.at(bx, by) < kHarmonicFactor * kHarmonicFactor * map.Median(bx, by)) {
                continue;
            }
            NoisePeak p = MakePeak(map, bx, by, x0, y0, w);
            p.fx = fx;
            p.fy = fy;
            p.harmonic = n;
            p.parent = j;
            peaks->peak[peaks->count++] = p;
        }
    }
}

// The peaks whose fitted sinusoid reaches kMinPeakAmplitude, and their sinusoids; a harmonic
// whose fundamental goes becomes a peak of its own.
NoisePeaks KeepAudible(const NoisePeaks& found, NoiseModel* model) {
    NoisePeaks kept;
    NoiseModel sinusoids;
    int index[kMaxNoisePeaks];
    for (int i = 0; i < found.count; ++i) {
        const NoiseComponent& c = model->component[i];
        index[i] = -1;
        if (2 * std::hypot(c.re, c.im) < kMinPeakAmplitude) {
            continue;
        }
        NoisePeak p = found.peak[i];
        p.parent = p.harmonic > 1 ? index[p.parent] : -1;
        if (p.parent < 0) {
            p.harmonic = 1;
        }
        index[i] = kept.count;
        kept.peak[kept.count++] = p;
        sinusoids.component[sinusoids.count++] = c;
    }
    *model = sinusoids;
    return kept;
}

}  // namespace

int NoiseCoreRadius(int w) {
    return std::max(kMinCoreRadius, w / kCoreDivisor);
}

bool FindNoisePeaks(const prcomplex* spectrum, int w, int h, bool centred, float* power,
                    NoisePeaks* peaks, Progress& progress, NoiseModel* model) {
    assert(w == h && (w & (w - 1)) == 0 &&
           "FindNoisePeaks: the spectrum must be square with a power-of-two side");
    peaks->count = 0;
    if (w < kMinNoiseSide) {
        return progress.Step(100);
    }
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1, 0, 2))) {
            return false;
        }
        const prcomplex* row = spectrum + SampleIndex(0, y, w, h);
        for (int x = 0; x < w; ++x) {
            power[std::size_t(y) * w + x] =
                float(double(row[x].real) * row[x].real + double(row[x].imag) * row[x].imag);
        }
    }
    const PowerMap map(power, w);
    const int x0 = Origin(centred, w), y0 = Origin(centred, h);
    const double least = LeastPeakPower(w);
    // Candidates, strongest kept; the list is sorted only when full or at the end.
    NoisePeaks found;
    auto weakestFirst = [](const NoisePeak& a, const NoisePeak& b) { return a.power > b.power; };
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1, 1, 2))) {
            return false;
        }
        for (int x = 0; x < w; ++x) {
            if (!OutsideCore(SignedFrequency(x, x0, w), SignedFrequency(y, y0, h), w) ||
                !IsPrimaryPeak(map, x, y, least)) {
                continue;
            }
            // Both of a pair pass; the first in reading order stands for them.
            const int px = IsFirstOfPair(x, y, w, h) ? x : TwinX(x, w);
            const int py = IsFirstOfPair(x, y, w, h) ? y : TwinY(y, h);
            if (NearAPeak(found, px, py, w)) {
                continue;
            }
            if (found.count == kMaxNoisePeaks) {
                std::sort(found.peak, found.peak + found.count, weakestFirst);
                if (map.at(px, py) <= found.peak[found.count - 1].power) {
                    continue;
                }
                --found.count;
            }
            found.peak[found.count++] = MakePeak(map, px, py, x0, y0, w);
        }
    }
    std::sort(found.peak, found.peak + found.count, weakestFirst);
    // The harmonics are looked for at multiples of the fitted frequencies.
    NoiseModel fitted;
    FitNoise(spectrum, w, centred, found, &fitted);
    for (int i = 0; i < found.count; ++i) {
        found.peak[i].fx = fitted.component[i].fx;
        found.peak[i].fy = fitted.component[i].fy;
    }
    AddHarmonics(map, w, x0, y0, &found);
    // A peak whose sinusoid, fitted with all the others, comes out fainter than any peak may be
    // stood where the leakage of stronger sinusoids crosses: it goes.
    FitNoise(spectrum, w, centred, found, &fitted);
    *peaks = KeepAudible(found, &fitted);
    if (model != nullptr) {
        *model = fitted;
    }
    return true;
}

// ---- Fit ----------------------------------------------------------------------------------

namespace {

constexpr int kPatchSide = 2 * kPatchHalf + 1;

// The samples around a peak: their signed frequencies along each axis and the spectrum there,
// divided by w (so a sinusoid of amplitude c contributes c times the kernels).
struct Patch {
    double fu[kPatchSide], fv[kPatchSide];
    Complex data[kPatchSide][kPatchSide];  // [row][column]
};

// The kernels of one real sinusoid along one axis of a patch: D(f - fu) for its positive
// frequency, D(-f - fu) for its negative one, and their derivatives by f.
struct AxisTerms {
    Complex plus[kPatchSide], minus[kPatchSide];
    Complex dplus[kPatchSide], dminus[kPatchSide];
};

AxisTerms Terms(double f, const double* fu, int w, bool derivatives) {
    AxisTerms t;
    for (int i = 0; i < kPatchSide; ++i) {
        t.plus[i] = Dirichlet(f - fu[i], w);
        t.minus[i] = Dirichlet(-f - fu[i], w);
        if (derivatives) {
            const double h = kDerivativeStep;
            t.dplus[i] = (Dirichlet(f + h - fu[i], w) - Dirichlet(f - h - fu[i], w)) / (2 * h);
            t.dminus[i] = (Dirichlet(-f - h - fu[i], w) - Dirichlet(-f + h - fu[i], w)) / (2 * h);
        }
    }
    return t;
}

Patch MakePatch(const prcomplex* spectrum, int w, bool centred, const NoisePeak& peak) {
    Patch p;
    const int origin = Origin(centred, w);
    for (int i = 0; i < kPatchSide; ++i) {
        p.fu[i] = SignedFrequency(WrappedIndex(peak.x + i - kPatchHalf, w), origin, w);
        p.fv[i] = SignedFrequency(WrappedIndex(peak.y + i - kPatchHalf, w), origin, w);
    }
    for (int r = 0; r < kPatchSide; ++r) {
        const int v = WrappedIndex(peak.y + r - kPatchHalf, w);
        for (int c = 0; c < kPatchSide; ++c) {
            const int u = WrappedIndex(peak.x + c - kPatchHalf, w);
            const prcomplex& z = spectrum[SampleIndex(u, v, w, w)];
            p.data[r][c] = Complex(z.real, z.imag) / double(w);
        }
    }
    return p;
}

// Whether sinusoid s adds more than kNegligible to any sample of the patch: |D(t)| is at most
// w / (2 |t|), and the patch's samples lie at most kPatchHalf from its centre.
bool Reaches(const NoiseComponent& s, const Patch& p, int w) {
    const double cu = p.fu[kPatchHalf], cv = p.fv[kPatchHalf];
    auto bound = [w](double f, double centre) {
        const double d = std::fabs(Wrapped(f - centre, w)) - kPatchHalf;
        return d > 0.5 ? w / (2 * d) : double(w);
    };
    const double c = std::hypot(s.re, s.im);
    const double limit = kNegligible * double(w) * w;
    return c * bound(s.fx, cu) * bound(s.fy, cv) > limit ||
           c * bound(-s.fx, cu) * bound(-s.fy, cv) > limit;
}

// Takes the spectrum of sinusoid s off target over the patch.
void SubtractSinusoid(const Patch& p, const NoiseComponent& s, int w,
                      Complex (*target)[kPatchSide]) {
    const AxisTerms x = Terms(s.fx, p.fu, w, false);
    const AxisTerms y = Terms(s.fy, p.fv, w, false);
    const Complex c(s.re, s.im);
    for (int r = 0; r < kPatchSide; ++r) {
        const Complex a = c * y.plus[r], b = std::conj(c) * y.minus[r];
        for (int k = 0; k < kPatchSide; ++k) {
            target[r][k] -= a * x.plus[k] + b * x.minus[k];
        }
    }
}

// Solves the n x n system a x = b (a row-major) by elimination with partial pivoting; false
// when it is singular.
template <int N>
bool Solve(std::array<double, N * N> a, std::array<double, N> b, std::array<double, N>* x) {
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int r = col + 1; r < N; ++r) {
            if (std::fabs(a[r * N + col]) > std::fabs(a[pivot * N + col])) {
                pivot = r;
            }
        }
        if (!(std::fabs(a[pivot * N + col]) > 1e-300)) {
            return false;
        }
        for (int k = 0; k < N; ++k) {
            std::swap(a[col * N + k], a[pivot * N + k]);
        }
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < N; ++r) {
            const double f = a[r * N + col] / a[col * N + col];
            for (int k = col; k < N; ++k) {
                a[r * N + k] -= f * a[col * N + k];
            }
            b[r] -= f * b[col];
        }
    }
    for (int r = N - 1; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < N; ++k) {
            s -= a[r * N + k] * (*x)[k];
        }
        (*x)[r] = s / a[r * N + r];
    }
    return true;
}

// One least-squares step: the real parameter changes that best explain the residual by the
// columns of the Jacobian (the model's complex derivatives, per patch sample).
template <int N>
class Normal {
  public:
    void Add(const std::array<Complex, N>& jac, Complex residual) {
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                a_[r * N + c] += std::real(std::conj(jac[r]) * jac[c]);
            }
            b_[r] += std::real(std::conj(jac[r]) * residual);
        }
    }
    bool Solve(std::array<double, N>* step) const { return tarvik::Solve<N>(a_, b_, step); }

  private:
    std::array<double, N * N> a_{};
    std::array<double, N> b_{};
};

// The amplitude of s for its frequency, by linear least squares against target.
void FitAmplitude(const Patch& p, const Complex (*target)[kPatchSide], int w, NoiseComponent* s) {
    const AxisTerms x = Terms(s->fx, p.fu, w, false);
    const AxisTerms y = Terms(s->fy, p.fv, w, false);
    Normal<2> normal;
    for (int r = 0; r < kPatchSide; ++r) {
        for (int k = 0; k < kPatchSide; ++k) {
            const Complex e1 = x.plus[k] * y.plus[r], e2 = x.minus[k] * y.minus[r];
            normal.Add({e1 + e2, Complex(0, 1) * (e1 - e2)}, target[r][k]);
        }
    }
    std::array<double, 2> c{};
    if (normal.Solve(&c)) {
        s->re = c[0];
        s->im = c[1];
    }
}

// Gauss-Newton on amplitude, phase and frequency of s against target.
void FitSinusoid(const Patch& p, const Complex (*target)[kPatchSide], int w, double fx0, double fy0,
                 NoiseComponent* s) {
    FitAmplitude(p, target, w, s);
    for (int step = 0; step < kNewtonSteps; ++step) {
        const AxisTerms x = Terms(s->fx, p.fu, w, true);
        const AxisTerms y = Terms(s->fy, p.fv, w, true);
        const Complex c(s->re, s->im), cc = std::conj(c);
        Normal<4> normal;
        for (int r = 0; r < kPatchSide; ++r) {
            for (int k = 0; k < kPatchSide; ++k) {
                const Complex e1 = x.plus[k] * y.plus[r], e2 = x.minus[k] * y.minus[r];
                const Complex dfx = c * x.dplus[k] * y.plus[r] + cc * x.dminus[k] * y.minus[r];
                const Complex dfy = c * x.plus[k] * y.dplus[r] + cc * x.minus[k] * y.dminus[r];
                normal.Add({e1 + e2, Complex(0, 1) * (e1 - e2), dfx, dfy},
                           target[r][k] - (c * e1 + cc * e2));
            }
        }
        std::array<double, 4> d{};
        if (!normal.Solve(&d)) {
            break;
        }
        s->re += d[0];
        s->im += d[1];
        s->fx += std::clamp(d[2], -kMaxFrequencyStep, kMaxFrequencyStep);
        s->fy += std::clamp(d[3], -kMaxFrequencyStep, kMaxFrequencyStep);
        if (std::fabs(d[2]) < kConverged && std::fabs(d[3]) < kConverged) {
            break;
        }
    }
    if (std::fabs(s->fx - fx0) > kFitReach || std::fabs(s->fy - fy0) > kFitReach ||
        !std::isfinite(s->re) || !std::isfinite(s->im)) {
        s->fx = fx0;
        s->fy = fy0;
        s->re = s->im = 0.0;
        FitAmplitude(p, target, w, s);
    }
}

}  // namespace

void FitNoise(const prcomplex* spectrum, int w, bool centred, const NoisePeaks& peaks,
              NoiseModel* model) {
    const int n = peaks.count;
    static_assert(kMaxNoisePeaks <= 64, "the patches live on the stack");
    Patch patch[kMaxNoisePeaks];
    model->count = n;
    for (int j = 0; j < n; ++j) {
        patch[j] = MakePatch(spectrum, w, centred, peaks.peak[j]);
        model->component[j] = NoiseComponent{peaks.peak[j].fx, peaks.peak[j].fy, 0.0, 0.0};
    }
    for (int sweep = 0; sweep < kFitSweeps; ++sweep) {
        for (int j = 0; j < n; ++j) {
            const NoisePeak& peak = peaks.peak[j];
            NoiseComponent& s = model->component[j];
            // What is left of the patch once every other sinusoid is taken out.
            Complex target[kPatchSide][kPatchSide];
            std::copy(&patch[j].data[0][0], &patch[j].data[0][0] + kPatchSize, &target[0][0]);
            for (int k = 0; k < n; ++k) {
                if (k != j && Reaches(model->component[k], patch[j], w)) {
                    SubtractSinusoid(patch[j], model->component[k], w, target);
                }
            }
            if (peak.harmonic > 1) {
                const NoiseComponent& f = model->component[peak.parent];
                s.fx = Wrapped(peak.harmonic * f.fx, w);
                s.fy = Wrapped(peak.harmonic * f.fy, w);
                FitAmplitude(patch[j], target, w, &s);
            } else {
                FitSinusoid(patch[j], target, w, peak.fx, peak.fy, &s);
            }
        }
    }
}

double NoiseValue(const NoiseModel& model, int w, int x, int y) {
    double v = 0.0;
    for (int j = 0; j < model.count; ++j) {
        const NoiseComponent& s = model.component[j];
        const double t = Wrapped(s.fx * x + s.fy * y, w);
        const Complex e = std::polar(1.0, 2.0 * kPi * t / w);
        v += 2.0 * std::real(Complex(s.re, s.im) * e);
    }
    return v;
}

// ---- Subtraction --------------------------------------------------------------------------

namespace {

// e^(2 pi i f k / w) with the phase reduced first, so it stays exact across the picture.
Complex Phasor(double f, int k, int w) {
    return std::polar(1.0, 2.0 * kPi * Wrapped(f * k, w) / w);
}

BYTE RoundedGrey(double v) {
    const double r = std::floor(v + 0.5);
    return BYTE(r < 0.0 ? 0.0 : r > 255.0 ? 255.0 : r);
}

}  // namespace

bool SubtractNoise(const BYTE* in, BYTE* out, DWORD stride, int w, int h, const NoiseModel& model,
                   double* table, Progress& progress) {
    // table: for each sinusoid the real and the imaginary parts of e^(2 pi i fx x / w), a row
    // each, then one row of the sums.
    const int n = model.count;
    for (int j = 0; j < n; ++j) {
        double* re = table + std::size_t(2 * j) * w;
        double* im = re + w;
        for (int x = 0; x < w; ++x) {
            const Complex e = Phasor(model.component[j].fx, x, w);
            re[x] = e.real();
            im[x] = e.imag();
        }
    }
    double* sum = table + std::size_t(2 * n) * w;
    for (int y = 0; y < h; ++y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        const BYTE* src = in + std::size_t(h - 1 - y) * stride;
        BYTE* dst = out + std::size_t(h - 1 - y) * stride;
        std::fill(sum, sum + w, 0.0);
        for (int j = 0; j < n; ++j) {
            const NoiseComponent& s = model.component[j];
            // 2 Re(c e^(2 pi i fy y / w) e^(2 pi i fx x / w)) = pr er - pi ei with p = 2 c e^(..y).
            const Complex p = 2.0 * Complex(s.re, s.im) * Phasor(s.fy, y, w);
            const double pr = p.real(), pi = p.imag();
            const double* re = table + std::size_t(2 * j) * w;
            const double* im = re + w;
            for (int x = 0; x < w; ++x) {
                sum[x] += pr * re[x] - pi * im[x];
            }
        }
        for (int x = 0; x < w; ++x) {
            dst[x] = RoundedGrey(double(src[x]) - sum[x]);
        }
    }
    return true;
}

RemoveResult RemovePeriodicNoise(const BYTE* in, BYTE* out, DWORD stride, int w, int h,
                                 const RemoveScratch& scratch, NoiseModel* model,
                                 Progress& progress) {
    assert(w == h && "RemovePeriodicNoise: the picture must be square");
    model->count = 0;
    {
        PartProgress part(progress, 0, 5);
        for (int y = 0; y < h; ++y) {
            if (!part.Step(PassPercent(y, h - 1))) {
                return RemoveResult::Cancelled;
            }
            const BYTE* row = in + std::size_t(h - 1 - y) * stride;
            prcomplex* samples = scratch.work + SampleIndex(0, y, w, h);
            for (int x = 0; x < w; ++x) {
                samples[x] = prcomplex{float(row[x]), 0.0f};
            }
        }
    }
    {
        PartProgress part(progress, 5, 70);
        part.SetText("Transforming rows..");
        std::lock_guard<std::mutex> table(TransformMutex());  // a preview may be computing
        switch (Transform2D(scratch.work, w, h, scratch.a, scratch.b, part)) {
            case TransformResult::Done:
                break;
            case TransformResult::Cancelled:
                return RemoveResult::Cancelled;
            case TransformResult::KernelFailed:
                return RemoveResult::KernelFailed;
        }
    }
    NoisePeaks peaks;
    {
        PartProgress part(progress, 70, 80);
        part.SetText("Finding periodic noise..");
        if (!FindNoisePeaks(scratch.work, w, h, false, scratch.power, &peaks, part, model)) {
            model->count = 0;
            return RemoveResult::Cancelled;
        }
    }
    if (peaks.count == 0) {
        return RemoveResult::NothingFound;
    }
    PartProgress part(progress, 80, 100);
    part.SetText("Removing periodic noise..");
    if (!SubtractNoise(in, out, stride, w, h, *model, scratch.table, part)) {
        return RemoveResult::Cancelled;
    }
    return RemoveResult::Removed;
}

}  // namespace tarvik
