// Padding a picture of any size into the power-of-two square the transform takes, and cropping
// the square back. The picture sits in the middle of the square; the rest is filled with the
// picture's mean grey value, or with the picture mirrored at its edges (the edge pixel repeated
// once: ... c b a | a b c ... | c b a ...), so that no hard border adds frequencies of its own.
//
// Pixel rows are bottom-up, stride bytes each, as in a picture block (miscfunc.h); x and y count
// from the top-left corner as displayed.
#pragma once

#include <cstdint>

namespace tarvik {

enum class PadFill { Mean, Mirror };

// Where a picture of width x height lies in its padded square of side `side`.
struct PadPlace {
    int side = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest power of two of at least 2 that is not less than width or height, and the
// picture's place in the middle of that square (left = (side - width) / 2, likewise top).
PadPlace PlaceInSquare(int width, int height);

// The mean grey value of the picture, rounded half up.
std::uint8_t MeanGrey(const std::uint8_t* rows, std::uint32_t stride, int width, int height);

// Fills the square (dst, side rows of dstStride bytes) from the picture (src, place.height rows
// of srcStride bytes) as fill says.
void PadPicture(const std::uint8_t* src, std::uint32_t srcStride, const PadPlace& place,
                PadFill fill, std::uint8_t* dst, std::uint32_t dstStride);

// Copies the picture's place out of the square (src) into dst (place.height rows of dstStride).
void CropPicture(const std::uint8_t* src, std::uint32_t srcStride, const PadPlace& place,
                 std::uint8_t* dst, std::uint32_t dstStride);

}  // namespace tarvik
