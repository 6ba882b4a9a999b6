// The ordered loop steps every index in order on the calling thread before any work on it,
// shows an index ahead only just before its own step, keeps at most its window stepped and
// unfinished, stops at a refusing step with everything
// before it done once and nothing from it on, and leaves the work to the workers when it has
// more than two threads. The shared-out copy gives memcpy's bytes for every size and thread
// count, and writes nothing past the bytes it was given.
#include "tarvik/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct LoopRecord {
    std::vector<long> steps;                   // the indices stepped, in the order they were
    std::vector<long> shows;                   // the indices shown ahead of their steps
    bool showOutOfTurn = false;                // a show not of the index stepped next
    bool outOfThread = false;                  // a step off the calling thread
    bool workBeforeStep = false;               // a body on an index not yet stepped
    long mostUnfinished = 0;                   // the most indices stepped and not yet finished
    bool callerWorked = false;                 // a body on the calling thread
    std::unique_ptr<std::atomic<int>[]> done;  // bodies run on each index
};

// Runs a loop of count indices that refuses the step of index `refuse` (none when negative).
long RunRecorded(LoopRecord& r, long count, long window, long grain, long refuse) {
    const std::thread::id caller = std::this_thread::get_id();
    r.done.reset(new std::atomic<int>[std::size_t(count)]());
    std::unique_ptr<std::atomic<bool>[]> stepped(new std::atomic<bool>[std::size_t(count)]());
    std::atomic<long> unfinished{0};
    std::atomic<bool> callerWorked{false}, workBeforeStep{false};
    tarvik::OrderedLoop loop;
    loop.count = count;
    loop.window = window;
    loop.grain = grain;
    loop.step = [&](long i) {
        r.outOfThread |= std::this_thread::get_id() != caller;
        r.steps.push_back(i);
        if (i == refuse) {
            return false;
        }
        stepped[std::size_t(i)].store(true);
        r.mostUnfinished = std::max(r.mostUnfinished, unfinished.fetch_add(1) + 1);
        return true;
    };
    loop.show = [&](long i) {
        r.outOfThread |= std::this_thread::get_id() != caller;
        r.showOutOfTurn |= r.steps.size() != std::size_t(i);
        r.shows.push_back(i);
    };
    loop.body = [&](long first, long last, int) {
        if (std::this_thread::get_id() == caller) {
            callerWorked.store(true);
        }
        for (long i = first; i < last; ++i) {
            if (!stepped[std::size_t(i)].load()) {
                workBeforeStep.store(true);
            }
            volatile long spin = 0;
            for (int k = 0; k < 2000; ++k) {
                spin = spin + k;  // long enough a body for the steps to run ahead if they could
            }
            r.done[std::size_t(i)].fetch_add(1);
        }
        unfinished.fetch_sub(last - first);
    };
    const long result = tarvik::RunOrdered(loop);
    r.callerWorked = callerWorked.load();
    r.workBeforeStep = workBeforeStep.load();
    return result;
}

TEST(RunOrdered, StepsInOrderKeepsItsWindowAndStopsWhereAStepRefuses) {
    const struct {
        long count, window, grain, refuse;
    } cases[] = {{600, 6, 1, -1}, {600, 6, 3, -1}, {601, 9, 4, 337}, {50, 1, 1, 0}, {50, 2, 1, 49}};
    for (int threads : {1, 2, 3, 8}) {
        tarvik::SetThreadCount(threads);
        for (const auto& c : cases) {
            const std::string at = std::to_string(c.count) + " indices, window " +
                                   std::to_string(c.window) + ", grain " + std::to_string(c.grain) +
                                   ", " + std::to_string(threads) + " threads";
            LoopRecord r;
            const long end = c.refuse >= 0 ? c.refuse : c.count;
            EXPECT_EQ(RunRecorded(r, c.count, c.window, c.grain, c.refuse), end) << at;
            std::vector<long> expected(std::size_t(c.refuse >= 0 ? c.refuse + 1 : c.count));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                expected[i] = long(i);
            }
            EXPECT_EQ(r.steps, expected) << at;
            EXPECT_FALSE(r.outOfThread) << at;
            EXPECT_FALSE(r.showOutOfTurn) << at;
            EXPECT_TRUE(std::adjacent_find(r.shows.begin(), r.shows.end()) == r.shows.end())
                << at << ": an index shown twice";
            if (threads > 2 && c.count > 100) {
                EXPECT_FALSE(r.shows.empty()) << at << ": no step shown while the window was full";
            }
            EXPECT_FALSE(r.workBeforeStep) << at;
            EXPECT_LE(r.mostUnfinished, c.window) << at;
            for (long i = 0; i < c.count; ++i) {
                EXPECT_EQ(r.done[std::size_t(i)].load(), i < end ? 1 : 0) << at << ", index " << i;
            }
            if (threads == 1) {
                EXPECT_TRUE(end == 0 || r.callerWorked) << at;
            } else if (threads > 2) {
                EXPECT_FALSE(r.callerWorked) << at << ": the calling thread only steps";
            }
        }
    }
    tarvik::SetThreadCount(0);
}

TEST(CopyBytes, GivesMemcpysBytesAndNothingMore) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    constexpr std::uint8_t kUntouched = 0xA5;
    const std::size_t sizes[] = {0, 1, 4095, kMiB - 1, kMiB, kMiB + 12345, 5 * kMiB + 7};
    for (int threads : {1, 3, 0}) {
        tarvik::SetThreadCount(threads);
        for (std::size_t bytes : sizes) {
            std::vector<std::uint8_t> from(bytes + 64);
            for (std::size_t i = 0; i < from.size(); ++i) {
                from[i] = std::uint8_t(i * 2654435761u >> 13);
            }
            std::vector<std::uint8_t> to(bytes + 64, kUntouched);
            tarvik::CopyBytes(to.data(), from.data(), bytes);
            EXPECT_TRUE(std::equal(to.begin(), to.begin() + std::ptrdiff_t(bytes), from.begin()))
                << bytes << " bytes on " << threads << " threads";
            EXPECT_TRUE(std::all_of(to.begin() + std::ptrdiff_t(bytes), to.end(),
                                    [](std::uint8_t b) { return b == kUntouched; }))
                << bytes << " bytes on " << threads << " threads";
        }
    }
    tarvik::SetThreadCount(0);
}

}  // namespace
