// Threads for the long loops of the spectrum windows, through OpenMP.
//
// A long loop runs over indices 0 .. count - 1 (rows or columns). The calling thread, the
// program's one window thread, takes each index's progress step in order before anyone works
// on that index, and stops handing out indices at the first step that says "cancel"; worker
// threads only compute on arrays and never touch windows. With more than two threads the
// calling thread only steps, so that its steps keep up with the workers. At most `window` indices
// are being worked on at any time, so once Cancel is noticed at most that much work is still
// finished before the loop returns, and what the loop leaves behind is exactly what the plain loop
// would have left: every index before the cancelled step done, none from it on.
#pragma once

#include <cstddef>
#include <functional>

namespace tarvik {

// The largest share of a pass that may still be in work once Cancel is noticed: 1 %.
constexpr long kCancelWindowDivisor = 100;

// The number of threads the loops use: TARVIK_THREADS when it is set to a positive number, else
// the processors this process may run on. SetThreadCount overrides both (0 restores them).
int ThreadCount();
void SetThreadCount(int threads);

// What one ordered loop does. step(i) runs on the calling thread, in order, before body(i);
// body(first, last, thread) works on indices first .. last - 1 on any thread (thread is 0 ..
// ThreadCount() - 1, for per-thread scratch); after(i), when given, runs on the calling thread,
// in order, once body has finished index i. Bodies are handed out `grain` indices at a time.
struct OrderedLoop {
    long count = 0;
    long window = 1;   // at most this many indices started and not yet finished (>= grain)
    long grain = 1;    // indices per body call
    long stepped = 0;  // indices whose step the caller has already taken
    int threads = 0;   // at most this many threads (0: ThreadCount())
    std::function<bool(long i)> step;
    // show(i), when given, runs on the calling thread before step(i), while the window is still
    // full: what step(i) shows is then shown while the workers finish earlier indices, and
    // step(i) only has to poll.
    std::function<void(long i)> show;
    std::function<void(long first, long last, int thread)> body;
    std::function<void(long i)> after;
};

// Runs the loop; returns how many indices were done: count, or the index whose step cancelled.
long RunOrdered(const OrderedLoop& loop);

// The window of a pass of count indices: 1 % of them, at least one grain.
long CancelWindow(long count, long grain = 1);

// Runs body(thread) once on each of threads threads (the calling thread is thread 0).
void RunOnThreads(int threads, const std::function<void(int thread)>& body);

// memcpy of bytes bytes, a large copy shared out over the threads. A fresh block's pages are
// first touched here, and each thread clears and copies its own whole pages of them.
void CopyBytes(void* to, const void* from, std::size_t bytes);

}  // namespace tarvik
