// What showing the progress while busy costs: Transform FFT of a 2048 x 2048 picture through
// the program (conversion, rows, columns, the progress dialog and its Cancel poll), shown in a
// real window through the SDL back-end (needs a display, e.g. xvfb-run ./bench.sh) with frames
// presented while it runs, against the same back-end presenting nothing until the end (a frame
// clock that never moves: how the program behaved before it presented while busy), and against
// the headless back-end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <numeric>

#include "system/backends/backend.h"
#include "system/core/bmptypes.h"
#include "system/core/screen.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

constexpr int kSide = 2048;

enum Shown { kSdlWhileBusy, kSdlAtTheEnd, kHeadless };

std::uint64_t FrozenClock() {
    return 0;
}

// Passes everything on to a back-end, counting the frames and the wall time they and the
// looks at the host's input take.
class Counting final : public sys::Backend {
  public:
    explicit Counting(std::unique_ptr<sys::Backend> inner) : inner_(std::move(inner)) {}
    void Present(const sys::Screen& screen, const RECT& changed) override {
        auto start = Clock::now();
        inner_->Present(screen, changed);
        presentTime += Clock::now() - start;
        ++frames;
    }
    void Poll() override {
        auto start = Clock::now();
        inner_->Poll();
        pollTime += Clock::now() - start;
    }
    bool Wait(int timeoutMs) override { return inner_->Wait(timeoutMs); }
    void SetCursor(const sys::CursorImage* image) override { inner_->SetCursor(image); }
    void SetTitle(const char* title) override { inner_->SetTitle(title); }

    using Clock = std::chrono::steady_clock;
    long frames = 0;
    Clock::duration presentTime{};
    Clock::duration pollTime{};

  private:
    std::unique_ptr<sys::Backend> inner_;
};

std::unique_ptr<sys::Backend> BackendFor(Shown shown) {
#ifdef TARVIK_HAVE_SDL
    if (shown != kHeadless) {
        return sys::CreateSdlBackend(1);
    }
#endif
    return shown == kHeadless ? sys::CreateHeadlessBackend() : nullptr;
}

TPictureWindow* OpenPicture(TMainWindow* frame) {
    // An 8-bit grey picture of kSide x kSide: a ramp of every grey level, repeated along rows.
    auto* info = new BITMAPINFO{};
    info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 8, 0,
                                       DWORD(kSide) * kSide,     0,     0,     0, 0};
    for (int level = 0; level < 256; ++level) {
        const BYTE g = BYTE(level);
        info->bmiColors[level] = RGBQUAD{g, g, g, 0};
    }
    HGLOBAL bits = GlobalAlloc(GHND, DWORD(kSide) * kSide + 7);
    auto* rows = static_cast<BYTE*>(GlobalLock(bits));
    std::iota(rows, rows + std::size_t(kSide) * kSide, BYTE(0));
    GlobalUnlock(bits);
    return dynamic_cast<TPictureWindow*>(frame->CreateChild("/pics/Big.bmp", info, bits));
}

void BM_TransformFFT2048(benchmark::State& state) {
    const auto shown = Shown(state.range(0));
    sys::CreateScreen(sys::kDefaultScreenWidth, sys::kDefaultScreenHeight);
    std::unique_ptr<sys::Backend> backend = BackendFor(shown);
    if (!backend) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    auto counting = std::make_unique<Counting>(std::move(backend));
    Counting* counts = counting.get();
    sys::SetBackend(std::move(counting));
    sys::SetFrameClock(shown == kSdlAtTheEnd ? &FrozenClock : nullptr);
    tarvik::RegisterResources();
    char commandLine[] = "";
    auto app = std::make_unique<TTarvikApp>("Tarvik", tarvik::ProgramInstance(), nullptr,
                                            commandLine, SW_SHOWNORMAL);
    app->InitInstance();
    auto* frame = dynamic_cast<TMainWindow*>(app->MainWindow);
    TPictureWindow* picture = OpenPicture(frame);
    sys::RunUntilIdle();
    sys::PresentScreen();
    long framesBefore = 0;
    Counting::Clock::duration presentBefore{}, pollBefore{};
    long frames = 0;
    Counting::Clock::duration present{}, poll{};
    for (auto _ : state) {
        framesBefore = counts->frames;
        presentBefore = counts->presentTime;
        pollBefore = counts->pollTime;
        SendMessage(frame->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
        state.PauseTiming();
        frames += counts->frames - framesBefore;
        present += counts->presentTime - presentBefore;
        poll += counts->pollTime - pollBefore;
        // The spectrum goes again before it paints; the picture is active for the next round.
        const auto made = HWND(SendMessage(frame->ClientWnd->HWindow, WM_MDIGETACTIVE, 0, 0));
        if (made != picture->HWindow) {
            SendMessage(made, WM_CLOSE, 0, 0);
        }
        sys::PresentScreen();
        state.ResumeTiming();
    }
    using Ms = std::chrono::duration<double, std::milli>;
    const double n = double(state.iterations());
    state.counters["frames"] = double(frames) / n;
    state.counters["present_ms"] = Ms(present).count() / n;
    state.counters["poll_ms"] = Ms(poll).count() / n;
    app.reset();
    sys::SetFrameClock(nullptr);
    sys::SetBackend(sys::CreateHeadlessBackend());
}
BENCHMARK(BM_TransformFFT2048)
    ->ArgName("shown")  // 0: SDL while busy, 1: SDL at the end only, 2: headless
    ->Arg(kSdlWhileBusy)
    ->Arg(kSdlAtTheEnd)
    ->Arg(kHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
