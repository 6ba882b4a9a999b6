// The vector levels a test runs the spectrum kernels at: the plain code always, and every
// level the processor offers.
#pragma once

#include <vector>

#include "tarvik/simd.h"

namespace tarvik {

inline std::vector<SimdLevel> Levels() {
    return AvailableSimdLevels();
}

// Runs at one level while it lives, then at the best one again.
class LevelGuard {
  public:
    explicit LevelGuard(SimdLevel level) { SetSimdLevel(level); }
    ~LevelGuard() { SetSimdLevel(BestSimdLevel()); }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;
};

}  // namespace tarvik
