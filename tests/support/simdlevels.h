// The vector levels a test runs the spectrum kernels at: the plain code always, and every
// level the processor offers.
#pragma once

#include <vector>

#include "tarvik/simd.h"

namespace tarvik {

inline std::vector<SimdLevel> Levels() {
    std::vector<SimdLevel> levels = {SimdLevel::Plain};
    if (BestSimdLevel() == SimdLevel::Avx2) {
        levels.push_back(SimdLevel::Avx2);
    }
    return levels;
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
