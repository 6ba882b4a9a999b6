// Block transfers between contexts, and device-independent bitmaps onto a context.
//
// Source pixels are read from the source's whole surface (what the screen shows there, also
// where another window covers the source window); only the destination is clipped. Colour
// conversions: a monochrome source gives the destination's text colour for its 0 bits and its
// background colour for its 1 bits; a colour source on a monochrome destination follows the
// rule for drawing colours there (mean of red, green and blue at least 128 gives white).
#include <algorithm>
#include <array>
#include <cstring>

#include "system/core/bmptypes.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/window/winlayer.h"

using namespace sys::gdi;

namespace {

// A ternary raster operation: bit 4p + 2s + d of the operation's index byte is the result for
// pattern bit p, source bit s and destination bit d.
std::uint32_t ApplyRop3(unsigned index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t r = 0;
    for (unsigned k = 0; k < 8; ++k) {
        if (index & (1u << k)) {
            r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        }
    }
    return r & 0xFFFFFF;
}

bool UsesSource(DWORD rop) {
    const unsigned index = (rop >> 16) & 0xFF;
    return ((index >> 2) & 0x33) != (index & 0x33);
}

// The source rectangle, converted to what the destination stores, row after row; pixels
// outside the source surface are marked absent.
struct SourceBlock {
    std::vector<std::uint32_t> pixels;
    std::vector<bool> present;
};

SourceBlock ReadSource(const Target& src, const Target& dst, const DC& dstDC, RECT r) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    SourceBlock b{std::vector<std::uint32_t>(std::size_t(w) * h),
                  std::vector<bool>(std::size_t(w) * h, false)};
    const std::uint32_t zero = StoredColor(dst, dstDC.state.textColor);
    const std::uint32_t one = StoredColor(dst, dstDC.state.bkColor);
    for (int y = 0; y < h; ++y) {
        const int sy = r.top + y;
        for (int x = 0; x < w && sy >= 0 && sy < src.height; ++x) {
            const int sx = r.left + x;
            if (sx < 0 || sx >= src.width) {
                continue;
            }
            std::uint32_t p = src.pixels[std::size_t(sy) * src.stride + sx];
            if (src.mono && !dst.mono) {
                p = p ? one : zero;
            } else if (!src.mono && dst.mono) {
                p = StoredColor(dst, sys::FromScreenColor(p));
            }
            b.pixels[std::size_t(y) * w + x] = p;
            b.present[std::size_t(y) * w + x] = true;
        }
    }
    return b;
}

std::uint32_t PatternOf(const Target& t, const DC& d) {
    const Brush* b = ResolveBrush(d.state.brush);
    return b && b->style != BS_NULL ? StoredColor(t, b->color) : 0;
}

// Writes the source block through rop over the clipped destination rectangle; sample maps a
// destination pixel to its index in the block.
template <class Sample>
void WriteBlock(const Target& t, const RECT& dstRect, const SourceBlock& b, DWORD rop,
                std::uint32_t pattern, Sample sample) {
    sys::Region area = sys::Region::Rect(dstRect);
    area.intersect(*t.clip);
    const unsigned index = (rop >> 16) & 0xFF;
    area.forEachSpan([&](int y, int x0, int x1) {
        std::uint32_t* row = t.pixels + std::size_t(y) * t.stride;
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = sample(x, y);
            if (!b.present[i]) {
                continue;
            }
            row[x] = rop == SRCCOPY ? b.pixels[i] : ApplyRop3(index, pattern, b.pixels[i], row[x]);
        }
    });
    Touched(t, area.bounds());
}

BOOL Blit(HDC dst, RECT d, HDC src, RECT s, DWORD rop) {
    DC* dd = FindDC(dst);
    DC* sd = FindDC(src);
    if (!dd || !sd) {
        return FALSE;
    }
    Target dt = TargetOf(*dd);
    Target st = TargetOf(*sd);
    if (st.screen && sys::RepaintsOwed()) {
        sys::SettleOwedRepaints(nullptr);  // the source is read wherever it lies on the screen
    }
    const RECT sr{s.left + st.dx, s.top + st.dy, s.right + st.dx, s.bottom + st.dy};
    const RECT dr{d.left + dt.dx, d.top + dt.dy, d.right + dt.dx, d.bottom + dt.dy};
    const SourceBlock block = ReadSource(st, dt, *dd, sr);
    const int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    WriteBlock(dt, dr, block, rop, PatternOf(dt, *dd), [&](int x, int y) {
        const long long bx = (long long)(x - dr.left) * sw / dw;
        const long long by = (long long)(y - dr.top) * sh / dh;
        return std::size_t(by * sw + bx);
    });
    return TRUE;
}

// The colour table of a DIB as the target stores it.
std::array<std::uint32_t, 256> ColorTable(const Target& t, const DC& d, const BITMAPINFO* info,
                                          UINT colorUse) {
    std::array<std::uint32_t, 256> lut{};
    const Palette* pal = Find<Palette>(d.state.palette, Kind::Palette);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD q = info->bmiColors[i];
        COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        if (colorUse == DIB_PAL_COLORS) {
            // The table holds 16-bit indices into the selected palette instead.
            WORD entry = 0;
            std::memcpy(&entry, reinterpret_cast<const BYTE*>(info->bmiColors) + 2 * i, 2);
            c = pal && entry < pal->entries.size()
                    ? RGB(pal->entries[entry].peRed, pal->entries[entry].peGreen,
                          pal->entries[entry].peBlue)
                    : 0;
        }
        lut[std::size_t(i)] = StoredColor(t, c);
    }
    return lut;
}

bool DibHeaderUsable(const BITMAPINFOHEADER& h) {
    const WORD bits = h.biBitCount;
    return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biCompression == BI_RGB && h.biWidth > 0 &&
           h.biWidth <= sys::kMaxDibSide && h.biHeight != 0 && h.biHeight >= -sys::kMaxDibSide &&
           h.biHeight <= sys::kMaxDibSide && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

std::uint32_t DibPixel(const BYTE* row, int x, int bits, const std::array<std::uint32_t, 256>& lut,
                       const Target& t) {
    switch (bits) {
        case 8:
            return lut[row[x]];
        case 4:
            return lut[(x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4)];
        case 1:
            return lut[(row[x / 8] >> (7 - (x & 7))) & 1];
        default: {
            const BYTE* p = row + 3 * x;
            return StoredColor(t, RGB(p[2], p[1], p[0]));
        }
    }
}

// One destination span from one DIB row; the 8-bit case is the hot path of every repaint.
void CopyDibSpan(const Target& t, int y, int x0, int x1, const BYTE* row, int firstCol, int bits,
                 const std::array<std::uint32_t, 256>& lut) {
    std::uint32_t* out = t.pixels + std::size_t(y) * t.stride;
    if (bits == 8) {
        const BYTE* in = row + firstCol;
        for (int x = x0; x < x1; ++x) {
            out[x] = lut[in[x - x0]];
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        out[x] = DibPixel(row, firstCol + (x - x0), bits, lut, t);
    }
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (!UsesSource(rop) || !src) {
        return PatBlt(dst, x, y, w, h, rop);
    }
    if (w <= 0 || h <= 0) {
        return TRUE;
    }
    return Blit(dst, RECT{x, y, x + w, y + h}, src, RECT{sx, sy, sx + w, sy + h}, rop);
}

// Nearest-neighbour scaling; mirrored (negative) sizes are not supported.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (!UsesSource(rop) || !src) {
        return PatBlt(dst, x, y, w, h, rop);
    }
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        return w == 0 || h == 0;
    }
    return Blit(dst, RECT{x, y, x + w, y + h}, src, RECT{sx, sy, sx + sw, sy + sh}, rop);
}

// The destination rectangle (x, y, w, h) shows the DIB's rows srcY .. srcY + h - 1 counted
// from the bottom (so its last line is the DIB's row srcY) and columns srcX .. srcX + w - 1;
// bits holds rows startScan .. startScan + scanLines - 1, each padded to 4 bytes. A negative
// biHeight means the rows are stored top-down. Returns the number of scan lines given, or 0
// when the header cannot be drawn.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colorUse) {
    DC* d = FindDC(dc);
    if (!d || !bits || !info || !DibHeaderUsable(info->bmiHeader)) {
        return 0;
    }
    const BITMAPINFOHEADER& hd = info->bmiHeader;
    const bool topDown = hd.biHeight < 0;
    const long long height = topDown ? -(long long)hd.biHeight : hd.biHeight;
    const long long stride = ((long long)hd.biWidth * hd.biBitCount + 31) / 32 * 4;
    Target t = TargetOf(*d);
    const auto lut = ColorTable(t, *d, info, colorUse);
    const long long left = (long long)x + t.dx, top = (long long)y + t.dy;
    const long long bottom = top + std::min<long long>(h, height);
    const long long right = left + std::min<long long>(w, hd.biWidth);
    RECT dest{int(std::max<long long>(left, -1)), int(std::max<long long>(top, -1)),
              int(std::min<long long>(right, t.width)), int(std::min<long long>(bottom, t.height))};
    sys::Region area = sys::Region::Rect(dest);
    area.intersect(*t.clip);
    const BYTE* base = static_cast<const BYTE*>(bits);
    area.forEachSpan([&](int Y, int x0, int x1) {
        const long long row = srcY + (bottom - 1 - Y);  // DIB row counted from the bottom
        const long long col = srcX + (x0 - left);
        if (row < (long long)startScan || row >= (long long)startScan + scanLines ||
            row >= height || col < 0 || col + (x1 - x0) > hd.biWidth) {
            return;
        }
        const long long stored = topDown ? height - 1 - row : row - startScan;
        CopyDibSpan(t, Y, x0, x1, base + stored * stride, int(col), hd.biBitCount, lut);
    });
    Touched(t, area.bounds());
    return int(scanLines);
}
