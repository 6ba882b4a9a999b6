// PNG files of screen pixels (the driver's screenshot and snap, and tests comparing them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/core/wintypes.h"

namespace sys {

// Largest width or height ReadPng accepts.
constexpr int kMaxPngSide = 16384;

// Writes width x height pixels (0x00RRGGBB; row after row, `stride` pixels from one row's start
// to the next) as an 8-bit RGB PNG file. Returns false with a reason in *error when the file
// cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              int stride, std::string* error);

// Writes the part of the screen inside area (screen coordinates, clipped to the screen) as a
// PNG file. An area with nothing on the screen is an error.
bool WriteScreenPng(const std::string& path, const RECT& area, std::string* error);

// Reads a PNG file of any colour type into 0x00RRGGBB pixels, row after row (alpha dropped).
// Returns false with a reason in *error for a missing or malformed file, or one with a side
// over kMaxPngSide.
bool ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             std::string* error);

}  // namespace sys
