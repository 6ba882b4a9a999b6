#include "system/backends/backend.h"
#include "system/core/screen.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace sys {

namespace {
std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

std::uint64_t WallClockMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Pacing {
    FrameClock clock = &WallClockMs;
    std::uint64_t lastFrame = 0;  // when the last frame was shown
    std::uint64_t lastCost = 0;   // how long showing it took
    bool shownOnce = false;
};

Pacing& Pace() {
    static Pacing pacing;
    return pacing;
}

bool Empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
}  // namespace

Backend& TheBackend() {
    if (!Current()) {
        Current() = CreateHeadlessBackend();
    }
    return *Current();
}

void SetBackend(std::unique_ptr<Backend> backend) {
    assert(backend && "SetBackend: pass a back-end, not null");
    Current() = std::move(backend);
}

void PresentScreen() {
    if (!HaveScreen() || Empty(TheScreen().dirty())) {
        return;
    }
    Pacing& p = Pace();
    RECT changed = TheScreen().takeDirty();
    const std::uint64_t start = p.clock();
    TheBackend().Present(TheScreen(), changed);
    p.lastFrame = p.clock();
    p.lastCost = p.lastFrame - start;
    p.shownOnce = true;
}

void PresentIfDue() {
    if (!HaveScreen() || Empty(TheScreen().dirty())) {
        return;
    }
    // Reading the clock costs a little; it is read only when there is something to show.
    Pacing& p = Pace();
    const std::uint64_t interval =
        std::max(std::uint64_t(kBusyFrameMs), p.lastCost * kBusyWorkPerPresent);
    if (p.shownOnce && p.clock() - p.lastFrame < interval) {
        return;
    }
    PresentScreen();
}

void SetFrameClock(FrameClock clock) {
    Pace().clock = clock != nullptr ? clock : &WallClockMs;
    Pace().shownOnce = false;
}

}  // namespace sys
