// The FFT kernel against FFTW (single precision, one thread) on the lengths of square
// pictures. One iteration is what one picture costs the two-dimensional transform: 2n
// transforms of length n, each on fresh input.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "tarvik/fastfft.h"
#include "tarvik/fft.h"

#ifdef TARVIK_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

std::vector<prcomplex> RandomSamples(int n) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    std::vector<prcomplex> v(n);
    for (prcomplex& s : v) {
        s = {value(random), 0.0f};
    }
    return v;
}

// The plain kernel and the fast one (vector code where the processor has it).
template <int (*Kernel)(prcomplex*, prcomplex*, int)>
void BM_Tarvik(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<prcomplex> input = RandomSamples(n);
    std::vector<prcomplex> x(n), y(n);
    for (auto _ : state) {
        for (int t = 0; t < 2 * n; ++t) {
            std::memcpy(x.data(), input.data(), n * sizeof(prcomplex));
            benchmark::DoNotOptimize(Kernel(x.data(), y.data(), n));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_Tarvik<fft>)->RangeMultiplier(2)->Range(256, 4096);
BENCHMARK(BM_Tarvik<tarvik::FastFft>)->RangeMultiplier(2)->Range(256, 4096);

#ifdef TARVIK_HAVE_FFTW
// fftwf_complex is two floats, real first, like prcomplex, so the input copies straight in.
void BM_Fftwf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<prcomplex> input = RandomSamples(n);
    auto* in = fftwf_alloc_complex(n);
    auto* out = fftwf_alloc_complex(n);
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        for (int t = 0; t < 2 * n; ++t) {
            std::memcpy(in, input.data(), n * sizeof(prcomplex));
            fftwf_execute(plan);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}
BENCHMARK(BM_Fftwf)->RangeMultiplier(2)->Range(256, 4096);
#endif

}  // namespace
