/*
 * Keeps the process's one screen surface and two records about its pixels: the bounding box of
 * what has changed since that box was last taken, and one watched rectangle that counts as held
 * until a change overlaps it. Writers report through markDirty, which updates both records;
 * takeDirty hands over the box and empties it without ending the watch. The settling hooks are
 * plain function pointers, so the window layer can be called from here without being included.
 * CreateScreen has to run before TheScreen.
 */
#include "system/core/screen.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace sys {

namespace {
std::unique_ptr<Screen> g_screen;
bool (*g_owes)() = nullptr;
void (*g_settle)() = nullptr;
}  // namespace

void SetScreenSettler(bool (*owes)(), void (*settle)()) {
    g_owes = owes;
    g_settle = settle;
}

bool ScreenOwesPaint() {
    return g_owes != nullptr && g_owes();
}

void SettleScreen() {
    if (g_settle != nullptr) {
        g_settle();
    }
}

Screen::Screen(int width, int height) {
    resize(width, height);
}

void Screen::resize(int width, int height) {
    assert(width > 0 && height > 0 && width <= kMaxScreenSide && height <= kMaxScreenSide &&
           "Screen::resize: the size must be positive and at most kMaxScreenSide");
    width_ = width;
    height_ = height;
    // The width in whole cache lines of 16 pixels, and one line more.
    stride_ = (width + 15) / 16 * 16 + 16;
    // A width of 1024 gives a stride of 1040, so each row has 16 spare pixels at its end.
    pixels_.assign(std::size_t(stride_) * height, 0);
    dirty_ = RECT{0, 0, width, height};
    watching_ = false;
}

void Screen::markDirty(const RECT& r) {
    RECT c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
           std::min(r.bottom, height_)};
    if (c.left >= c.right || c.top >= c.bottom) {
        return;
    }
    if (watching_ && c.left < watched_.right && watched_.left < c.right &&
        c.top < watched_.bottom && watched_.top < c.bottom) {
        watching_ = false;
    }
    // An empty box is replaced, not merged: a union with the all-zero rectangle would stretch it
    // to the top-left corner.
    if (dirty_.left >= dirty_.right || dirty_.top >= dirty_.bottom) {
        dirty_ = c;
        return;
    }
    dirty_.left = std::min(dirty_.left, c.left);
    dirty_.top = std::min(dirty_.top, c.top);
    dirty_.right = std::max(dirty_.right, c.right);
    dirty_.bottom = std::max(dirty_.bottom, c.bottom);
}

void Screen::watch(const RECT& r) {
    watched_ = r;
    watching_ = true;
}

bool Screen::holdsWatched(const RECT& r) const {
    return watching_ && r.left == watched_.left && r.top == watched_.top &&
           r.right == watched_.right && r.bottom == watched_.bottom;
}

RECT Screen::takeDirty() {
    RECT r = dirty_;
    dirty_ = RECT{};
    return r;
}

Screen& TheScreen() {
    assert(g_screen && "TheScreen: no screen yet; call sys::CreateScreen first");
    return *g_screen;
}

bool HaveScreen() {
    return g_screen != nullptr;
}

void CreateScreen(int width, int height) {
    g_screen = std::make_unique<Screen>(width, height);
}

}  // namespace sys
