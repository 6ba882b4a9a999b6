// The live preview of a 1024 x 1024 spectrum, measured as a user meets it: the program runs
// in-process on the headless back-end with its status line and live preview on; each
// iteration makes one change as the radius dialog or the rubber makes it (new radius, red area
// repainted, readout, preview started) and ends when the preview window has painted the
// picture of that change, with the program's own wait for the worker's post in between.
// - radius: one change of a lowpass radius;
// - drag: eight changes 10 ms apart, as a dragged scroll thumb makes them, timed from the
//   last one (the seven before it are cancelled or overtaken);
// - stroke: one more step of a freehand stroke (the marks so far, and one more).
// The arithmetic alone (filter, transform, grey values on the calling thread) is stated beside
// it, and the zoomed view of a 2048 x 2048 spectrum at 1/4 and at 4:1 in a 1000 x 700 client.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench_program.h"
#include "system/system.h"
#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/preview.h"
#include "tarvik/resources.h"
#include "tarvik/spectrum.h"
#include "tarvik/zoom.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 1024;

std::shared_ptr<const std::vector<prcomplex>> RandomSpectrum(int n) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1e4f, 1e4f);
    auto spectrum = std::make_shared<std::vector<prcomplex>>(std::size_t(n) * n);
    for (prcomplex& z : *spectrum) {
        z = prcomplex{value(random), value(random)};
    }
    return spectrum;
}

void BM_PreviewArithmetic1024(benchmark::State& state) {
    tarvik::PreviewJob job;
    job.spectrum = RandomSpectrum(kSide);
    job.w = kSide;
    job.h = kSide;
    job.kind = tarvik::kLowpass;
    job.r2 = -1;
    std::atomic<bool> cancel{false};
    std::vector<prcomplex> work;
    std::vector<BYTE> pixels;
    int radius = 100;
    for (auto _ : state) {
        job.r1 = radius++;
        benchmark::DoNotOptimize(tarvik::ComputePreview(job, &work, cancel, &pixels));
    }
}
BENCHMARK(BM_PreviewArithmetic1024)->Unit(benchmark::kMillisecond);

// The program as a user starts it (status line and live preview on), with the spectrum of a
// kSide x kSide picture made by FFT.
class PreviewProgram {
  public:
    PreviewProgram() : program_(MakeProgram()) {
        program_->NewPicture(kSide);
        SendMessage(program_->frame()->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
        sys::RunUntilIdle();
        spectrum_ =
            dynamic_cast<TComplexWindow*>(TWindowsObject::FromHandle(program_->ActiveChild()));
    }
    ~PreviewProgram() {
        if (spectrum_ != nullptr) {
            spectrum_->ClosePreview();
        }
    }
    TComplexWindow* spectrum() const { return spectrum_; }

    // What the one-radius dialog does when its radius changes.
    void SetRadius(int radius) {
        spectrum_->nRadius1 = short(radius);
        spectrum_->nRadius2 = -1;
        InvalidateRect(spectrum_->HWindow, nullptr, FALSE);
        UpdateWindow(spectrum_->HWindow);
        spectrum_->RadiiChanged(nullptr);
    }
    // The message loop's work until nothing is queued, without waiting.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The message loop, waiting as it waits, until the preview has shown a result after the
    // first `before` and has painted it.
    void UntilShown(unsigned before) {
        while (spectrum_->pPreview != nullptr && spectrum_->pPreview->Results() <= before) {
            WaitMessage();
            Pump();
        }
        if (spectrum_->pPreview != nullptr) {
            UpdateWindow(spectrum_->pPreview->HWindow);
        }
    }
    unsigned Shown() const {
        return spectrum_->pPreview != nullptr ? spectrum_->pPreview->Results() : 0;
    }

  private:
    static std::unique_ptr<bench_program::Program> MakeProgram() {
        bStatusBar = 1;
        bLivePreview = 1;
        return std::make_unique<bench_program::Program>(1280, 1024);
    }
    std::unique_ptr<bench_program::Program> program_;
    TComplexWindow* spectrum_ = nullptr;
};

enum Change { kRadius, kDrag, kStroke };

void BM_LivePreview1024(benchmark::State& state) {
    const auto change = Change(state.range(0));
    PreviewProgram program;
    TComplexWindow* spectrum = program.spectrum();
    if (spectrum == nullptr) {
        state.SkipWithError("no spectrum window");
        return;
    }
    int radius = 100;
    POINT at{200, 200};
    if (change == kStroke) {
        SendMessage(spectrum->HWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    } else {
        spectrum->nFilterType = tarvik::kLowpass;
        spectrum->bShowFilter = 1;
        program.SetRadius(radius);
    }
    program.UntilShown(0);
    double busy = 0;
    for (auto _ : state) {
        const unsigned before = program.Shown();
        if (change == kDrag) {
            for (int k = 0; k < 7; ++k) {
                program.SetRadius(++radius);
                program.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        const Clock::time_point t0 = Clock::now();
        if (change == kStroke) {
            at.x = 100 + (at.x + 3) % 300;
            SendMessage(spectrum->HWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        } else {
            program.SetRadius(++radius);
        }
        const Clock::time_point t1 = Clock::now();
        program.UntilShown(before);
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        busy += std::chrono::duration<double>(t1 - t0).count();
    }
    // How long the change itself kept the window thread: the time input waits.
    state.counters["change_ms"] = 1000 * busy / double(state.iterations());
    if (change == kStroke) {
        SendMessage(spectrum->HWindow, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    spectrum->bShowFilter = 0;
}
BENCHMARK(BM_LivePreview1024)
    ->ArgName("change")
    ->Arg(kRadius)
    ->Arg(kDrag)
    ->Arg(kStroke)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ZoomedView2048(benchmark::State& state) {
    const int n = 2048;
    const int zoom = int(state.range(0));
    std::vector<BYTE> image(std::size_t(n) * n);
    std::mt19937 random(3);
    for (BYTE& b : image) {
        b = BYTE(random());
    }
    RGBQUAD colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    tarvik::ZoomSource src;
    src.pixels = image.data();
    src.stride = n;
    src.w = n;
    src.h = n;
    src.colours = colours;
    const int cw = 1000, ch = 700;
    const int w = int(std::min<long>(cw, tarvik::ZoomedLength(n, zoom)));
    const int h = int(std::min<long>(ch, tarvik::ZoomedLength(n, zoom)));
    std::vector<BYTE> out(std::size_t(tarvik::Rgb24Stride(w)) * h);
    for (auto _ : state) {
        tarvik::RenderZoomed(src, zoom, tarvik::ZoomReduce::Maximum, 0, 0, w, h, out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ZoomedView2048)->Arg(-2)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
