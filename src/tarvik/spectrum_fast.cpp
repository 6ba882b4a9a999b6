// The loops the program runs: the plain loops of spectrum.cpp spread over threads, rows or
// columns at a time, with the vector kernels where there are some. Every sample is computed
// by the same operations as in the plain loop, so the numbers are the same bit for bit.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tarvik/fastfft.h"
#include "tarvik/fftlanes.h"
#include "tarvik/parallel.h"
#include "tarvik/simd.h"
#include "tarvik/simd_amplitude.h"
#include "tarvik/simd_filter.h"
#include "tarvik/spectrum.h"

namespace tarvik {

namespace {

// A thread gathers at most this many columns into its tile, and a tile holds at most this many
// samples per array, so that it stays in the thread's own cache.
constexpr long kMaxTileColumns = 16;
constexpr long kMaxTileSamples = 1L << 15;
// The columns of a tile lie this many samples (one cache line) further apart than their length,
// so that a row of the tile does not fall into one set of the cache.
constexpr long kTilePadding = 8;
// The rows of a tile are 16 KiB or more apart in the picture, too far for the processor to
// guess; the gather and the scatter ask for the row this many rows ahead.
constexpr int kPrefetchRows = 12;
constexpr long kSamplesPerLine = 8;

void PrefetchSegment(const prcomplex* p, long columns, bool forWriting) {
    for (long k = 0; k < columns; k += kSamplesPerLine) {
        if (forWriting) {
            __builtin_prefetch(p + k, 1);
        } else {
            __builtin_prefetch(p + k, 0);
        }
    }
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Buffer = std::unique_ptr<T, FreeDeleter>;

template <class T>
T* Allocate(std::size_t count) {
    return static_cast<T*>(std::malloc(count * sizeof(T)));
}

// Per-thread scratch of equal size; fewer threads when memory runs short (at least one).
template <class T>
class PerThread {
  public:
    PerThread(int threads, std::size_t count) {
        for (int t = 0; t < threads; ++t) {
            T* p = Allocate<T>(count);
            if (p == nullptr) {
                break;
            }
            buffers_.emplace_back(p);
        }
    }
    int threads() const { return int(buffers_.size()); }
    T* operator[](int thread) const { return buffers_[std::size_t(thread)].get(); }

  private:
    std::vector<Buffer<T>> buffers_;
};

// An ordered loop over the rows of a picture with one progress pass.
OrderedLoop RowLoop(int h, Progress& progress, int pass = 0, int passes = 1) {
    OrderedLoop loop;
    loop.count = h;
    loop.window = CancelWindow(h);
    loop.step = [&progress, h, pass, passes](long y) {
        return progress.Step(PassPercent(y, h - 1, pass, passes));
    };
    loop.show = [&progress, h, pass, passes](long y) {
        progress.Show(PassPercent(y, h - 1, pass, passes));
    };
    return loop;
}

const prcomplex* StoredRow(const prcomplex* samples, long y, int w, int h) {
    return samples + SampleIndex(0, int(y), w, h);
}
prcomplex* StoredRow(prcomplex* samples, long y, int w, int h) {
    return samples + SampleIndex(0, int(y), w, h);
}

// ---- The two-dimensional transform --------------------------------------------------------

// Row y (0 based in storage order): transformed, multiplied by w, written back.
void TransformRow(const FftPlan& plan, prcomplex* row, prcomplex* a, prcomplex* b) {
    const int n = plan.Length();
    std::memcpy(a, row, sizeof(prcomplex) * n);
    const prcomplex* r = plan.Run(a, b) == 1 ? a : b;
    for (int x = 0; x < n; ++x) {
        row[x] = {float(double(r[x].real) * n), float(double(r[x].imag) * n)};
    }
}

// Columns x0 .. x1 - 1 in the accessors' order (y = 0 the top row): gathered into a tile, one
// contiguous array per column, transformed, scattered back.
void TransformColumns(const FftPlan& plan, prcomplex* samples, long x0, long x1, prcomplex* tile) {
    const int n = plan.Length();
    const long columns = x1 - x0;
    const long stride = n + kTilePadding;
    prcomplex* a = tile;
    prcomplex* b = tile + columns * stride;
    for (int y = 0; y < n; ++y) {
        const prcomplex* in = StoredRow(samples, y, n, n) + x0;
        if (y + kPrefetchRows < n) {
            PrefetchSegment(StoredRow(samples, y + kPrefetchRows, n, n) + x0, columns, false);
        }
        for (long k = 0; k < columns; ++k) {
            a[k * stride + y] = in[k];
        }
    }
    int selector = 1;
    for (long k = 0; k < columns; ++k) {
        selector = plan.Run(a + k * stride, b + k * stride);
    }
    const prcomplex* r = selector == 1 ? a : b;
    for (int y = 0; y < n; ++y) {
        prcomplex* out = StoredRow(samples, y, n, n) + x0;
        if (y + kPrefetchRows < n) {
            PrefetchSegment(StoredRow(samples, y + kPrefetchRows, n, n) + x0, columns, true);
        }
        for (long k = 0; k < columns; ++k) {
            out[k] = r[k * stride + y];
        }
    }
}

// `lanes` rows from `rows` on, side by side through the lanes kernel, multiplied by w.
void TransformRowTile(const FftPlan& plan, prcomplex* rows, int lanes, prcomplex* scratch) {
    const long n = plan.Length();
    const LaneView tile{rows, 1, n};
    TransformLanes(plan, tile, tile, lanes, scratch, true);
}

// `lanes` columns from x0 on, in the accessors' order, through the lanes kernel: their stored
// rows are already side by side.
void TransformColumnTile(const FftPlan& plan, prcomplex* samples, long x0, int lanes,
                         prcomplex* scratch) {
    const long n = plan.Length();
    const LaneView columns{samples + (n - 1) * n + x0, -n};
    TransformLanes(plan, columns, columns, lanes, scratch);
}

// How the passes are spread: lines per work unit, threads, and scratch samples per thread. The
// lanes kernel takes a power of two of lines at a time; its tiles, one per thread, must fit in
// the cancel window together. When even the narrowest tiles of all threads do not fit, every
// thread takes one line at a time: all threads on single lines are faster than the few that
// tiles would leave working.
struct TransformShape {
    int lanes = 0;  // 0: one line at a time
    long grain = 1;
    int threads = 1;
    std::size_t scratch = 0;
};

TransformShape ShapeFor(int n, long window, int threads) {
    TransformShape shape;
    if (LanesAvailable() && long(threads) * kMinLanes <= window) {
        int lanes = kMaxLanes;
        while (lanes > kMinLanes && (lanes > n || lanes * long(threads) > window)) {
            lanes /= 2;
        }
        shape.lanes = lanes;
        shape.grain = lanes;
        shape.threads = int(std::max(1L, std::min(long(threads), window / lanes)));
        // A tile cut short by Cancel goes through the gathering loop in the same scratch.
        shape.scratch =
            std::max(LanesScratch(n, lanes), 2 * std::size_t(lanes) * (n + kTilePadding));
        return shape;
    }
    const long columns =
        std::max(1L, std::min({kMaxTileColumns, window / threads, kMaxTileSamples / n}));
    shape.grain = columns;
    shape.threads = threads;
    shape.scratch = 2 * std::size_t(columns) * (n + kTilePadding);
    return shape;
}

}  // namespace

TransformResult Transform2D(prcomplex* samples, int w, int h, prcomplex* a, prcomplex* b,
                            Progress& progress) {
    // The plain loop steps before its first row and only then meets a refusing kernel.
    if (!progress.Step(PassPercent(0, h - 1, 0, 2))) {
        return TransformResult::Cancelled;
    }
    const FftPlan* plan = FftPlan::For(w);
    if (plan == nullptr) {
        return TransformResult::KernelFailed;
    }
    const long window = CancelWindow(w);
    const TransformShape shape = ShapeFor(w, window, ThreadCount());
    PerThread<prcomplex> scratch(shape.threads, shape.scratch);
    auto scratchOf = [&](int thread) -> prcomplex* {
        return scratch.threads() > 0 ? scratch[thread] : nullptr;
    };
    const bool tiles = scratch.threads() > 0 && shape.lanes > 0;
    const long grain = scratch.threads() > 0 ? shape.grain : 1;

    OrderedLoop rows = RowLoop(h, progress, 0, 2);
    rows.stepped = 1;
    rows.threads = std::max(1, scratch.threads());
    rows.grain = tiles ? grain : 1;
    rows.window = std::max(rows.window, rows.grain);
    rows.body = [&](long first, long last, int thread) {
        prcomplex* s = scratchOf(thread);
        if (tiles && last - first == shape.lanes) {
            TransformRowTile(*plan, samples + first * w, shape.lanes, s);
            return;
        }
        for (long y = first; y < last; ++y) {
            TransformRow(*plan, samples + y * w, s ? s : a, s ? s + w : b);
        }
    };
    if (RunOrdered(rows) < h) {
        return TransformResult::Cancelled;
    }

    progress.SetText(kTransformingColumnsText);
    OrderedLoop cols;
    cols.count = w;
    cols.grain = grain;
    cols.window = std::max(window, cols.grain);
    cols.threads = std::max(1, scratch.threads());
    cols.step = [&progress, w](long x) { return progress.Step(PassPercent(x, w - 1, 1, 2)); };
    cols.show = [&progress, w](long x) { progress.Show(PassPercent(x, w - 1, 1, 2)); };
    // Without scratch of its own the loop works one column at a time in the caller's arrays; a
    // tile cut short by Cancel goes column by column.
    cols.body = [&](long first, long last, int thread) {
        prcomplex* s = scratchOf(thread);
        if (tiles && last - first == shape.lanes) {
            TransformColumnTile(*plan, samples, first, shape.lanes, s);
            return;
        }
        if (s != nullptr) {
            TransformColumns(*plan, samples, first, last, s);
            return;
        }
        for (long x = first; x < last; ++x) {
            for (int y = 0; y < h; ++y) {
                a[y] = samples[SampleIndex(int(x), y, w, h)];
            }
            const prcomplex* r = plan->Run(a, b) == 1 ? a : b;
            for (int y = 0; y < h; ++y) {
                samples[SampleIndex(int(x), y, w, h)] = r[y];
            }
        }
    };
    return RunOrdered(cols) < w ? TransformResult::Cancelled : TransformResult::Done;
}

// ---- Conversions ----------------------------------------------------------------------------

namespace {

// Whether entry g of the table is (g, 0), bit for bit, for every g.
bool IsGreyTable(const prcomplex* table) {
    for (int g = 0; g < 256; ++g) {
        const prcomplex c{float(g), 0.0f};
        if (std::memcmp(&table[g], &c, sizeof c) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// With AVX2 and the grey table the program makes, the samples are formed from the grey values
// directly (avx2::GreyToComplexRow) instead of looked up.
bool ConvertBMPToComplexRows(const BYTE* pixels, DWORD stride, const prcomplex* table,
                             prcomplex* samples, int w, int h, bool centred, Progress& progress) {
    const bool vector = ActiveSimdLevel() >= SimdLevel::Avx2 && IsGreyTable(table);
    OrderedLoop loop = RowLoop(h, progress);
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            const BYTE* in = pixels + std::size_t(h - 1 - y) * stride;
            if (vector) {
                avx2::GreyToComplexRow(in, StoredRow(samples, y, w, h), w, int(y), centred);
            } else {
                rows::ToComplex(in, table, StoredRow(samples, y, w, h), w, int(y), centred);
            }
        }
    };
    return RunOrdered(loop) == h;
}

bool ConjugateRows(prcomplex* samples, int w, int h, Progress& progress) {
    OrderedLoop loop = RowLoop(h, progress);
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            rows::Conjugate(StoredRow(samples, y, w, h), w);
        }
    };
    return RunOrdered(loop) == h;
}

bool ConvertComplexToBMPRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                             bool centred, Progress& progress) {
    const float fw = float(w);
    const float divisor = fw * fw * fw * fw;
    const bool wide = ActiveSimdLevel() >= SimdLevel::Avx512;
    OrderedLoop loop = RowLoop(h, progress);
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
            if (wide) {
                avx512::InverseGreyRow(StoredRow(samples, y, w, h), out, w, int(y), centred,
                                       divisor);
            } else {
                rows::ToGrey(StoredRow(samples, y, w, h), out, w, int(y), centred, divisor);
            }
        }
    };
    return RunOrdered(loop) == h;
}

// ---- The amplitude image --------------------------------------------------------------------

namespace {

// The bounds one thread has found, updated as the plain loop updates its bounds.
struct Bounds {
    float lo = 0.0f;
    float hi = 0.0f;
    void Take(float a, float b) {
        if (a > b) {
            std::swap(a, b);
        }
        if (a < lo) {
            lo = a;
        }
        if (b > hi) {
            hi = b;
        }
    }
};

}  // namespace

// The smallest and largest amplitude do not depend on the order the samples are met in: no
// amplitude is -0 and a NaN never replaces a bound, so each thread keeps bounds of its own and
// they are merged at the end by the same comparisons.
//
// With AVX2 the threads compare powers instead (PowerBoundsRow), and only the extreme
// powers get a logarithm. For powers p <= P the values v = sqrt(p) + 1 <= V (square root and
// sum are rounded correctly, so monotone), so the true log10 v <= log10 V. The library's log10
// is within a relative 2^-50 of the true value, so log10(v) <= log10(V) (1 + 2^-49), and as the
// rounding to float is monotone, every amplitude of a power <= P is at most the float of
// log10(V) (1 + kRangeMargin). When that float is the float of log10(V), the amplitude the
// sample of power P has, it is the largest amplitude; likewise (1 - kRangeMargin) for the
// smallest. When the margin reaches over a float boundary (about once in 2^16 searches), or no
// power went to a bound, the plain search over the same rows decides.
namespace {

constexpr float kRangeStartMax = -10000000.0f;
constexpr float kRangeStartMin = 10000000.0f;
constexpr double kRangeMargin = 0x1p-40;

struct alignas(64) PowerRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -1.0;
};

// fMin and fMax from the extreme powers; false when they do not settle them.
bool SettleRange(const PowerRange& r, float* fMin, float* fMax) {
    if (r.hi < 0.0 || r.lo == std::numeric_limits<double>::infinity()) {
        return false;
    }
    const double yHi = std::log10(std::sqrt(r.hi) + 1.0);
    const double yLo = std::log10(std::sqrt(r.lo) + 1.0);
    const float hi = float(yHi), lo = float(yLo);
    if (float(yHi * (1.0 + kRangeMargin)) != hi || float(yLo * (1.0 - kRangeMargin)) != lo) {
        return false;
    }
    *fMax = kRangeStartMax;
    *fMin = kRangeStartMin;
    if (hi > *fMax) {
        *fMax = hi;
    }
    if (lo < *fMin) {
        *fMin = lo;
    }
    return true;
}

// The plain search over rows 0 .. rows - 1, without progress.
void PlainRange(const prcomplex* samples, int w, int h, long rows, float* fMin, float* fMax) {
    Bounds b{kRangeStartMin, kRangeStartMax};
    for (long y = 0; y < rows; ++y) {
        const prcomplex* row = StoredRow(samples, y, w, h);
        for (int x = 0; x + 1 < w; x += 2) {
            b.Take(LogAmplitude(row[x]), LogAmplitude(row[x + 1]));
        }
    }
    *fMin = b.lo;
    *fMax = b.hi;
}

bool FindRangeByPowers(const prcomplex* samples, int w, int h, float* fMin, float* fMax,
                       Progress& progress) {
    std::vector<PowerRange> ranges(static_cast<std::size_t>(ThreadCount()));
    OrderedLoop loop = RowLoop(h, progress, 0, 2);
    loop.threads = int(ranges.size());
    const bool wide = ActiveSimdLevel() >= SimdLevel::Avx512;
    loop.body = [&](long first, long last, int thread) {
        PowerRange& r = ranges[std::size_t(thread)];
        for (long y = first; y < last; ++y) {
            if (wide) {
                avx512::PowerBoundsRow(StoredRow(samples, y, w, h), w, &r.lo, &r.hi);
            } else {
                avx2::PowerBoundsRow(StoredRow(samples, y, w, h), w, &r.lo, &r.hi);
            }
        }
    };
    const long done = RunOrdered(loop);
    PowerRange all;
    for (const PowerRange& r : ranges) {
        all.lo = std::min(all.lo, r.lo);
        all.hi = std::max(all.hi, r.hi);
    }
    if (!SettleRange(all, fMin, fMax)) {
        PlainRange(samples, w, h, done, fMin, fMax);
    }
    return done == h;
}

}  // namespace

bool FindAmplitudeRange(const prcomplex* samples, int w, int h, float* fMin, float* fMax,
                        Progress& progress) {
    if (ActiveSimdLevel() >= SimdLevel::Avx2) {
        return FindRangeByPowers(samples, w, h, fMin, fMax, progress);
    }
    const int threads = ThreadCount();
    PerThread<float> amplitudes(threads, std::size_t(w));
    if (amplitudes.threads() == 0) {
        return reference::FindAmplitudeRange(samples, w, h, fMin, fMax, progress);
    }
    std::vector<Bounds> bounds(std::size_t(amplitudes.threads()),
                               Bounds{kRangeStartMin, kRangeStartMax});
    OrderedLoop loop = RowLoop(h, progress, 0, 2);
    loop.threads = amplitudes.threads();
    loop.body = [&](long first, long last, int thread) {
        float* a = amplitudes[thread];
        Bounds& b = bounds[std::size_t(thread)];
        for (long y = first; y < last; ++y) {
            const prcomplex* row = StoredRow(samples, y, w, h);
            for (int x = 0; x < w; ++x) {
                a[x] = LogAmplitude(row[x]);
            }
            for (int x = 0; x + 1 < w; x += 2) {
                b.Take(a[x], a[x + 1]);
            }
        }
    };
    const bool done = RunOrdered(loop) == h;
    Bounds all{kRangeStartMin, kRangeStartMax};
    for (const Bounds& b : bounds) {
        if (b.lo < all.lo) {
            all.lo = b.lo;
        }
        if (b.hi > all.hi) {
            all.hi = b.hi;
        }
    }
    *fMin = all.lo;
    *fMax = all.hi;
    return done;
}

// With AVX2 each grey value comes from a cheap logarithm, and the exact one only where the
// cheap one cannot decide (avx2::GreyRow, avx512::GreyRow).
bool PlotAmplitudeRows(const prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                       float fMin, float fMax, bool afterSearch, Progress& progress) {
    const float s = AmplitudeScale(fMin, fMax);
    const SimdLevel level = ActiveSimdLevel();
    OrderedLoop loop = afterSearch ? RowLoop(h, progress, 1, 2) : RowLoop(h, progress);
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            const prcomplex* in = StoredRow(samples, y, w, h);
            BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
            if (level >= SimdLevel::Avx512) {
                avx512::GreyRow(in, out, w, fMin, s);
            } else if (level >= SimdLevel::Avx2) {
                avx2::GreyRow(in, out, w, fMin, s);
            } else {
                for (int x = 0; x < w; ++x) {
                    out[x] = GreyOfAmplitude(LogAmplitude(in[x]), fMin, s);
                }
            }
        }
    };
    return RunOrdered(loop) == h;
}

// ---- Filters --------------------------------------------------------------------------------

namespace {

// Bit j says whether byte m[j] is non-zero, for j < 8: each byte's bits are folded into its
// lowest (the shifts carry nothing into it from the next byte), and one product gathers the
// eight lowest bits into the top byte, bit j from byte j (every partial product is a bit of
// its own, so nothing carries).
unsigned MarkedBits(const BYTE* m) {
    std::uint64_t v;
    std::memcpy(&v, m, sizeof v);
    if constexpr (std::endian::native != std::endian::little) {
        v = __builtin_bswap64(v);
    }
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    v &= 0x0101010101010101ULL;
    return unsigned((v * 0x0102040810204080ULL) >> 56);
}

// The freehand kind: the calling thread reads the marks a band of `window` rows at a time, as it
// takes the step of the band's first row, and keeps them as one bit a sample (a 64th of the
// complex picture); the threads clear the marked samples; the calling thread reports them in
// order.
bool FreehandRows(prcomplex* samples, BYTE* pixels, DWORD stride, int w, int h,
                  const FilterCallbacks& callbacks, Progress& progress) {
    OrderedLoop loop = RowLoop(h, progress);
    const long band = loop.window;
    const std::size_t words = (std::size_t(w) + 63) / 64;  // a row's words of marks
    std::vector<std::uint64_t> marked(words * std::size_t(h));
    std::vector<BYTE> read(std::size_t(band) * w);
    loop.step = [&](long y) {
        if (!progress.Step(PassPercent(y, h - 1))) {
            return false;
        }
        if (y % band == 0) {
            const int rows = int(std::min<long>(band, h - y));
            callbacks.markedRows(int(y), rows, read.data());
            for (int r = 0; r < rows; ++r) {
                const BYTE* m = read.data() + std::size_t(r) * w;
                std::uint64_t* bits = marked.data() + std::size_t(y + r) * words;
                int x = 0;
                for (; x + 8 <= w; x += 8) {
                    bits[x / 64] |= std::uint64_t(MarkedBits(m + x)) << (x % 64);
                }
                for (; x < w; ++x) {
                    bits[x / 64] |= std::uint64_t(m[x] != 0) << (x % 64);
                }
            }
        }
        return true;
    };
    // Calls f(x) for every marked x of row y, in increasing x.
    auto forMarked = [&](long y, auto f) {
        const std::uint64_t* bits = marked.data() + std::size_t(y) * words;
        for (std::size_t i = 0; i < words; ++i) {
            for (std::uint64_t b = bits[i]; b != 0; b &= b - 1) {
                f(int(i * 64) + std::countr_zero(b));
            }
        }
    };
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            prcomplex* row = StoredRow(samples, y, w, h);
            BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
            forMarked(y, [&](int x) {
                row[x] = prcomplex{0.0f, 0.0f};
                out[x] = 0;
            });
        }
    };
    if (callbacks.removed) {
        loop.after = [&](long y) { forMarked(y, [&](int x) { callbacks.removed(x, int(y)); }); };
    }
    return RunOrdered(loop) == h;
}

// The first x at or right of a row's centre: CentreDistance falls towards it from both sides.
int CentreColumn(int w) {
    return std::clamp(int(std::ceil(double(float((w - 1) / 2.0)))), 0, w);
}

// Along a row the distance from the centre does not fall from the centre outwards: with xr the
// first x at or right of the centre, CentreDistance(xr + t, y) and CentreDistance(xr - 1 - t, y)
// do not fall as t grows (|dx| grows, and squaring, the sum, the square root and the rounding
// to float are all monotone). So each half of a row splits at the first t where the distance
// reaches r and the first where it passes r, for r = r1 and r2, into at most five runs on which
// every comparison the ideal kinds make is fixed, and one exact test decides a whole run.
class RowHalves {
  public:
    RowHalves(int kind, int r1, int r2, int w, int h)
        : kind_(kind), r1_(r1), r2_(r2), w_(w), h_(h), xr_(CentreColumn(w)) {}

    // The removed runs [x0, x1) of display row y, in increasing x.
    void RemovedRuns(int y, std::vector<std::pair<int, int>>* runs) const {
        runs->clear();
        Half(y, -1, xr_, runs);
        std::reverse(runs->begin(), runs->end());
        Half(y, +1, w_ - xr_, runs);
    }

  private:
    int X(int side, int t) const { return side > 0 ? xr_ + t : xr_ - 1 - t; }
    double D(int y, int side, int t) const { return CentreDistance(X(side, t), y, w_, h_); }

    // The first t < n whose distance is at least r (strict: beyond r); n when there is none.
    int First(int y, int side, int n, double r, bool strict) const {
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const double d = D(y, side, mid);
            if (strict ? d > r : d >= r) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    void Half(int y, int side, int n, std::vector<std::pair<int, int>>* runs) const {
        if (n <= 0) {
            return;
        }
        std::array<int, 6> cuts = {0,
                                   n,
                                   First(y, side, n, r1_, false),
                                   First(y, side, n, r1_, true),
                                   First(y, side, n, r2_, false),
                                   First(y, side, n, r2_, true)};
        std::sort(cuts.begin(), cuts.end());
        const int count = int(cuts.size());
        const std::size_t start = runs->size();
        for (int i = 0; i + 1 < count; ++i) {
            const int t0 = cuts[i], t1 = cuts[i + 1];
            if (t0 == t1 || !IdealRemoves(kind_, float(D(y, side, t0)), r1_, r2_)) {
                continue;
            }
            // The left half runs from the centre leftwards: its runs are stored as x ranges.
            const std::pair<int, int> run = side > 0 ? std::pair{X(side, t0), X(side, t1 - 1) + 1}
                                                     : std::pair{X(side, t1 - 1), X(side, t0) + 1};
            if (runs->size() > start && side > 0 && runs->back().second == run.first) {
                runs->back().second = run.second;
            } else if (runs->size() > start && side < 0 && runs->back().first == run.second) {
                runs->back().first = run.first;
            } else {
                runs->push_back(run);
            }
        }
    }

    int kind_, r1_, r2_, w_, h_;
    int xr_;
};

// The ideal kinds: each row's removed runs cleared at once.
bool IdealRows(int kind, int r1, int r2, prcomplex* samples, BYTE* pixels, DWORD stride, int w,
               int h, const FilterCallbacks& callbacks, Progress& progress) {
    OrderedLoop loop = RowLoop(h, progress);
    const bool report = bool(callbacks.removed);
    // The runs of the rows in work, for the reports.
    std::vector<std::vector<std::pair<int, int>>> ring(std::size_t(loop.window));
    const RowHalves halves(kind, r1, r2, w, h);
    loop.body = [&](long first, long last, int) {
        std::vector<std::pair<int, int>> local;
        for (long y = first; y < last; ++y) {
            std::vector<std::pair<int, int>>& runs =
                report ? ring[std::size_t(y % loop.window)] : local;
            halves.RemovedRuns(int(y), &runs);
            prcomplex* row = StoredRow(samples, y, w, h);
            BYTE* out = pixels + std::size_t(h - 1 - y) * stride;
            for (auto [x0, x1] : runs) {
                std::fill(row + x0, row + x1, prcomplex{0.0f, 0.0f});
                std::memset(out + x0, 0, std::size_t(x1 - x0));
            }
        }
    };
    if (report) {
        loop.after = [&](long y) {
            for (auto [x0, x1] : ring[std::size_t(y % loop.window)]) {
                for (int x = x0; x < x1; ++x) {
                    callbacks.removed(x, int(y));
                }
            }
        };
    }
    return RunOrdered(loop) == h;
}

// The Butterworth kinds: a sample and its mirror x' = w - 1 - x have the same |dx|, so the same
// distance and factor; each row's factors are computed for its right half and read mirrored on
// the left.
bool ButterworthRows(int kind, int r1, prcomplex* samples, int w, int h, Progress& progress) {
    const int threads = ThreadCount();
    PerThread<float> factors(threads, std::size_t(w));
    OrderedLoop loop = RowLoop(h, progress);
    loop.threads = std::max(1, factors.threads());
    const float r = float(r1);
    const bool vector = ActiveSimdLevel() >= SimdLevel::Avx2;
    const int xr = CentreColumn(w);
    loop.body = [&](long first, long last, int thread) {
        float* f = factors.threads() > 0 ? factors[thread] : nullptr;
        for (long y = first; y < last; ++y) {
            prcomplex* row = StoredRow(samples, y, w, h);
            if (f != nullptr && vector) {
                avx2::ButterworthRow(kind, r, xr, w - xr, int(y), w, h, f + xr);
            } else if (f != nullptr) {
                for (int x = xr; x < w; ++x) {
                    f[x] = ButterworthFactor(kind, CentreDistance(x, int(y), w, h), r);
                }
            }
            for (int x = 0; x < w; ++x) {
                const float factor =
                    f != nullptr ? f[x >= xr ? x : w - 1 - x]
                                 : ButterworthFactor(kind, CentreDistance(x, int(y), w, h), r);
                row[x].real = float(double(row[x].real) * factor);
                row[x].imag = float(double(row[x].imag) * factor);
            }
        }
    };
    return RunOrdered(loop) == h;
}

}  // namespace

// The geometric kinds row by row over the threads (IdealRows, ButterworthRows); the removed
// samples are reported to callbacks.removed on the calling thread, in the plain loop's order,
// once their row is done. The freehand kind reads its marks a band at a time when it can
// (FreehandRows); asking isMarked sample by sample only the calling thread may do, so without
// markedRows it runs the plain loop.
bool FilterRows(int kind, int r1, int r2, prcomplex* samples, BYTE* pixels, DWORD stride, int w,
                int h, const FilterCallbacks& callbacks, Progress& progress) {
    if (kind == kFreehand && callbacks.markedRows) {
        return FreehandRows(samples, pixels, stride, w, h, callbacks, progress);
    }
    if (kind >= kLowpass && kind <= kBandstop) {
        return IdealRows(kind, r1, r2, samples, pixels, stride, w, h, callbacks, progress);
    }
    if (kind == kButterworthLow || kind == kButterworthHigh) {
        return ButterworthRows(kind, r1, samples, w, h, progress);
    }
    return reference::FilterRows(kind, r1, r2, samples, pixels, stride, w, h, callbacks, progress);
}

}  // namespace tarvik
