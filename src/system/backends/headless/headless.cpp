// The headless back-end: no display. The screen is only a surface in memory; input comes from
// the script driver, which runs its next step whenever the program waits with nothing to do.
#include "system/backend.h"
#include "system/input.h"

namespace sys {

// Set by the script driver: runs at an idle point and queues the input of its next step.
// Returns false when it has nothing more to give.
using IdleHandler = bool (*)();
IdleHandler& HeadlessIdleHandler() {
    static IdleHandler handler = nullptr;
    return handler;
}

namespace {

class HeadlessBackend final : public Backend {
  public:
    void Present(const Screen&, const RECT&) override {}
    void Poll() override {}
    bool Wait(int) override {
        if (HaveInput()) {
            return true;
        }
        IdleHandler handler = HeadlessIdleHandler();
        return handler && handler() && HaveInput();
    }
    void SetCursor(const CursorImage*) override {}
    void SetTitle(const char*) override {}
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace sys
