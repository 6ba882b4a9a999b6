// The shared-out copy gives memcpy's bytes for every size and thread count, and writes nothing
// past the bytes it was given.
#include "tarvik/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

TEST(CopyBytes, GivesMemcpysBytesAndNothingMore) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    constexpr std::uint8_t kUntouched = 0xA5;
    const std::size_t sizes[] = {0, 1, 4095, kMiB - 1, kMiB, kMiB + 12345, 5 * kMiB + 7};
    for (int threads : {1, 3, 0}) {
        tarvik::SetThreadCount(threads);
        for (std::size_t bytes : sizes) {
            std::vector<std::uint8_t> from(bytes + 64);
            for (std::size_t i = 0; i < from.size(); ++i) {
                from[i] = std::uint8_t(i * 2654435761u >> 13);
            }
            std::vector<std::uint8_t> to(bytes + 64, kUntouched);
            tarvik::CopyBytes(to.data(), from.data(), bytes);
            EXPECT_TRUE(std::equal(to.begin(), to.begin() + std::ptrdiff_t(bytes), from.begin()))
                << bytes << " bytes on " << threads << " threads";
            EXPECT_TRUE(std::all_of(to.begin() + std::ptrdiff_t(bytes), to.end(),
                                    [](std::uint8_t b) { return b == kUntouched; }))
                << bytes << " bytes on " << threads << " threads";
        }
    }
    tarvik::SetThreadCount(0);
}

}  // namespace
