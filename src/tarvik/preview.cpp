/*
 * Computes the picture that a filter would give, one job at a time on a worker thread. A job goes
 * from Start through pending_ to Work, whose ComputePreview filters and conjugates the rows,
 * transforms them and converts them to pixels; the pixels then wait in result_ for Take. mutex_
 * guards that hand-over, while cancel_ is atomic because the loops poll it without the lock.
 */
#include "tarvik/preview.h"

#include <new>
#include <utility>

#include "tarvik/inverse.h"
#include "tarvik/parallel.h"
#include "tarvik/spectrum.h"

namespace tarvik {

namespace {

class CancelProgress : public Progress {
  public:
    explicit CancelProgress(const std::atomic<bool>& cancel) : cancel_(cancel) {}
    void SetText(const char*) override {}
    // Returning false asks the transform or the conversion to stop. Relaxed order is enough, since
    // the flag carries no other data with it.
    bool Step(long) override { return !cancel_.load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool>& cancel_;
};

// One stored row of the filter followed by the conjugation, sample by sample as FilterRows and
// ConjugateRows leave it: removed samples become zero, Butterworth kinds scale both parts, and
// then every imaginary part is negated.
void FilterAndConjugateRow(const PreviewJob& job, int y, const prcomplex* in, prcomplex* out) {
    const int w = job.w;
    const bool butterworth = job.kind == kButterworthLow || job.kind == kButterworthHigh;
    const float r = float(job.r1);
    // Null when no marks were given, so a freehand job without marks removes nothing. Otherwise
    // row y starts at y * w: with w = 256, row 3 starts at byte 768.
    const BYTE* marks = job.kind == kFreehand && !job.marks.empty()
                            ? job.marks.data() + std::size_t(y) * std::size_t(w)
                            : nullptr;
    for (int x = 0; x < w; ++x) {
        prcomplex z = in[x];
        bool remove = false;
        if (job.kind == kFreehand) {
            remove = marks != nullptr && marks[x] != 0;
        } else if (butterworth) {
            const float f = ButterworthFactor(job.kind, CentreDistance(x, y, w, job.h), r);
            z.real = float(double(z.real) * f);
            z.imag = float(double(z.imag) * f);
        } else {
            remove = IdealRemoves(job.kind, CentreDistance(x, y, w, job.h), job.r1, job.r2);
        }
        if (remove) {
            z = prcomplex{0.0f, 0.0f};
        }
        z.imag = -z.imag;
        out[x] = z;
    }
}

}  // namespace

std::mutex& TransformMutex() {
    static std::mutex mutex;
    return mutex;
}

bool ComputePreview(const PreviewJob& job, std::vector<prcomplex>* work,
                    const std::atomic<bool>& cancel, std::vector<BYTE>* pixels) {
    const int w = job.w;
    const int h = job.h;
    const std::size_t count = std::size_t(w) * std::size_t(h);
    if (!job.spectrum || job.spectrum->size() != count ||
        (job.kind == kFreehand && !job.marks.empty() && job.marks.size() != count)) {
        return false;
    }
    const DWORD stride = DWORD(PixelStride(short(w)));
    try {
        // resize keeps the capacity left by an earlier job, so repeated previews of one size reuse
        // the same memory.
        work->resize(count);
        pixels->assign(std::size_t(stride) * std::size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const prcomplex* source = job.spectrum->data();
    prcomplex* samples = work->data();
    OrderedLoop loop;
    loop.count = h;
    loop.window = CancelWindow(h);
    loop.step = [&cancel](long) { return !cancel.load(std::memory_order_relaxed); };
    loop.body = [&](long first, long last, int) {
        for (long y = first; y < last; ++y) {
            const long at = SampleIndex(0, int(y), w, h);
            FilterAndConjugateRow(job, int(y), source + at, samples + at);
        }
    };
    // Fewer than h rows means that the loop was cancelled and the samples are only partly
    // filtered, so they must not be transformed.
    if (RunOrdered(loop) < h) {
        return false;
    }
    CancelProgress progress(cancel);
    std::vector<prcomplex> a(static_cast<std::size_t>(w));
    std::vector<prcomplex> b(static_cast<std::size_t>(w));
    {
        std::lock_guard<std::mutex> table(TransformMutex());
        if (Transform2D(samples, w, h, a.data(), b.data(), progress) != TransformResult::Done) {
            return false;
        }
    }
    return ConvertComplexToBMPRowsAs(samples, pixels->data(), stride, w, h, job.centred,
                                     job.inverseResult, progress);
}

PreviewRunner::PreviewRunner(std::function<void(unsigned)> done) : done_(std::move(done)) {}

PreviewRunner::~PreviewRunner() {
    {
        // Changed under the lock so that the worker cannot test its wait condition, miss the
        // change and then sleep through the notify.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        pending_.reset();
        cancel_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

unsigned PreviewRunner::Start(PreviewJob job) {
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = ++generation_;
        pending_ = std::move(job);
        pendingGeneration_ = generation;
        cancel_ = true;  // the job being computed, if any, is older
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { Work(); });
        }
    }
    wake_.notify_one();
    return generation;
}

// A job whose computation has just ended may still publish its result, because Stop leaves
// generation_ unchanged. Not to be called from done_: busy_ stays set until that callback returns.
void PreviewRunner::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    pending_.reset();
    cancel_ = true;
    idle_.wait(lock, [this] { return !busy_; });
}

void PreviewRunner::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Between Start and the moment the worker takes the job, busy_ is still false, so pending_ has
    // to be tested too.
    idle_.wait(lock, [this] { return !busy_ && !pending_; });
}

bool PreviewRunner::Take(unsigned generation, std::vector<BYTE>* pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ == 0 || result_.empty() || (generation != 0 && finished_ != generation)) {
        return false;
    }
    *pixels = std::move(result_);
    // A moved-from vector has no specified contents; clear makes sure that a second Take returns
    // false.
    result_.clear();
    return true;
}

void PreviewRunner::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
        if (quit_) {
            return;
        }
        PreviewJob job = std::move(*pending_);
        pending_.reset();
        const unsigned generation = pendingGeneration_;
        // Cleared under the same lock that takes the job, so a later Start or Stop sets it again
        // and its request is not lost.
        cancel_ = false;
        busy_ = true;
        lock.unlock();
        std::vector<BYTE> pixels;
        const bool done = ComputePreview(job, &work_, cancel_, &pixels);
        lock.lock();
        // A job started meanwhile makes this result old news.
        if (done && generation == generation_) {
            result_ = std::move(pixels);
            finished_ = generation;
            // Unlocked so that the callback may call Take or Start, which lock mutex_ themselves.
            lock.unlock();
            done_(generation);
            lock.lock();
        }
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace tarvik
