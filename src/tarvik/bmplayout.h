// The sizes of the BMP layout the program reads and writes: the headers, the largest side, and
// the bytes of a row. The reader and writer are in bmpcodec.h.
#pragma once

#include "system/core/wintypes.h"

namespace bmp {

// Sizes of the file layout we read and write.
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kColorTableSize = 256 * 4;
constexpr DWORD kInfoSize = kInfoHeaderSize + kColorTableSize;  // 1064
constexpr DWORD kPixelOffset = kFileHeaderSize + kInfoSize;     // 1078
// Largest width and height we accept: positions travel as 16-bit signed numbers.
constexpr LONG kMaxSide = 32767;
// Why a picture of another size is refused, to follow "Open: " or "Paste: ".
constexpr const char* kSizeRefusal =
    "Picture size not supported (width and height must be 1 to 32767 pixels)";

// Whether a width, or a height as rows, is one we take.
constexpr bool SideFits(LONG side) {
    return side >= 1 && side <= kMaxSide;
}

// Bytes in one row of width pixels of bitCount bits: rounded up to a multiple of 4.
constexpr DWORD RowBytes(LONG width, WORD bitCount) {
    return static_cast<DWORD>(((width * bitCount + 31) / 32) * 4);
}

// Bytes in one row of an 8-bit picture: the width rounded up to a multiple of 4.
constexpr DWORD RowStride(LONG width) {
    return RowBytes(width, 8);
}

}  // namespace bmp
