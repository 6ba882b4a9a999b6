// Stand-ins for the window manager's layout queries, so the drawing module links and works on
// its own (memory contexts, the whole screen) in a program without windows. They are weak: the
// window manager's definitions replace them wherever it is linked.
#include "system/wininternal.h"

namespace sys {

[[gnu::weak]] Region VisibleRegion(HWND, bool) {
    return Region();
}

[[gnu::weak]] POINT ClientOrigin(HWND) {
    return POINT{};
}

[[gnu::weak]] POINT WindowOrigin(HWND) {
    return POINT{};
}

[[gnu::weak]] std::uint64_t LayoutGeneration() {
    return 0;
}

}  // namespace sys
