// Zooming a picture window: the zoom steps, the zoomed size, the caption's ratio and the
// zoomed view of an 8-bit picture, as plain functions.
//
// A zoom is a power of two, kept as its exponent z: z > 0 shows each sample as a square of
// 2^z x 2^z pixels, z < 0 shows blocks of 2^-z x 2^-z samples as one pixel (the average of
// a picture's grey values, or the largest grey value of a spectrum's amplitude image, so no
// peak disappears). Zoomed coordinates are the pixels of the whole zoomed picture, (0, 0) at
// its top-left.
#pragma once

#include <string>

#include "system/core/wintypes.h"

struct RGBQUAD;  // system/core/bmptypes.h

namespace tarvik {

// 1/16 .. 16 in steps of 2.
constexpr int kMinZoom = -4;
constexpr int kMaxZoom = 4;

// Length of n samples at zoom z (a block cut by the picture's edge is one pixel).
long ZoomedLength(long n, int zoom);
// The sample under zoomed coordinate p (p >= 0).
long SampleAt(long p, int zoom);
// The first zoomed coordinate of sample s.
long ZoomedStart(long s, int zoom);
// What the caption shows after the size: "" at zoom 1, "1:4" at z = -2, "4:1" at z = 2.
std::string ZoomRatio(int zoom);
// The largest zoom at which a w x h picture fits a client area of cw x ch pixels (the
// smallest zoom when none does).
int FitZoom(long w, long h, long cw, long ch);

enum class ZoomReduce { Average, Maximum };

// The picture whose zoomed view is drawn: rows of `stride` bytes, bottom-up as in a DIB,
// grey levels looked up in colours. overlay, when not null, holds w x h bytes top-down
// (row y = 0 first): a nonzero byte shows its sample in pure red (at zoom-out, a pixel is red
// when any sample of its block is).
struct ZoomSource {
    const BYTE* pixels = nullptr;
    DWORD stride = 0;
    int w = 0;
    int h = 0;
    const RGBQUAD* colours = nullptr;
    const BYTE* overlay = nullptr;
};

// Bytes of one row of a 24-bit DIB of width pixels.
inline DWORD Rgb24Stride(int width) {
    return DWORD((width * 3 + 3) & ~3);
}

// Renders the zoomed pixels [x0, x0 + cw) x [y0, y0 + ch) (all inside the zoomed picture) as
// a bottom-up 24-bit DIB of cw x ch pixels with rows of Rgb24Stride(cw) bytes.
void RenderZoomed(const ZoomSource& src, int zoom, ZoomReduce reduce, long x0, long y0, int cw,
                  int ch, BYTE* out);

}  // namespace tarvik
