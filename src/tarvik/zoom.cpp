/*
 * Maps between sample and zoomed coordinates with plain shifts and draws part of a zoomed 8-bit
 * picture as 24-bit pixels. RenderZoomed takes each output pixel back to its sample, or to the
 * first sample of its block, through SampleAt, then looks the resulting grey level up in the
 * colours. FitZoom relies on ZoomedLength, so fitting and size round alike. Nothing here keeps
 * state between calls.
 */
#include "tarvik/zoom.h"

#include <algorithm>
#include <vector>

#include "system/core/bmptypes.h"

namespace tarvik {

long ZoomedLength(long n, int zoom) {
    if (zoom >= 0) {
        return n << zoom;
    }
    const long block = 1L << -zoom;
    // Rounds up so that a cut block still gets its pixel: 10 samples at zoom -2 give (10 + 3) / 4
    // = 3, the last covering two samples.
    return (n + block - 1) / block;
}

long SampleAt(long p, int zoom) {
    return zoom >= 0 ? p >> zoom : p << -zoom;
}

long ZoomedStart(long s, int zoom) {
    // When zoomed out, this is the pixel whose block holds s: sample 5 at zoom -2 gives 1.
    return zoom >= 0 ? s << zoom : s >> -zoom;
}

std::string ZoomRatio(int zoom) {
    if (zoom == 0) {
        return "";
    }
    const std::string n = std::to_string(1L << (zoom > 0 ? zoom : -zoom));
    return zoom > 0 ? n + ":1" : "1:" + n;
}

int FitZoom(long w, long h, long cw, long ch) {
    // Tries the largest zoom first, so the first fit wins; kMinZoom is returned untested.
    for (int z = kMaxZoom; z > kMinZoom; --z) {
        if (ZoomedLength(w, z) <= cw && ZoomedLength(h, z) <= ch) {
            return z;
        }
    }
    return kMinZoom;
}

namespace {

void PutPixel(BYTE* p, const RGBQUAD& c) {
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
}

constexpr RGBQUAD kRed{0, 0, 255, 0};

}  // namespace

void RenderZoomed(const ZoomSource& src, int zoom, ZoomReduce reduce, long x0, long y0, int cw,
                  int ch, BYTE* out) {
    const DWORD outStride = Rgb24Stride(cw);
    // y counts from the top while the rows are stored bottom-up, hence the flip; the overlay is
    // indexed without it.
    auto row = [&](long y) { return src.pixels + DWORD(src.h - 1 - y) * src.stride; };
    if (zoom >= 0) {
        for (int j = 0; j < ch; ++j) {
            const long y = SampleAt(y0 + j, zoom);
            const BYTE* line = row(y);
            const BYTE* mark = src.overlay != nullptr ? src.overlay + y * src.w : nullptr;
            BYTE* o = out + DWORD(ch - 1 - j) * outStride;
            for (int i = 0; i < cw; ++i, o += 3) {
                const long x = SampleAt(x0 + i, zoom);
                PutPixel(o, mark != nullptr && mark[x] ? kRed : src.colours[line[x]]);
            }
        }
        return;
    }
    const long block = 1L << -zoom;
    // One accumulator per output column lets the source be read row by row; all three are reset
    // for each output row.
    std::vector<unsigned long> sums(static_cast<std::size_t>(cw));
    std::vector<BYTE> highest(static_cast<std::size_t>(cw));
    std::vector<BYTE> red(static_cast<std::size_t>(cw));
    for (int j = 0; j < ch; ++j) {
        const long top = SampleAt(y0 + j, zoom);
        const long bottom = std::min<long>(top + block, src.h);
        std::fill(sums.begin(), sums.end(), 0UL);
        std::fill(highest.begin(), highest.end(), BYTE(0));
        std::fill(red.begin(), red.end(), BYTE(0));
        for (long y = top; y < bottom; ++y) {
            const BYTE* line = row(y);
            const BYTE* mark = src.overlay != nullptr ? src.overlay + y * src.w : nullptr;
            for (int i = 0; i < cw; ++i) {
                const long left = SampleAt(x0 + i, zoom);
                const long right = std::min<long>(left + block, src.w);
                unsigned long sum = 0;
                BYTE top8 = highest[std::size_t(i)];
                for (long x = left; x < right; ++x) {
                    sum += line[x];
                    top8 = std::max(top8, line[x]);
                }
                sums[std::size_t(i)] += sum;
                highest[std::size_t(i)] = top8;
                if (mark != nullptr && !red[std::size_t(i)]) {
                    red[std::size_t(i)] =
                        std::any_of(mark + left, mark + right, [](BYTE b) { return b != 0; });
                }
            }
        }
        BYTE* o = out + DWORD(ch - 1 - j) * outStride;
        for (int i = 0; i < cw; ++i, o += 3) {
            const long left = SampleAt(x0 + i, zoom);
            // Counts only samples inside the picture, so cut edge blocks are not darkened. It is
            // nonzero only while the requested pixels lie inside the zoomed picture.
            const unsigned long n = (std::min<long>(left + block, src.w) - left) * (bottom - top);
            const BYTE grey = reduce == ZoomReduce::Maximum
                                  ? highest[std::size_t(i)]
                                  : BYTE((sums[std::size_t(i)] + n / 2) / n);
            PutPixel(o, red[std::size_t(i)] ? kRed : src.colours[grey]);
        }
    }
}

}  // namespace tarvik
