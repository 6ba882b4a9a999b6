// The ordered loop: the calling thread hands out permits, one progress step each, and the
// workers of an OpenMP team claim grains of permitted indices from a shared counter.
#include "tarvik/parallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace tarvik {

namespace {

// Copies below this size are not worth waking the threads for.
constexpr std::size_t kParallelCopyBytes = std::size_t{1} << 20;
// Each thread copies into whole pages of this size (a large block's huge pages): a fresh page
// is cleared by the one thread that touches it first, not by every thread that races for it.
constexpr std::size_t kCopyPage = std::size_t{2} << 20;

// With at most this many threads the calling thread computes as well as taking the steps.
constexpr int kMostThreadsCallerComputes = 2;

// Spins a waiting thread a little before it gives up its processor, so that a loop with more
// threads than free processors still moves.
constexpr int kSpinsBeforeYield = 256;

int g_threadOverride = 0;

int ThreadsFromEnvironment() {
    const char* text = std::getenv("TARVIK_THREADS");
    if (text != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value <= 1024) {
            return int(value);
        }
    }
    return std::max(1, omp_get_num_procs());
}

class Backoff {
  public:
    void Wait() {
        if (++spins_ < kSpinsBeforeYield) {
            __builtin_ia32_pause();
        } else {
            spins_ = 0;
            std::this_thread::yield();
        }
    }

  private:
    int spins_ = 0;
};

// The state the calling thread and the workers share while one loop runs.
class Loop {
  public:
    explicit Loop(const OrderedLoop& loop)
        : l_(loop),
          units_((loop.count + loop.grain - 1) / loop.grain),
          unitDone_(loop.after ? new std::atomic<bool>[std::size_t(units_)]() : nullptr),
          permitted_(loop.stepped) {}

    // The calling thread: steps and after-calls, and work whenever no step may be taken if it
    // computes (leadComputes).
    long Lead(bool leadComputes) {
        long issued = l_.stepped;
        long shown = issued;  // show has run for the indices below this
        long afterNext = 0;
        bool closed = false;
        Backoff backoff;
        for (;;) {
            if (l_.after) {
                while (afterNext < issued && unitDone_[afterNext / l_.grain].load()) {
                    l_.after(afterNext++);
                }
            }
            const long base = l_.after ? afterNext : finished_.load();
            if (!closed && issued < l_.count && issued - base < l_.window) {
                if (l_.step(issued)) {
                    permitted_.store(++issued);
                    shown = std::max(shown, issued);
                } else {
                    Close(closed);
                }
                continue;
            }
            if (!closed && issued == l_.count) {
                Close(closed);
            }
            if (!closed && l_.show && shown == issued && issued < l_.count) {
                l_.show(shown++);
                continue;
            }
            if (closed && finished_.load() == issued && (!l_.after || afterNext == issued)) {
                return issued;
            }
            if (!leadComputes || !Help(issued, closed)) {
                backoff.Wait();
            }
        }
    }

    // A worker: claims grains until the loop has no more permitted work for it.
    void Work(int thread) {
        for (;;) {
            const long unit = claimed_.fetch_add(1);
            const long first = unit * l_.grain;
            if (first >= l_.count) {
                return;
            }
            long last = std::min(first + l_.grain, l_.count);
            Backoff backoff;
            for (;;) {
                if (permitted_.load() >= last) {
                    break;
                }
                if (closed_.load()) {
                    last = std::min(last, permitted_.load());
                    break;
                }
                backoff.Wait();
            }
            if (last <= first) {
                return;
            }
            Run(unit, first, last, thread);
        }
    }

  private:
    void Close(bool& closed) {
        closed = true;
        closed_.store(true);
    }

    // The calling thread takes the next grain when it is permitted; false when there is none.
    bool Help(long issued, bool closed) {
        long unit = claimed_.load();
        const long first = unit * l_.grain;
        long last = std::min(first + l_.grain, l_.count);
        if (closed) {
            last = std::min(last, issued);
        }
        if (first >= issued || last > issued || !claimed_.compare_exchange_strong(unit, unit + 1)) {
            return false;
        }
        Run(unit, first, last, 0);
        return true;
    }

    void Run(long unit, long first, long last, int thread) {
        l_.body(first, last, thread);
        if (unitDone_) {
            unitDone_[unit].store(true);
        }
        finished_.fetch_add(last - first);
    }

    const OrderedLoop& l_;
    const long units_;
    std::unique_ptr<std::atomic<bool>[]> unitDone_;
    std::atomic<long> permitted_;
    std::atomic<long> claimed_{0};
    std::atomic<long> finished_{0};
    std::atomic<bool> closed_{false};
};

}  // namespace

int ThreadCount() {
    static const int fromEnvironment = ThreadsFromEnvironment();
    return g_threadOverride > 0 ? g_threadOverride : fromEnvironment;
}

void SetThreadCount(int threads) {
    assert(threads >= 0 && "SetThreadCount: the thread count is negative");
    g_threadOverride = threads;
}

long CancelWindow(long count, long grain) {
    return std::max(grain, count / kCancelWindowDivisor);
}

long RunOrdered(const OrderedLoop& loop) {
    assert(loop.grain >= 1 && loop.window >= loop.grain &&
           "RunOrdered: the window must hold at least one grain");
    assert(loop.stepped >= 0 && loop.stepped <= loop.count &&
           "RunOrdered: more indices stepped than the loop has");
    if (loop.count == 0) {
        return 0;
    }
    Loop shared(loop);
    const long units = (loop.count + loop.grain - 1) / loop.grain;
    const int most = loop.threads > 0 ? std::min(loop.threads, ThreadCount()) : ThreadCount();
    // As many workers as the window keeps busy, and the calling thread besides them to take the
    // steps: a step paints, and a caller that also computed would hold back every permit for
    // as long as its own grain takes. With two threads or fewer the caller computes as well, as
    // one worker alone would leave half of them idle.
    const long busy = std::min(units, loop.window / loop.grain);
    const bool stepsAlone = most > kMostThreadsCallerComputes;
    const int threads = int(std::min<long>(most, stepsAlone ? busy + 1 : busy));
    if (threads <= 1) {
        return shared.Lead(true);
    }
    long done = 0;
#pragma omp parallel num_threads(threads)
    {
        if (omp_get_thread_num() == 0) {
            // OpenMP may give fewer threads than asked; a caller without workers computes.
            done = shared.Lead(!stepsAlone || omp_get_num_threads() <= 1);
        } else {
            shared.Work(omp_get_thread_num());
        }
    }
    return done;
}

void RunOnThreads(int threads, const std::function<void(int thread)>& body) {
    if (threads <= 1) {
        body(0);
        return;
    }
#pragma omp parallel num_threads(threads)
    body(omp_get_thread_num());
}

void CopyBytes(void* to, const void* from, std::size_t bytes) {
    // The destination's pages of kCopyPage bytes, a whole number of them to each thread.
    const auto start = reinterpret_cast<std::uintptr_t>(to);
    const std::uintptr_t base = start / kCopyPage * kCopyPage;
    const std::size_t pages = bytes == 0 ? 0 : (start + bytes - base + kCopyPage - 1) / kCopyPage;
    const int threads = int(std::min<std::size_t>(std::size_t(ThreadCount()), pages));
    if (bytes < kParallelCopyBytes || threads <= 1) {
        std::memcpy(to, from, bytes);
        return;
    }
    RunOnThreads(threads, [&](int thread) {
        const std::size_t firstPage = pages * std::size_t(thread) / std::size_t(threads);
        const std::size_t endPage = pages * std::size_t(thread + 1) / std::size_t(threads);
        const std::uintptr_t first = std::max(start, base + firstPage * kCopyPage);
        const std::uintptr_t last = std::min(start + bytes, base + endPage * kCopyPage);
        if (first < last) {
            std::memcpy(reinterpret_cast<void*>(first),
                        static_cast<const char*>(from) + (first - start), last - first);
        }
    });
}

}  // namespace tarvik
