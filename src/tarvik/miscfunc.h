// Picture samples and single-pixel access to picture blocks.
//
// Numbers, once for the whole program: a sample is a pair of IEEE single floats; where the
// program's arithmetic asks for "extended precision" it means IEEE double, and every value
// is rounded to a float when it is stored. The build forbids contracting a*b+c into one
// fused operation and never uses x87 excess precision (-ffp-contract=off, SSE arithmetic),
// so results are the same whatever the compiler chooses.
//
// Coordinates are as displayed: x = 0 at the left, y = 0 at the top. Both kinds of block
// store their rows bottom-up, the first stored row being the bottom row of the picture:
// - a pixel block holds height rows of PixelStride(width) bytes, one grey level per byte;
// - a complex block holds width x height prcomplex samples with no gap between rows.
// Width, height, x and y are 16-bit signed values, so a picture is at most 32767 wide and
// high; the callers keep 0 <= x < width and 0 <= y < height.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"
#include "tarvik/bmplayout.h"

struct BITMAPINFO;  // system/core/bmptypes.h

// Number of entries of the byte-to-complex table: one per grey level.
constexpr int kByteToComplexEntries = 256;
// Bytes a picture block holds beyond its data; they never carry data.
constexpr DWORD kPictureBlockSlack = 7;
// The size of a new picture block (pixels or samples) for dataBytes bytes of data.
constexpr DWORD PictureBlockBytes(DWORD dataBytes) {
    return dataBytes + kPictureBlockSlack;
}
// What GlobalCompact is asked for before a picture's blocks are made: all the memory there is.
constexpr DWORD kCompactAll = static_cast<DWORD>(-1);
// Captions of the boxes that report a failure and of those that warn or ask.
constexpr const char* kErrorCaption = "Tarvik - Error";
constexpr const char* kWarningCaption = "Tarvik - Warning";

// One complex sample: the real part, then the imaginary part (8 bytes, no padding).
struct prcomplex {
    float real;
    float imag;
};
static_assert(sizeof(prcomplex) == 8, "a sample is two floats with no padding");

// Handle of the block of kByteToComplexEntries samples, entry i being (i, 0.0): grey level
// i as a real sample. Made and freed by the main frame; 0 until then or if allocation failed.
extern HGLOBAL hByteToComplexTable;

// Fills table[0 .. kByteToComplexEntries - 1] with (i, 0.0). The caller owns the array.
void FillByteToComplexTable(prcomplex* table);

// Bytes of the complex samples of a picture of info's size.
DWORD SamplesBytes(const BITMAPINFO* info);

// Bytes per stored pixel row: width rounded up to a multiple of 4.
constexpr std::int32_t PixelStride(short width) {
    return static_cast<std::int32_t>(bmp::RowStride(width));
}

// The four accessors below each lock the block for the length of the call and unlock it
// again, so the block's lock count afterwards is what it was before; they work the same
// whether or not the caller holds the block locked. When the block cannot be locked they
// show a box owned by the active window, caption kErrorCaption, and touch nothing.

// Writes grey level value at (x, y) of the pixel block hBits of a width x height picture.
void SetBMPPixel(HGLOBAL hBits, short x, short y, short width, short height, BYTE value);
// The grey level at (x, y) of the pixel block hBits; 0 if the block cannot be locked.
BYTE GetBMPPixel(HGLOBAL hBits, short x, short y, short width, short height);
// Copies *value into the sample at (x, y) of the complex block hComplex.
void SetComplex(HGLOBAL hComplex, short x, short y, short width, short height,
                const prcomplex* value);
// Copies the sample at (x, y) of the complex block hComplex into *value; leaves *value as
// it was if the block cannot be locked.
void GetComplex(HGLOBAL hComplex, short x, short y, short width, short height, prcomplex* value);
