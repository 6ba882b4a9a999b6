/*
 * Computes where a picture lies in its square, then copies pixels into the square or back out of
 * it. PadPicture and CropPicture must receive the same PadPlace, or the crop lands on other
 * pixels. Both count rows from the top and leave the flip to RowOffset.
 */
#include "tarvik/padding.h"

#include <cstddef>

namespace tarvik {

namespace {

// Row y (from the top) of a bottom-up picture of height rows.
inline std::size_t RowOffset(int y, int height, std::uint32_t stride) {
    return std::size_t(height - 1 - y) * stride;
}

// The picture coordinate that square coordinate u (relative to the picture's first pixel)
// mirrors onto, for a side of n pixels: the reflection repeats every 2n pixels.
inline int Mirror(int u, int n) {
    const int period = 2 * n;
    // C++ gives % the sign of the dividend, hence the shift below. With n = 3, u = -1 becomes 5
    // and returns 0, and u = 3 returns 2.
    int m = u % period;
    if (m < 0) {
        m += period;
    }
    return m < n ? m : period - 1 - m;
}

}  // namespace

PadPlace PlaceInSquare(int width, int height) {
    PadPlace p;
    p.width = width;
    p.height = height;
    p.side = 2;
    while (p.side < width || p.side < height) {
        p.side *= 2;
    }
    // An odd remainder leaves the extra pixel right or below: 5 x 3 gets side 8, left 1, top 2.
    p.left = (p.side - width) / 2;
    p.top = (p.side - height) / 2;
    return p;
}

std::uint8_t MeanGrey(const std::uint8_t* rows, std::uint32_t stride, int width, int height) {
    std::uint64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            sum += row[x];
        }
    }
    const std::uint64_t count = std::uint64_t(width) * height;
    // Adding half the divisor rounds: sum 5 over 2 pixels gives 12 / 4 = 3. Both sizes must be
    // positive, as count divides.
    return std::uint8_t((2 * sum + count) / (2 * count));
}

void PadPicture(const std::uint8_t* src, std::uint32_t srcStride, const PadPlace& place,
                PadFill fill, std::uint8_t* dst, std::uint32_t dstStride) {
    const std::uint8_t mean =
        fill == PadFill::Mean ? MeanGrey(src, srcStride, place.width, place.height) : 0;
    for (int y = 0; y < place.side; ++y) {
        std::uint8_t* out = dst + RowOffset(y, place.side, dstStride);
        const int v = y - place.top;
        const bool rowInside = v >= 0 && v < place.height;
        const int sy = fill == PadFill::Mirror ? Mirror(v, place.height) : v;
        // A null row is never read: it occurs only with the mean fill, where every pixel of that
        // row takes mean.
        const std::uint8_t* in = rowInside || fill == PadFill::Mirror
                                     ? src + RowOffset(sy, place.height, srcStride)
                                     : nullptr;
        for (int x = 0; x < place.side; ++x) {
            const int u = x - place.left;
            const bool inside = rowInside && u >= 0 && u < place.width;
            if (inside) {
                out[x] = in[u];
            } else if (fill == PadFill::Mirror) {
                out[x] = in[Mirror(u, place.width)];
            } else {
                out[x] = mean;
            }
        }
    }
}

void CropPicture(const std::uint8_t* src, std::uint32_t srcStride, const PadPlace& place,
                 std::uint8_t* dst, std::uint32_t dstStride) {
    for (int y = 0; y < place.height; ++y) {
        // The row is looked up by the square's height, then left skips the padding before the
        // picture.
        const std::uint8_t* in = src + RowOffset(y + place.top, place.side, srcStride) + place.left;
        std::uint8_t* out = dst + RowOffset(y, place.height, dstStride);
        for (int x = 0; x < place.width; ++x) {
            out[x] = in[x];
        }
    }
}

}  // namespace tarvik
