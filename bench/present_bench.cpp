// Showing the screen: a full-screen present through the SDL back-end (needs a display, e.g.
// xvfb-run ./bench.sh), and a small changed area, which is what most repaints present.
#include <benchmark/benchmark.h>

#include "system/backends/backend.h"
#include "system/core/screen.h"

namespace {

std::unique_ptr<sys::Backend> DisplayBackend() {
#ifdef TARVIK_HAVE_SDL
    return sys::CreateSdlBackend(1);
#else
    return nullptr;
#endif
}

void Present(benchmark::State& state, RECT area) {
    sys::CreateScreen(sys::kDefaultScreenWidth, sys::kDefaultScreenHeight);
    std::unique_ptr<sys::Backend> backend = DisplayBackend();
    if (!backend) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    sys::Screen& screen = sys::TheScreen();
    std::uint32_t colour = 0;
    for (auto _ : state) {
        screen.set(area.left, area.top, ++colour);
        backend->Present(screen, area);
    }
}

void BM_PresentFullScreen(benchmark::State& state) {
    Present(state, RECT{0, 0, sys::kDefaultScreenWidth, sys::kDefaultScreenHeight});
}
BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMillisecond);

void BM_PresentSmallArea(benchmark::State& state) {
    Present(state, RECT{100, 100, 164, 164});
}
BENCHMARK(BM_PresentSmallArea)->Unit(benchmark::kMillisecond);

}  // namespace
