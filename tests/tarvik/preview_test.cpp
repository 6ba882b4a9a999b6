// The live preview's computation and its runner: the pixels equal those of the plain loops of
// the filter, the conjugation, the transform and the grey values, for every filter kind, centred
// and not, computed on the runner's worker with several threads; a newer job wins over an older
// one, and handing a job over never waits for the worker.
#include "tarvik/preview.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kernel_fixture.h"
#include "tarvik/inverse.h"
#include "tarvik/parallel.h"

namespace {

using namespace tarvik;

constexpr int kSide = 32;

std::shared_ptr<const std::vector<prcomplex>> RandomSpectrum(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-5e4f, 5e4f);
    auto s = std::make_shared<std::vector<prcomplex>>(std::size_t(kSide) * kSide);
    for (prcomplex& z : *s) {
        z = prcomplex{value(rng), value(rng)};
    }
    return s;
}

PreviewJob Job(int kind, int r1, int r2, bool centred, short inverse = kInverseWrap) {
    PreviewJob job;
    job.spectrum = RandomSpectrum(unsigned(kind + r1 * 7 + centred));
    job.w = kSide;
    job.h = kSide;
    job.centred = centred;
    job.kind = kind;
    job.r1 = r1;
    job.r2 = r2;
    job.inverseResult = inverse;
    if (kind == kFreehand) {
        job.marks.assign(std::size_t(kSide) * kSide, 0);
        for (int i : {3, 40, 41, 500, 777, 1023}) {
            job.marks[std::size_t(i)] = 1;
        }
    }
    return job;
}

// What OK, the filter and IFFT leave, by the plain loops one sample at a time.
std::vector<BYTE> PlainPath(const PreviewJob& job) {
    std::vector<prcomplex> samples = *job.spectrum;
    const DWORD stride = DWORD(PixelStride(short(job.w)));
    std::vector<BYTE> amplitude(std::size_t(stride) * job.h);
    std::vector<BYTE> pixels(std::size_t(stride) * job.h, 0);
    std::vector<prcomplex> a(job.w), b(job.w);
    Recorder none;
    FilterCallbacks callbacks;
    callbacks.isMarked = [&](int x, int y) {
        return !job.marks.empty() && job.marks[std::size_t(y) * job.w + x] != 0;
    };
    reference::FilterRows(job.kind, job.r1, job.r2, samples.data(), amplitude.data(), stride, job.w,
                          job.h, callbacks, none);
    reference::ConjugateRows(samples.data(), job.w, job.h, none);
    reference::Transform2D(samples.data(), job.w, job.h, a.data(), b.data(), none);
    ConvertComplexToBMPRowsAs(samples.data(), pixels.data(), stride, job.w, job.h, job.centred,
                              job.inverseResult, none);
    return pixels;
}

// Runs job on a runner and returns what it shows.
std::vector<BYTE> OnWorker(const PreviewJob& job) {
    std::vector<unsigned> done;
    std::mutex doneMutex;
    PreviewRunner runner([&](unsigned g) {
        std::lock_guard<std::mutex> lock(doneMutex);
        done.push_back(g);
    });
    const unsigned generation = runner.Start(job);
    runner.Finish();
    std::vector<BYTE> pixels;
    EXPECT_TRUE(runner.Take(generation, &pixels));
    std::lock_guard<std::mutex> lock(doneMutex);
    EXPECT_EQ(done, std::vector<unsigned>{generation});
    return pixels;
}

TEST(Preview, PixelsAreThoseOfTheFilterAndTheInverseTransform) {
    struct Case {
        int kind, r1, r2;
        short inverse;
    };
    const Case cases[] = {
        {kLowpass, 5, -1, kInverseWrap},        {kHighpass, 3, -1, kInverseWrap},
        {kBandpass, 9, 3, kInverseWrap},        {kBandstop, 3, 9, kInverseClamp},
        {kButterworthLow, 6, -1, kInverseWrap}, {kButterworthHigh, 4, -1, kInverseStretch},
        {kFreehand, 0, -1, kInverseWrap},       {kFreehand, 0, -1, kInverseMidGrey},
    };
    SetThreadCount(4);
    for (const Case& c : cases) {
        for (bool centred : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (centred ? " centred" : " uncentred") +
                         " inverse " + std::to_string(c.inverse));
            const PreviewJob job = Job(c.kind, c.r1, c.r2, centred, c.inverse);
            const std::vector<BYTE> expected = PlainPath(job);
            EXPECT_EQ(OnWorker(job), expected);
            // The same on the calling thread, into a work array left over from another job.
            std::vector<prcomplex> work(7, prcomplex{1.0f, 1.0f});
            std::vector<BYTE> pixels;
            std::atomic<bool> cancel{false};
            ASSERT_TRUE(ComputePreview(job, &work, cancel, &pixels));
            EXPECT_EQ(pixels, expected);
        }
    }
    SetThreadCount(0);
}

TEST(Preview, CancelledOrMismatchedJobsGiveNothing) {
    std::vector<prcomplex> work;
    std::vector<BYTE> pixels;
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(ComputePreview(Job(kLowpass, 5, -1, true), &work, cancel, &pixels));
    cancel = false;
    PreviewJob noSpectrum = Job(kLowpass, 5, -1, true);
    noSpectrum.spectrum.reset();
    EXPECT_FALSE(ComputePreview(noSpectrum, &work, cancel, &pixels));
    PreviewJob shortMarks = Job(kFreehand, 0, -1, true);
    shortMarks.marks.resize(10);
    EXPECT_FALSE(ComputePreview(shortMarks, &work, cancel, &pixels));
}

// While the worker cannot get at the transform (the test holds it), Start still returns at
// once; the older job is never shown, the newer one is, and done is told only of it.
TEST(Preview, NewerJobWinsAndStartNeverWaits) {
    std::vector<unsigned> done;
    std::mutex doneMutex;
    PreviewRunner runner([&](unsigned g) {
        std::lock_guard<std::mutex> lock(doneMutex);
        done.push_back(g);
    });
    const PreviewJob older = Job(kLowpass, 4, -1, true);
    const PreviewJob newer = Job(kHighpass, 4, -1, true);
    unsigned first = 0, second = 0;
    {
        std::lock_guard<std::mutex> table(TransformMutex());
        first = runner.Start(older);
        second = runner.Start(newer);
        EXPECT_NE(first, second);
    }
    runner.Finish();
    std::vector<BYTE> pixels;
    EXPECT_FALSE(runner.Take(first, &pixels));
    ASSERT_TRUE(runner.Take(second, &pixels));
    EXPECT_EQ(pixels, PlainPath(newer));
    EXPECT_FALSE(runner.Take(0, &pixels));  // taken once
    std::lock_guard<std::mutex> lock(doneMutex);
    EXPECT_EQ(done, std::vector<unsigned>{second});
}

// After Stop (which drops or cancels the job) the same runner computes the next job whole.
TEST(Preview, AfterStopTheNextJobRuns) {
    PreviewRunner runner([](unsigned) {});
    const unsigned generation = runner.Start(Job(kLowpass, 4, -1, true));
    runner.Stop();
    runner.Finish();
    std::vector<BYTE> pixels;
    // The job may have finished before Stop came; then its result is still there, whole.
    if (runner.Take(generation, &pixels)) {
        EXPECT_EQ(pixels, PlainPath(Job(kLowpass, 4, -1, true)));
    }
    const unsigned next = runner.Start(Job(kBandpass, 2, 8, false));
    runner.Finish();
    ASSERT_TRUE(runner.Take(next, &pixels));
    EXPECT_EQ(pixels, PlainPath(Job(kBandpass, 2, 8, false)));
}

}  // namespace
