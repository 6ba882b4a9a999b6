#include "system/backends/backend.h"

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
    std::uint64_t lastFrame = 0;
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
    RECT changed = TheScreen().takeDirty();
    TheBackend().Present(TheScreen(), changed);
    Pace().lastFrame = Pace().clock();
    Pace().shownOnce = true;
}

void PresentIfDue() {
    if (!HaveScreen() || Empty(TheScreen().dirty())) {
        return;
    }
    // Reading the clock costs a little; it is read only when there is something to show.
    Pacing& p = Pace();
    if (p.shownOnce && p.clock() - p.lastFrame < std::uint64_t(kBusyFrameMs)) {
        return;
    }
    PresentScreen();
}

void SetFrameClock(FrameClock clock) {
    Pace().clock = clock != nullptr ? clock : &WallClockMs;
    Pace().shownOnce = false;
}

}  // namespace sys
