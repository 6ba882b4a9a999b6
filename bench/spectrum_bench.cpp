// The arithmetic of the spectrum commands on random pictures: the FFT command (conversion,
// two-dimensional transform, amplitude range and image), the IFFT path (copy, conjugate,
// transform, grey values), each filter, and the plain reference loops they replaced; beside
// them FFTW's two-dimensional transform (single precision, FFTW_MEASURE) on one thread and on
// as many threads as Tarvik uses, and a memcpy of the complex picture.
#include "spectrum_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "system/core/memory.h"
#include "tarvik/guards.h"
#include "tarvik/parallel.h"
#include "tarvik/spectrum.h"

#ifdef TARVIK_HAVE_FFTW
#include <fftw3.h>
#endif

namespace spectrum_bench {

namespace {

using tarvik::Progress;

// The loops want a Progress to report to; this one shows nothing and answers true to every step,
// so the times hold no window work.
class Quiet : public Progress {
  public:
    void SetText(const char*) override {}
    bool Step(long) override { return true; }
};

// Built on first use and kept until the program ends. Record fills it while the benchmarks run and
// Get reads it for the ratios.
std::map<std::string, double>& Results() {
    static std::map<std::string, double> results;
    return results;
}

// The pictures and spectra of one side, made once.
struct Data {
    // Zero marks an entry that DataFor has not filled yet.
    int w = 0;
    std::vector<BYTE> pixels;
    std::vector<prcomplex> table, spectrum;
    // One byte per sample, row after row; nonzero means marked.
    std::vector<BYTE> marks;
};

// Makes the data of a side on the first call and returns the stored data afterwards. The reference
// stays good when another side is added, because a std::map does not move its elements. The
// benchmarks call this before their timing loop, so making the data is not measured.
const Data& DataFor(int w) {
    static std::map<int, Data> all;
    Data& d = all[w];
    if (d.w == 0) {
        d.w = w;
        // Seeded with the side, so each run of the program measures the same picture and the same
        // marks.
        std::mt19937 random{unsigned(w)};
        d.pixels.resize(std::size_t(w) * w);
        for (BYTE& b : d.pixels) {
            b = BYTE(random());
        }
        // Byte value i becomes the complex number i + 0i.
        for (int i = 0; i < 256; ++i) {
            d.table.push_back({float(i), 0.0f});
        }
        d.spectrum.resize(std::size_t(w) * w);
        std::vector<prcomplex> a(w), b(w);
        Quiet q;
        // The spectrum is made with the fast loops whichever loops are measured later, so plain
        // and fast filters start from the same samples. The conversion fills d.spectrum and the
        // transform then works on it in place.
        tarvik::ConvertBMPToComplexRows(d.pixels.data(), DWORD(w), d.table.data(),
                                        d.spectrum.data(), w, w, true, q);
        tarvik::Transform2D(d.spectrum.data(), w, w, a.data(), b.data(), q);
        d.marks.resize(d.spectrum.size());
        for (BYTE& m : d.marks) {
            // Marks about one sample in five, scattered over the whole picture.
            m = (random() % 5) == 0;
        }
    }
    return d;
}

// The plain loops or the fast ones, by name.
struct Loops {
    // The pointer types are taken from the fast functions, so a reference function fits its slot
    // only while its signature is the same. The initialisers below are positional and must keep
    // the order of these members.
    decltype(&tarvik::ConvertBMPToComplexRows) convert;
    decltype(&tarvik::Transform2D) transform;
    decltype(&tarvik::FindAmplitudeRange) range;
    decltype(&tarvik::PlotAmplitudeRows) plot;
    decltype(&tarvik::ConjugateRows) conjugate;
    decltype(&tarvik::ConvertComplexToBMPRows) inverse;
    decltype(&tarvik::FilterRows) filter;
};
const Loops kFast = {tarvik::ConvertBMPToComplexRows,
                     tarvik::Transform2D,
                     tarvik::FindAmplitudeRange,
                     tarvik::PlotAmplitudeRows,
                     tarvik::ConjugateRows,
                     tarvik::ConvertComplexToBMPRows,
                     tarvik::FilterRows};
const Loops kPlain = {tarvik::reference::ConvertBMPToComplexRows,
                      tarvik::reference::Transform2D,
                      tarvik::reference::FindAmplitudeRange,
                      tarvik::reference::PlotAmplitudeRows,
                      tarvik::reference::ConjugateRows,
                      tarvik::reference::ConvertComplexToBMPRows,
                      tarvik::reference::FilterRows};

// The complex picture the commands work on, in a memory block as the windows hold it (large
// blocks get huge pages), touched once before the timing as a vector's would be.
class Samples {
  public:
    explicit Samples(std::size_t count)
        : count_(count),
          block_(GlobalAlloc(GHND, DWORD(count * sizeof(prcomplex) + 7))),
          lock_(block_.get()) {
        // Ends the whole run rather than skipping one benchmark: without the block the loops would
        // have nowhere to write.
        if (!lock_.ok()) {
            std::fprintf(stderr, "spectrum_bench: no memory for %zu samples\n", count);
            std::abort();
        }
        // GHND memory is zeroed already; the point of writing it is to take the page faults here.
        // With one iteration per repetition they would otherwise fall into the measured time.
        std::memset(data(), 0, count * sizeof(prcomplex));
    }
    prcomplex* data() { return lock_.as<prcomplex>(); }
    std::size_t size() const { return count_; }

  private:
    std::size_t count_;
    // Declared before the lock: the lock is made from this block, and on destruction it is
    // released before the block is freed.
    tarvik::OwnedBlock block_;
    tarvik::BlockLock lock_;
};

// Runs with the given thread count (0: all) and puts the count back.
class Threads {
  public:
    explicit Threads(int n) { tarvik::SetThreadCount(n); }
    // Sets 0, not the count that was in force before, so these objects are not for nesting: the
    // end of an inner one would also lift the limit of the outer one.
    ~Threads() { tarvik::SetThreadCount(0); }
};

// Times the transform alone. It overwrites its input, so every iteration converts the picture
// again while the clock is stopped.
void Transform(benchmark::State& state, const Loops& loops, int w, int threads) {
    Threads use(threads);
    const Data& d = DataFor(w);
    Samples s(d.spectrum.size());
    std::vector<prcomplex> a(w), b(w);
    Quiet q;
    for (auto _ : state) {
        state.PauseTiming();
        loops.convert(d.pixels.data(), DWORD(w), d.table.data(), s.data(), w, w, true, q);
        state.ResumeTiming();
        loops.transform(s.data(), w, w, a.data(), b.data(), q);
        // Makes the compiler treat the results as used, so it cannot drop the writes to memory.
        benchmark::ClobberMemory();
    }
}

// What a whole command works on at side w with the given thread count: the picture's data, the
// samples, the transform's row buffers and the amplitude image.
struct Command {
    Command(int w, int threads)
        : use(threads), d(DataFor(w)), s(d.spectrum.size()), a(w), b(w), image(d.pixels.size()) {}
    // The order of these members matters: the thread count is set first and put back last, and d
    // must be bound before s and image take their sizes from it.
    Threads use;
    const Data& d;
    Samples s;
    std::vector<prcomplex> a, b;
    std::vector<BYTE> image;
    Quiet q;
};

// Nothing needs restoring between iterations, since the conversion, which is part of the command,
// rewrites the samples from the pixels each time.
void FftCommand(benchmark::State& state, const Loops& loops, int w, int threads) {
    Command c(w, threads);
    for (auto _ : state) {
        float lo, hi;
        loops.convert(c.d.pixels.data(), DWORD(w), c.d.table.data(), c.s.data(), w, w, true, c.q);
        loops.transform(c.s.data(), w, w, c.a.data(), c.b.data(), c.q);
        // Sets lo and hi, which have no value before this call, so it must come before the plot.
        loops.range(c.s.data(), w, w, &lo, &hi, c.q);
        loops.plot(c.s.data(), c.image.data(), DWORD(w), w, w, lo, hi, true, c.q);
        benchmark::ClobberMemory();
    }
}

// The amplitude image alone: range search and plot of the spectrum.
void AmplitudeImage(benchmark::State& state, const Loops& loops, int w, int threads) {
    Threads use(threads);
    const Data& d = DataFor(w);
    std::vector<BYTE> image(d.pixels.size());
    Quiet q;
    for (auto _ : state) {
        float lo, hi;
        // Search and plot only read the spectrum, so the shared data is used directly, without a
        // copy.
        loops.range(d.spectrum.data(), w, w, &lo, &hi, q);
        loops.plot(d.spectrum.data(), image.data(), DWORD(w), w, w, lo, hi, true, q);
        benchmark::ClobberMemory();
    }
}

void IfftPath(benchmark::State& state, const Loops& loops, int w, int threads) {
    Command c(w, threads);
    for (auto _ : state) {
        // The copy is timed because it belongs to the path; it also restores the samples that the
        // steps below overwrite.
        std::memcpy(c.s.data(), c.d.spectrum.data(), c.s.size() * sizeof(prcomplex));
        // The forward transform of conjugated samples is the conjugate of the inverse transform,
        // up to a constant factor, so the same transform serves both directions.
        loops.conjugate(c.s.data(), w, w, c.q);
        loops.transform(c.s.data(), w, w, c.a.data(), c.b.data(), c.q);
        loops.inverse(c.s.data(), c.image.data(), DWORD(w), w, w, true, c.q);
        benchmark::ClobberMemory();
    }
}

// Takes no thread count and runs with the one in force, which is all threads once a Threads object
// has gone. The filter changes the samples in place, so they are copied afresh with the clock
// stopped.
void Filter(benchmark::State& state, const Loops& loops, int w, int kind) {
    const Data& d = DataFor(w);
    std::vector<prcomplex> s(d.spectrum.size());
    std::vector<BYTE> image(d.pixels.size());
    tarvik::FilterCallbacks callbacks;
    // Both callbacks hold references to locals of this function, so they must not be kept beyond
    // it. The mark of x = 3, y = 2 at side 2048 is byte 2 * 2048 + 3 = 4099.
    callbacks.isMarked = [&](int x, int y) { return d.marks[std::size_t(y) * w + x] != 0; };
    // The freehand marks a band of rows at a time, as the window reads them from its picture.
    callbacks.markedRows = [&](int y0, int rows, BYTE* m) {
        std::memcpy(m, d.marks.data() + std::size_t(y0) * w, std::size_t(rows) * w);
    };
    Quiet q;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(s.data(), d.spectrum.data(), s.size() * sizeof(prcomplex));
        state.ResumeTiming();
        // The two values grow with the side: 256 and 682 at 2048, 512 and 1365 at 4096.
        loops.filter(kind, w / 8, w / 3, s.data(), image.data(), DWORD(w), w, w, callbacks, q);
        benchmark::ClobberMemory();
    }
}

// The base of the filter ratios: the same number of bytes as a filter's samples, copied on the
// calling thread.
void Memcpy(benchmark::State& state, int w) {
    const Data& d = DataFor(w);
    // The vector's constructor writes every element, so the destination's pages are touched before
    // the timing.
    std::vector<prcomplex> s(d.spectrum.size());
    for (auto _ : state) {
        std::memcpy(s.data(), d.spectrum.data(), s.size() * sizeof(prcomplex));
        benchmark::ClobberMemory();
    }
}

#ifdef TARVIK_HAVE_FFTW
void Fftw(benchmark::State& state, int w, int threads) {
    const Data& d = DataFor(w);
    const std::size_t n = std::size_t(w) * w;
    auto* data = fftwf_alloc_complex(n);
    // Applies to plans made after it, so it has to come before the plan.
    fftwf_plan_with_nthreads(threads);
    // Planning with FFTW_MEASURE runs trial transforms and overwrites the array. The spectrum is
    // therefore copied in only afterwards, and planning stays outside the timing.
    fftwf_plan plan = fftwf_plan_dft_2d(w, w, data, data, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : state) {
        state.PauseTiming();
        // Relies on prcomplex having the layout of fftwf_complex, two floats. The transform is in
        // place, so the input is restored for each iteration.
        std::memcpy(data, d.spectrum.data(), n * sizeof(prcomplex));
        state.ResumeTiming();
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
}
#endif

// Gives "Memcpy/2048" without a third part and "Transform2D/2048/1thread" with one. Register and
// PrintRatios both build their names here, which is how a result finds its line.
std::string Name(const char* what, int w, const std::string& how = "") {
    return std::string(what) + "/" + std::to_string(w) + (how.empty() ? "" : "/" + how);
}

// Each repetition is one iteration, and with more than one repetition only the aggregates are
// reported, among them the median that the collector keeps. Wall time is used because CPU time of
// the main thread would leave out the workers. The library adds settings such as the repetitions
// to the full name, but the collector records the bare function name, so the keys stay as given
// here.
void Add(const std::string& name, std::function<void(benchmark::State&)> run, int repetitions) {
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& s) { run(s); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(repetitions > 1);
}

// Indexed by kind - kLowpass, so the order must follow the filter constants from kLowpass to
// kFreehand.
const char* const kFilterNames[] = {"Lowpass",   "Highpass",   "Bandpass", "Bandstop",
                                    "BWLowpass", "BWHighpass", "Freehand"};

// Returns 0 for a benchmark that has no result, for example one left out by a filter on the
// command line, and adds no entry to the map.
double Get(const std::string& name) {
    auto it = Results().find(name);
    return it == Results().end() ? 0.0 : it->second;
}

// Prints nothing without a time, the time alone without a base, and otherwise the ratio too: 30 ms
// against a base of 20 ms gives 1.50 x. The target is only text and is not checked.
void Line(const char* label, const std::string& name, const std::string& base, const char* target) {
    const double t = Get(name), b = Get(base);
    if (t == 0.0) {
        return;
    }
    if (b == 0.0) {
        std::printf("  %-46s %9.1f ms\n", label, t);
    } else {
        std::printf("  %-46s %9.1f ms  %6.2f x  %s\n", label, t, t / b, target);
    }
}

}  // namespace

// A second result under the same name replaces the first.
void Record(const std::string& name, double milliseconds) {
    Results()[name] = milliseconds;
}

// Only registers; pictures and plans are made when a benchmark runs. It must be called before the
// benchmarks are run.
void Register() {
    const int all = tarvik::ThreadCount();
    // Even a count of one gives "1threads", which stays distinct from the "1thread" of the
    // single-threaded runs.
    const std::string allName = std::to_string(all) + "threads";
#ifdef TARVIK_HAVE_FFTW
    // FFTW requires this before any other call when threads are used.
    fftwf_init_threads();
#endif
    for (int w : {2048, 4096}) {
        // A 4096 picture has four times the samples, so it gets fewer repetitions.
        const int reps = w == 2048 ? 7 : 3;
#ifdef TARVIK_HAVE_FFTW
        Add(
            Name("FFTW2D", w, "1thread"), [w](benchmark::State& s) { Fftw(s, w, 1); }, reps);
        // FFTW is given the actual count, while Tarvik's runs below pass 0 to mean all threads.
        Add(
            Name("FFTW2D", w, allName), [w, all](benchmark::State& s) { Fftw(s, w, all); }, reps);
#endif
        Add(
            Name("Transform2D", w, allName),
            [w](benchmark::State& s) { Transform(s, kFast, w, 0); }, reps);
        Add(
            Name("Transform2D", w, "1thread"),
            [w](benchmark::State& s) { Transform(s, kFast, w, 1); }, reps);
        Add(
            Name("FFTCommand", w, allName),
            [w](benchmark::State& s) { FftCommand(s, kFast, w, 0); }, reps);
        Add(
            Name("FFTCommand", w, "1thread"),
            [w](benchmark::State& s) { FftCommand(s, kFast, w, 1); }, reps);
        Add(
            Name("IFFTPath", w, allName), [w](benchmark::State& s) { IfftPath(s, kFast, w, 0); },
            reps);
        Add(
            Name("Amplitude", w, "1thread"),
            [w](benchmark::State& s) { AmplitudeImage(s, kFast, w, 1); }, reps);
        Add(
            Name("Amplitude", w, allName),
            [w](benchmark::State& s) { AmplitudeImage(s, kFast, w, 0); }, reps);
        Add(
            Name("Memcpy", w), [w](benchmark::State& s) { Memcpy(s, w); }, reps);
        // Counts through the kinds, so their constants must be consecutive.
        for (int kind = tarvik::kLowpass; kind <= tarvik::kFreehand; ++kind) {
            Add(
                Name(kFilterNames[kind - tarvik::kLowpass], w, allName),
                [w, kind](benchmark::State& s) { Filter(s, kFast, w, kind); }, reps);
        }
    }
    // The plain loops, as they ran before (one run each: they take seconds).
    constexpr int w = 2048;
    // The plain loops are registered at 2048 only, on one thread.
    Add(
        Name("Transform2D", w, "plain"), [](benchmark::State& s) { Transform(s, kPlain, w, 1); },
        3);
    Add(
        Name("FFTCommand", w, "plain"), [](benchmark::State& s) { FftCommand(s, kPlain, w, 1); },
        3);
    Add(
        Name("IFFTPath", w, "plain"), [](benchmark::State& s) { IfftPath(s, kPlain, w, 1); }, 3);
    Add(
        Name("Lowpass", w, "plain"),
        [](benchmark::State& s) { Filter(s, kPlain, w, tarvik::kLowpass); }, 3);
    Add(
        Name("BWLowpass", w, "plain"),
        [](benchmark::State& s) { Filter(s, kPlain, w, tarvik::kButterworthLow); }, 3);
    Add(
        Name("Freehand", w, "plain"),
        [](benchmark::State& s) { Filter(s, kPlain, w, tarvik::kFreehand); }, 3);
    Add(
        Name("Amplitude", w, "plain"), [](benchmark::State& s) { AmplitudeImage(s, kPlain, w, 1); },
        3);
}

void PrintRatios() {
    // Must give the same text as in Register, which holds because each Threads object sets the
    // count back to all.
    const std::string all = std::to_string(tarvik::ThreadCount()) + "threads";
    std::printf(
        "\nSpectrum path, medians; ratios to FFTW single precision (FFTW_MEASURE) from "
        "this run; %d threads\n",
        tarvik::ThreadCount());
    for (int w : {2048, 4096}) {
        // The common base of the transform, command and amplitude lines; a ratio of 0.25 means
        // four times as fast as FFTW on one thread.
        const std::string f1 = Name("FFTW2D", w, "1thread");
        std::printf("%d x %d:\n", w, w);
        Line("FFTW 2-D transform, 1 thread", f1, "", "");
        Line(("FFTW 2-D transform, " + all).c_str(), Name("FFTW2D", w, all), f1, "");
        // At 4096 the plain lines find no result and are left out.
        Line("2-D transform, plain loops (before)", Name("Transform2D", w, "plain"), f1, "");
        Line("2-D transform, 1 thread", Name("Transform2D", w, "1thread"), f1, "");
        Line(("2-D transform, " + all).c_str(), Name("Transform2D", w, all), f1, "");
        // Compares with FFTW on equally many threads instead of one.
        Line(("2-D transform, " + all + " vs FFTW same threads").c_str(),
             Name("Transform2D", w, all), Name("FFTW2D", w, all), "");
        Line("FFT command arithmetic, plain loops (before)", Name("FFTCommand", w, "plain"), f1,
             "");
        Line("FFT command arithmetic, 1 thread", Name("FFTCommand", w, "1thread"), f1,
             w == 2048 ? "(target <= 2.5)" : "");
        Line(("FFT command arithmetic, " + all).c_str(), Name("FFTCommand", w, all), f1,
             w == 2048 ? "(target <= 1.0)" : "");
        Line("amplitude image, plain loops (before)", Name("Amplitude", w, "plain"), f1, "");
        Line("amplitude image (range + plot), 1 thread", Name("Amplitude", w, "1thread"), f1, "");
        Line(("amplitude image (range + plot), " + all).c_str(), Name("Amplitude", w, all), f1, "");
        Line("IFFT path arithmetic, plain loops (before)", Name("IFFTPath", w, "plain"), f1, "");
        Line(("IFFT path arithmetic, " + all).c_str(), Name("IFFTPath", w, all), f1,
             w == 2048 ? "(target <= 1.0)" : "");
        // The filters are measured against this single-threaded copy instead of FFTW.
        const std::string copy = Name("Memcpy", w);
        Line("memcpy of the complex picture", copy, "", "");
        Line("Lowpass, plain loop (before), vs memcpy", Name("Lowpass", w, "plain"), copy, "");
        Line("BWLowpass, plain loop (before), vs memcpy", Name("BWLowpass", w, "plain"), copy, "");
        Line("Freehand, plain loop (before), vs memcpy", Name("Freehand", w, "plain"), copy, "");
        for (const char* filter : kFilterNames) {
            Line((std::string(filter) + ", " + all + ", vs memcpy").c_str(), Name(filter, w, all),
                 copy, w == 2048 ? "(target <= 3)" : "");
        }
    }
}

}  // namespace spectrum_bench
