// The benchmarks' main: Google Benchmark's runner, and after it the ratios of the spectrum
// figures (spectrum_bench.cpp) to FFTW's, taken from the same run.
#include <benchmark/benchmark.h>

#include "spectrum_bench.h"

namespace {

// Passes every run on to the console and keeps the medians (or single runs) by name.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (single || run.aggregate_name == "median") {
                spectrum_bench::Record(run.run_name.function_name,
                                       run.GetAdjustedRealTime() /
                                           benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    spectrum_bench::Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    spectrum_bench::PrintRatios();
    benchmark::Shutdown();
    return 0;
}
