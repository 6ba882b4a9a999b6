// Drawing on the path of every repaint: a 2048 x 2048 8-bit picture onto the screen through
// a clip of several rectangles, a full-screen fill, and single pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "system/core/bmptypes.h"
#include "system/core/region.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/screendc.h"
#include "system/window/metrics.h"

namespace {

constexpr int kSide = 2048;

struct Picture {
    BITMAPINFO info;
    std::vector<BYTE> bits;
    Picture() : bits(std::size_t(kSide) * kSide) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kSide;
        info.bmiHeader.biHeight = kSide;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 8;
        for (int i = 0; i < 256; ++i) {
            info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
        for (std::size_t i = 0; i < bits.size(); ++i) {
            bits[i] = BYTE(i * 7);
        }
    }
};

// A screen as large as the picture, and a clip like a window with two others over it.
HDC CoveredScreenDC() {
    sys::CreateScreen(kSide, kSide);
    sys::Region visible = sys::Region::Rect(RECT{0, 0, kSide, kSide});
    visible.subtract(sys::Region::Rect(RECT{100, 100, 700, 500}));
    visible.subtract(sys::Region::Rect(RECT{1500, 1200, 1900, 2048}));
    return sys::MakeScreenDC(nullptr, true, &visible);
}

void BM_SetDIBitsToDevice2048(benchmark::State& state) {
    Picture pic;
    HDC dc = CoveredScreenDC();
    for (auto _ : state) {
        SetDIBitsToDevice(dc, 0, 0, kSide, kSide, 0, 0, 0, kSide, pic.bits.data(), &pic.info,
                          DIB_RGB_COLORS);
        benchmark::DoNotOptimize(sys::TheScreen().pixels());
    }
    sys::FreeScreenDC(dc);
}
BENCHMARK(BM_SetDIBitsToDevice2048)->Unit(benchmark::kMillisecond);

void BM_FullScreenFill(benchmark::State& state) {
    sys::CreateScreen(sys::kDefaultScreenWidth, sys::kDefaultScreenHeight);
    HDC dc = GetDC(nullptr);
    RECT all{0, 0, sys::kDefaultScreenWidth, sys::kDefaultScreenHeight};
    HBRUSH brush = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    for (auto _ : state) {
        FillRect(dc, &all, brush);
        benchmark::DoNotOptimize(sys::TheScreen().pixels());
    }
    ReleaseDC(nullptr, dc);
}
BENCHMARK(BM_FullScreenFill)->Unit(benchmark::kMillisecond);

// The freehand filter reads and writes up to a million single pixels.
void BM_SetPixelGetPixel(benchmark::State& state) {
    HDC dc = CoveredScreenDC();
    for (auto _ : state) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                SetPixel(dc, x, y, RGB(0, 0, 0));
                benchmark::DoNotOptimize(GetPixel(dc, x + 1, y));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    sys::FreeScreenDC(dc);
}
BENCHMARK(BM_SetPixelGetPixel)->Unit(benchmark::kMillisecond);

}  // namespace
