// The live preview of a filter: the picture that the filter followed by the inverse transform
// would give, computed on a worker thread from a copy of the spectrum. Plain functions and a
// small runner; the windows live in compwin.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "system/core/wintypes.h"
#include "tarvik/miscfunc.h"

namespace tarvik {

// One preview to compute: the spectrum (w x h samples in the layout of spectrum.h, shared by
// every job of one preview and never written), the filter (kind 400..406 with its radii; for
// the freehand kind the marked samples, w x h bytes top-down, nonzero where marked) and
// whether the inverse path un-centres (the option "Shift to center" as a new window gets it).
struct PreviewJob {
    std::shared_ptr<const std::vector<prcomplex>> spectrum;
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

// Filters a copy of the job's spectrum in work (resized to w x h) and transforms it back,
// exactly as OK, the filter and IFFT do, into pixel rows of PixelStride(w) bytes, bottom-up.
// The filter and the conjugation of the inverse path are one pass over the rows. Every loop
// runs over the threads of parallel.h. Stops (false) as soon as cancel is set; false too when
// the transform cannot run (no twiddle table) or memory runs out.
bool ComputePreview(const PreviewJob& job, std::vector<prcomplex>* work,
                    const std::atomic<bool>& cancel, std::vector<BYTE>* pixels);

// Runs jobs on one worker thread that lives as long as the runner (so the threads its loops
// use are made once). Start hands a job over and returns at once: the job being computed is
// cancelled, a job still waiting is dropped, so the newest change always wins and the caller
// never waits. done(generation) is called on the worker when a job has finished uncancelled
// and no newer one has been started; the result waits in Take until the next such job.
class PreviewRunner {
  public:
    explicit PreviewRunner(std::function<void(unsigned generation)> done);
    ~PreviewRunner();
    PreviewRunner(const PreviewRunner&) = delete;
    PreviewRunner& operator=(const PreviewRunner&) = delete;

    // Starts job; returns its generation (1, 2, ...).
    unsigned Start(PreviewJob job);
    // Cancels the running job, drops a waiting one and waits until the worker is idle.
    void Stop();
    // Waits until the newest job has been computed (or has failed), without cancelling it.
    void Finish();
    // The pixels of the last finished job if it is generation (or any, with 0), moved out;
    // false when there are none.
    bool Take(unsigned generation, std::vector<BYTE>* pixels);

  private:
    void Work();

    std::function<void(unsigned)> done_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job is waiting, or the runner ends
    std::condition_variable idle_;  // the worker has nothing more to do
    std::optional<PreviewJob> pending_;
    unsigned pendingGeneration_ = 0;
    bool busy_ = false;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
    unsigned generation_ = 0;
    unsigned finished_ = 0;
    std::vector<BYTE> result_;
    std::vector<prcomplex> work_;  // the worker's own samples, kept between jobs
    std::thread worker_;
};

}  // namespace tarvik
