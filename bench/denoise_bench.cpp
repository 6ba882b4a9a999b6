// Periodic noise removal, measured against the notch. Test pictures: the natural-looking scene of
// tools/scene.h at 512 x 512 and 256 x 256, with added noise
//   (a) three sinusoids of amplitude 25, 15 and 10 grey levels between frequency samples,
//   (b) square-wave stripes of amplitude 20 (every harmonic included, as sampling makes them).
// Each row of the table (one benchmark per picture and noise, counters in dB against the clean
// picture) holds: the noisy picture; the ideal notch (marks of the default rubber at the true
// peaks and their twins, then Freehand and IFFT with the result clamped); Find periodic noise
// + Freehand + IFFT; and Remove periodic noise. `found` and `false` count the peaks Find took
// at injected components and elsewhere, `missed` the injected components it did not take (the
// sinusoids; for the stripes the fundamental and the harmonics up to the 7th); on the clean
// pictures `false` must be 0 and `clean` is Remove's PSNR against its input (99 when nothing was
// found and nothing changed). `sines` counts the sinusoids Remove fitted.
//
// BM_RemoveVsFFT/1024 times Remove periodic noise against the FFT command (conversion and
// transform) on a noisy 1024 x 1024 scene: `ratio` must stay at most 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../tools/scene.h"
#include "system/core/region.h"
#include "tarvik/denoise.h"
#include "tarvik/inverse.h"
#include "tarvik/spectrum.h"

namespace {

using namespace tarvik;

constexpr double kPi = 3.141592653589793;
constexpr int kDefaultRubber = 10;
constexpr double kNoPsnr = 99.0;  // what identical pictures score

class Quiet : public Progress {
  public:
    void SetText(const char*) override {}
    bool Step(long) override { return true; }
};

struct Picture {
    int n;
    DWORD stride;
    std::vector<BYTE> rows;  // bottom-up
    explicit Picture(int n_) : n(n_), stride(DWORD((n_ + 3) & ~3)), rows(stride * n_) {}
    BYTE& at(int x, int y) { return rows[std::size_t(n - 1 - y) * stride + x]; }
    BYTE at(int x, int y) const { return rows[std::size_t(n - 1 - y) * stride + x]; }
};

Picture Scene(int n) {
    const std::vector<std::uint8_t> grey = scene::Picture(n);
    Picture p(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            p.at(x, y) = grey[std::size_t(y) * n + x];
        }
    }
    return p;
}

struct Wave {
    double fx, fy;  // cycles per picture
    double amplitude, phase;
};

// (a): three sinusoids; (b): square-wave stripes (one wave, all its harmonics).
std::vector<Wave> Sinusoids(int n) {
    const double s = n / 256.0;
    return {{23.37 * s, 11.62 * s, 25, 0.4},
            {-41.71 * s, 30.29 * s, 15, 2.1},
            {9.46 * s, -52.18 * s, 10, 4.0}};
}
Wave Stripes(int n) {
    const double s = n / 256.0;
    return {17.31 * s, 9.68 * s, 20, 1.3};
}

double Phase(const Wave& w, int n, int x, int y) {
    return 2 * kPi * (w.fx * x + w.fy * y) / n + w.phase;
}

Picture Noisy(const Picture& clean, const std::vector<Wave>& waves, bool square) {
    Picture p = clean;
    for (int y = 0; y < p.n; ++y) {
        for (int x = 0; x < p.n; ++x) {
            double g = clean.at(x, y);
            for (const Wave& w : waves) {
                const double s = std::sin(Phase(w, p.n, x, y));
                g += w.amplitude * (square ? (s >= 0 ? 1.0 : -1.0) : s);
            }
            p.at(x, y) = BYTE(std::lround(g < 0 ? 0 : g > 255 ? 255 : g));
        }
    }
    return p;
}

double Psnr(const Picture& a, const Picture& b) {
    double sum = 0;
    for (int y = 0; y < a.n; ++y) {
        for (int x = 0; x < a.n; ++x) {
            const double d = double(a.at(x, y)) - b.at(x, y);
            sum += d * d;
        }
    }
    if (sum == 0) {
        return kNoPsnr;
    }
    return 10 * std::log10(255.0 * 255.0 / (sum / (double(a.n) * a.n)));
}

std::vector<prcomplex> CentredSpectrum(const Picture& p) {
    std::vector<prcomplex> table(256), samples(std::size_t(p.n) * p.n), a(p.n), b(p.n);
    for (int i = 0; i < 256; ++i) {
        table[i] = prcomplex{float(i), 0.0f};
    }
    Quiet q;
    ConvertBMPToComplexRows(p.rows.data(), p.stride, table.data(), samples.data(), p.n, p.n, true,
                            q);
    Transform2D(samples.data(), p.n, p.n, a.data(), b.data(), q);
    return samples;
}

// Marks of the default rubber (a disc) at the given spectrum positions, each mirrored to its
// twin as Mirror marks does, then Freehand and IFFT (clamped).
Picture Notch(const Picture& noisy, const std::vector<std::pair<int, int>>& positions) {
    const int n = noisy.n;
    std::vector<prcomplex> samples = CentredSpectrum(noisy);
    std::vector<char> marked(std::size_t(n) * n, 0);
    for (auto [x, y] : positions) {
        const MarkRect box = MarkBox(x, y, kDefaultRubber);
        const sys::Region disc = sys::Region::Ellipse(
            RECT{LONG(box.left), LONG(box.top), LONG(box.right), LONG(box.bottom)});
        disc.forEachSpan([&](int row, int x0, int x1) {
            for (int c = x0; c < x1; ++c) {
                if (row >= 0 && row < n && c >= 0 && c < n) {
                    marked[std::size_t(row) * n + c] = 1;
                }
            }
        });
        MirrorMarkPixels(
            int(box.left), int(box.top), int(box.right), int(box.bottom), n, n,
            [&](int px, int py) { return disc.contains(px, py); },
            [&](int tx, int ty) { marked[std::size_t(ty) * n + tx] = 1; });
    }
    Picture amplitude(n);
    FilterCallbacks callbacks;
    callbacks.isMarked = [&](int x, int y) { return marked[std::size_t(y) * n + x] != 0; };
    Quiet q;
    FilterRows(kFreehand, 0, 0, samples.data(), amplitude.rows.data(), amplitude.stride, n, n,
               callbacks, q);
    std::vector<prcomplex> a(n), b(n);
    ConjugateRows(samples.data(), n, n, q);
    Transform2D(samples.data(), n, n, a.data(), b.data(), q);
    Picture out(n);
    ConvertComplexToBMPRowsAs(samples.data(), out.rows.data(), out.stride, n, n, true,
                              kInverseClamp, q);
    return out;
}

// The display position of frequency (fx, fy) in a centred spectrum.
std::pair<int, int> CentredPosition(double fx, double fy, int n) {
    auto wrap = [n](double f) {
        const long k = std::lround(f - n * std::floor(f / n + 0.5));
        return int(((k + n / 2) % n + n) % n);
    };
    return {wrap(fx), wrap(fy)};
}

// The spectrum positions of the injected components outside the core: every sinusoid, or the
// fundamental and the odd harmonics of the stripes up to `harmonics`.
std::vector<std::pair<int, int>> TruePeaks(const std::vector<Wave>& waves, int harmonics, int n) {
    std::vector<std::pair<int, int>> out;
    for (const Wave& w : waves) {
        for (int h = 1; h <= harmonics; h += 2) {
            const double fx = h * w.fx - n * std::floor(h * w.fx / n + 0.5);
            const double fy = h * w.fy - n * std::floor(h * w.fy / n + 0.5);
            const double r = NoiseCoreRadius(n);
            if (fx * fx + fy * fy > r * r) {
                out.push_back(CentredPosition(fx, fy, n));
            }
        }
    }
    return out;
}

bool Near(std::pair<int, int> a, int x, int y, int n) {
    auto d = [n](int p, int q) {
        const int k = std::abs(p - q) % n;
        return std::min(k, n - k);
    };
    return (d(a.first, x) <= 1 && d(a.second, y) <= 1) ||
           (d(a.first, (n - x) % n) <= 1 && d(a.second, (n - y) % n) <= 1);
}

struct FindOutcome {
    Picture result;
    int found = 0, wrong = 0, missed = 0;
};

// Find periodic noise, its marks, Freehand and IFFT. A peak taken within a sample of one of
// `truth` counts as found, else as wrong; `missed` counts the components of `wanted` that no
// peak came near.
FindOutcome FindAndNotch(const Picture& noisy, const std::vector<std::pair<int, int>>& truth,
                         const std::vector<std::pair<int, int>>& wanted) {
    const int n = noisy.n;
    std::vector<prcomplex> samples = CentredSpectrum(noisy);
    std::vector<float> power(std::size_t(n) * n);
    NoisePeaks peaks;
    Quiet q;
    FindNoisePeaks(samples.data(), n, n, true, power.data(), &peaks, q);
    std::vector<std::pair<int, int>> positions;
    FindOutcome outcome{noisy};
    for (int i = 0; i < peaks.count; ++i) {
        const NoisePeak& p = peaks.peak[i];
        positions.emplace_back(p.x, p.y);
        bool injected = false;
        for (auto t : truth) {
            injected = injected || Near(t, p.x, p.y, n);
        }
        ++(injected ? outcome.found : outcome.wrong);
    }
    for (auto t : wanted) {
        bool hit = false;
        for (auto p : positions) {
            hit = hit || Near(t, p.first, p.second, n);
        }
        outcome.missed += !hit;
    }
    if (!positions.empty()) {
        outcome.result = Notch(noisy, positions);
    }
    return outcome;
}

Picture Remove(const Picture& noisy, NoiseModel* model) {
    const int n = noisy.n;
    std::vector<prcomplex> work(std::size_t(n) * n), a(n), b(n);
    std::vector<float> power(std::size_t(n) * n);
    std::vector<double> table(NoiseTableBytes(n) / sizeof(double));
    Picture out = noisy;
    Quiet q;
    RemovePeriodicNoise(noisy.rows.data(), out.rows.data(), noisy.stride, n, n,
                        RemoveScratch{work.data(), a.data(), b.data(), power.data(), table.data()},
                        model, q);
    return out;
}

void BM_DenoisePsnr(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool square = state.range(1) != 0;
    const Picture clean = Scene(n);
    const std::vector<Wave> waves = square ? std::vector<Wave>{Stripes(n)} : Sinusoids(n);
    // Sampled stripes hold every odd harmonic, aliased; the notch takes those up to the highest
    // the search looks for, and Find must take the fundamental and the harmonics up to the 7th.
    const std::vector<std::pair<int, int>> notch = TruePeaks(waves, square ? kMaxHarmonic : 1, n);
    const std::vector<std::pair<int, int>> truth = TruePeaks(waves, square ? 511 : 1, n);
    const std::vector<std::pair<int, int>> wanted = TruePeaks(waves, square ? 7 : 1, n);
    for (auto _ : state) {
        const Picture noisy = Noisy(clean, waves, square);
        NoiseModel model;
        const Picture removed = Remove(noisy, &model);
        const FindOutcome find = FindAndNotch(noisy, truth, wanted);
        state.counters["noisy"] = Psnr(noisy, clean);
        state.counters["notch"] = Psnr(Notch(noisy, notch), clean);
        state.counters["find"] = Psnr(find.result, clean);
        state.counters["remove"] = Psnr(removed, clean);
        state.counters["found"] = find.found;
        state.counters["false"] = find.wrong;
        state.counters["missed"] = find.missed;
        state.counters["sines"] = model.count;
    }
    state.SetLabel(std::to_string(n) + (square ? " (b) stripes" : " (a) sinusoids"));
}
BENCHMARK(BM_DenoisePsnr)
    ->ArgsProduct({{512, 256}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_DenoiseClean(benchmark::State& state) {
    const int n = int(state.range(0));
    const Picture clean = Scene(n);
    for (auto _ : state) {
        NoiseModel model;
        const FindOutcome find = FindAndNotch(clean, {}, {});
        state.counters["false"] = find.wrong;
        state.counters["clean"] = Psnr(Remove(clean, &model), clean);
        state.counters["sines"] = model.count;
    }
    state.SetLabel(std::to_string(n) + " clean");
}
BENCHMARK(BM_DenoiseClean)->Arg(512)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

// The FFT command's work on a picture: conversion and transform.
void FftCommand(const Picture& p, std::vector<prcomplex>& samples, std::vector<prcomplex>& a,
                std::vector<prcomplex>& b, const std::vector<prcomplex>& table) {
    Quiet q;
    ConvertBMPToComplexRows(p.rows.data(), p.stride, table.data(), samples.data(), p.n, p.n, true,
                            q);
    Transform2D(samples.data(), p.n, p.n, a.data(), b.data(), q);
}

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RemoveVsFFT(benchmark::State& state) {
    const int n = int(state.range(0));
    const Picture noisy = Noisy(Scene(n), Sinusoids(n), false);
    std::vector<prcomplex> table(256), samples(std::size_t(n) * n), a(n), b(n);
    for (int i = 0; i < 256; ++i) {
        table[i] = prcomplex{float(i), 0.0f};
    }
    double fft = 1e9, remove = 1e9;
    for (auto _ : state) {
        fft = std::min(fft, Seconds([&] { FftCommand(noisy, samples, a, b, table); }));
        NoiseModel model;
        remove = std::min(remove, Seconds([&] { Remove(noisy, &model); }));
    }
    state.counters["fft_ms"] = fft * 1000;
    state.counters["remove_ms"] = remove * 1000;
    state.counters["ratio"] = remove / fft;
}
BENCHMARK(BM_RemoveVsFFT)->Arg(1024)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
