// The live preview: from a change of the radius to the preview's pixels for a 1024 x 1024
// spectrum (copy of the spectrum, filter, inverse transform, grey values), as the worker does
// it; and the zoomed view of a 2048 x 2048 spectrum at 1/4 and at 4:1 in a 1000 x 700 client.
#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <vector>

#include "tarvik/preview.h"
#include "tarvik/spectrum.h"
#include "tarvik/zoom.h"

namespace {

void BM_LivePreview1024(benchmark::State& state) {
    const int n = 1024;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1e4f, 1e4f);
    std::vector<prcomplex> spectrum(std::size_t(n) * n);
    for (prcomplex& z : spectrum) {
        z = prcomplex{value(random), value(random)};
    }
    std::atomic<bool> cancel{false};
    std::vector<BYTE> pixels;
    int radius = 100;
    for (auto _ : state) {
        tarvik::PreviewJob job;
        job.samples = spectrum;
        job.w = n;
        job.h = n;
        job.kind = tarvik::kLowpass;
        job.r1 = radius++;
        job.r2 = -1;
        benchmark::DoNotOptimize(tarvik::ComputePreview(job, cancel, &pixels));
    }
}
BENCHMARK(BM_LivePreview1024)->Unit(benchmark::kMillisecond);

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
