// The headless back-end: no display. The screen is only a surface in memory; input comes from
// the script driver, which runs its next step whenever the program waits with nothing to do.
#include <cassert>

#include "system/backends/backend.h"
#include "system/core/input.h"
#include "system/driver/driver.h"

namespace sys {

namespace {

class HeadlessBackend final : public Backend {
  public:
    void Present(const Screen&, const RECT&) override {}
    bool ShowsFrames() const override { return false; }
    void Poll() override {}
    bool Wait([[maybe_unused]] int timeoutMs) override {
        if (HaveInput()) {
            return true;
        }
        // Nothing but a script can ever bring input here, so waiting without limit and
        // without one would never end.
        assert((timeoutMs >= 0 || DriverActive()) &&
               "the program waits for input headless with no script running: "
               "drive it with sys::RunScript or sys::BeginScript");
        return DriverIdle() && HaveInput();
    }
    void SetCursor(const CursorImage*) override {}
    void SetTitle(const char*) override {}
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace sys
