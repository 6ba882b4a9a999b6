// The live preview of a filter: the picture that the filter followed by the inverse transform
// would give, computed on a worker thread from a copy of the spectrum. Plain functions and a
// small runner; the windows live in compwin.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "system/core/wintypes.h"
#include "tarvik/miscfunc.h"

namespace tarvik {

// One preview to compute: a copy of the spectrum, the filter (kind 400..406 with its radii;
// for the freehand kind the marked samples, w x h bytes top-down, nonzero where marked) and
// whether the inverse path un-centres (the option "Shift to center" as a new window gets it).
struct PreviewJob {
    std::vector<prcomplex> samples;
    int w = 0;
    int h = 0;
    bool centred = true;
    int kind = 0;
    int r1 = 0;
    int r2 = 0;
    std::vector<BYTE> marks;
    short inverseResult = 0;  // how IFFT maps its values to grey (tarvik::InverseResult)
};

// The FFT kernel's twiddle table is one global, rebuilt whenever another length is transformed;
// every two-dimensional transform that may run while a preview is computed on another thread
// holds this.
std::mutex& TransformMutex();

// Filters the job's samples and transforms them back, exactly as OK, the filter and IFFT do,
// into pixel rows of PixelStride(w) bytes, bottom-up. Stops (false) as soon as cancel is set;
// false too when the transform cannot run (no twiddle table).
bool ComputePreview(PreviewJob& job, const std::atomic<bool>& cancel, std::vector<BYTE>* pixels);

// Runs one job at a time on a worker thread. Start cancels and joins the job before it, so a
// newer change always wins; done(generation) is called on the worker when a job has finished
// uncancelled, and the result waits in Take until the next Start.
class PreviewRunner {
  public:
    explicit PreviewRunner(std::function<void(unsigned generation)> done);
    ~PreviewRunner();
    PreviewRunner(const PreviewRunner&) = delete;
    PreviewRunner& operator=(const PreviewRunner&) = delete;

    // Starts job; returns its generation.
    unsigned Start(PreviewJob job);
    // Cancels the running job and waits for the worker to end.
    void Stop();
    // Waits for the running job to end without cancelling it.
    void Finish();
    // The pixels of the last finished job if it is generation (or any, with 0), moved out;
    // false when there are none.
    bool Take(unsigned generation, std::vector<BYTE>* pixels);

  private:
    std::function<void(unsigned)> done_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    unsigned generation_ = 0;
    unsigned finished_ = 0;
    std::vector<BYTE> result_;
};

}  // namespace tarvik
