#include "system/backends/backend.h"
#include "system/core/screen.h"

#include <cassert>

namespace sys {

namespace {
std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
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
    if (!HaveScreen()) {
        return;
    }
    RECT changed = TheScreen().takeDirty();
    if (changed.left < changed.right && changed.top < changed.bottom) {
        TheBackend().Present(TheScreen(), changed);
    }
}

}  // namespace sys
