#include "tarvik/preview.h"

#include <utility>

#include "tarvik/inverse.h"
#include "tarvik/spectrum.h"

namespace tarvik {

namespace {

class CancelProgress : public Progress {
  public:
    explicit CancelProgress(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    void SetText(const char*) override {}
    bool Step(long) override { return !cancel_.load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool>& cancel_;
};

}  // namespace

std::mutex& TransformMutex() {
    static std::mutex mutex;
    return mutex;
}

bool ComputePreview(PreviewJob& job, const std::atomic<bool>& cancel, std::vector<BYTE>* pixels) {
    const int w = job.w;
    const int h = job.h;
    const DWORD stride = DWORD(PixelStride(short(w)));
    CancelProgress progress(cancel);
    // The filter also blackens removed samples in an amplitude image; the preview has none
    // to show, so they go to a scratch copy.
    std::vector<BYTE> amplitude(std::size_t(stride) * std::size_t(h));
    FilterCallbacks callbacks;
    callbacks.isMarked = [&](int x, int y) {
        return !job.marks.empty() && job.marks[std::size_t(y) * std::size_t(w) + x] != 0;
    };
    callbacks.removed = [](int, int) {};
    if (!FilterRows(job.kind, job.r1, job.r2, job.samples.data(), amplitude.data(), stride, w, h,
                    callbacks, progress)) {
        return false;
    }
    std::vector<prcomplex> a(static_cast<std::size_t>(w));
    std::vector<prcomplex> b(static_cast<std::size_t>(w));
    if (!ConjugateRows(job.samples.data(), w, h, progress)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> table(TransformMutex());
        if (Transform2D(job.samples.data(), w, h, a.data(), b.data(), progress) !=
            TransformResult::Done) {
            return false;
        }
    }
    pixels->assign(std::size_t(stride) * std::size_t(h), 0);
    return ConvertComplexToBMPRowsAs(job.samples.data(), pixels->data(), stride, w, h, job.centred,
                                     job.inverseResult, progress);
}

PreviewRunner::PreviewRunner(std::function<void(unsigned)> done) : done_(std::move(done)) {}

PreviewRunner::~PreviewRunner() {
    Stop();
}

void PreviewRunner::Stop() {
    cancel_ = true;
    Finish();
}

void PreviewRunner::Finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

unsigned PreviewRunner::Start(PreviewJob job) {
    Stop();
    cancel_ = false;
    const unsigned generation = ++generation_;
    worker_ = std::thread([this, generation, job = std::move(job)]() mutable {
        std::vector<BYTE> pixels;
        if (!ComputePreview(job, cancel_, &pixels)) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(pixels);
            finished_ = generation;
        }
        done_(generation);
    });
    return generation;
}

bool PreviewRunner::Take(unsigned generation, std::vector<BYTE>* pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ == 0 || result_.empty() || (generation != 0 && finished_ != generation)) {
        return false;
    }
    *pixels = std::move(result_);
    result_.clear();
    return true;
}

}  // namespace tarvik
