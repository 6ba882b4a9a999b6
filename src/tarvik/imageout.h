// Encoding pictures for other tools, into bytes in memory (File Export writes them to the file):
// an 8-bit grey PNG of a picture, and a NumPy .npy file of a spectrum's complex samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace image {

// An 8-bit grey PNG of width x height pixels; row y (0 the top row) starts at
// rows + y * stride, or, with bottomUp, at rows + (height - 1 - y) * stride (a picture block's
// order). Empty when libpng fails (out of memory).
std::vector<std::uint8_t> EncodeGreyPng(const std::uint8_t* rows, std::size_t stride, long width,
                                        long height, bool bottomUp);

// A NumPy .npy file (format version 1.0) of a height x width array of complex64 in C order;
// values holds height * width pairs of floats (real, imaginary), row 0 first.
std::vector<std::uint8_t> EncodeNpyComplex64(std::span<const float> values, long width,
                                             long height);

}  // namespace image
