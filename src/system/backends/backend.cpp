#include "system/backends/backend.h"
#include "system/core/screen.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>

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

// The clock a poll asks whether a frame is due: it is read at every poll of a long operation
// while the screen has changes not shown yet, and the coarse monotonic clock (a resolution of a
// few milliseconds, well below the frame intervals) costs a fraction of the precise one. It
// runs up to one tick behind the precise clock.
std::uint64_t CoarseClockMs() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
        return WallClockMs();
    }
    return std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
}

struct Pacing {
    FrameClock clock = &WallClockMs;
    FrameClock pollClock = &CoarseClockMs;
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

POINT HostToScreen(int hostX, int hostY, int scale, int screenWidth, int screenHeight) {
    assert(scale >= 1 && "HostToScreen: the scale is at least 1");
    // Division rounding down, also for a pointer left of or above the host window.
    auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    return POINT{std::clamp(down(hostX), 0, std::max(0, screenWidth - 1)),
                 std::clamp(down(hostY), 0, std::max(0, screenHeight - 1))};
}

CursorImage ScaleCursorImage(const CursorImage& image, int scale) {
    assert(scale >= 1 && "ScaleCursorImage: the scale is at least 1");
    assert(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height) &&
           "ScaleCursorImage: the image has width x height pixels");
    CursorImage out;
    out.width = image.width * scale;
    out.height = image.height * scale;
    out.hotX = image.hotX * scale + scale / 2;
    out.hotY = image.hotY * scale + scale / 2;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                image.pixels[std::size_t(y / scale) * std::size_t(image.width) +
                             std::size_t(x / scale)];
        }
    }
    return out;
}

void PresentScreen() {
    if (!HaveScreen() || !TheBackend().ShowsFrames()) {
        return;
    }
    SettleScreen();
    if (Empty(TheScreen().dirty())) {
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
    if (!HaveScreen() || !TheBackend().ShowsFrames() ||
        (Empty(TheScreen().dirty()) && !ScreenOwesPaint())) {
        return;
    }
    // Reading the clock costs a little; it is read only when there is something to show.
    Pacing& p = Pace();
    const std::uint64_t interval =
        std::clamp(p.lastCost * kBusyWorkPerPresent, std::uint64_t(kBusyFrameMs),
                   std::uint64_t(kBusyFrameMaxMs));
    if (p.shownOnce) {
        const std::uint64_t now = p.pollClock();
        if (now < p.lastFrame || now - p.lastFrame < interval) {
            return;
        }
    }
    PresentScreen();
}

void SetFrameClock(FrameClock clock) {
    Pace().clock = clock != nullptr ? clock : &WallClockMs;
    Pace().pollClock = clock != nullptr ? clock : &CoarseClockMs;
    Pace().shownOnce = false;
}

}  // namespace sys
