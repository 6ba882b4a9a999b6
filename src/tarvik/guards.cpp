// The guards' steps that need more of the system layer than their header includes.
#include "tarvik/guards.h"

#include "system/window/window.h"

namespace tarvik {

ProgressScope::~ProgressScope() {
    if (dialog_ != nullptr) {
        DestroyWindow(dialog_->HWindow);
    }
    if (slot_ != nullptr) {
        *slot_ = nullptr;
    }
}

}  // namespace tarvik
