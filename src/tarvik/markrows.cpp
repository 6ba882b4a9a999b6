/*
 * Reads a block of rows of the scratch picture as one byte a pixel. Each read copies the rows into
 * a band bitmap that is kept between calls, fetches its bits at once and compares every pixel with
 * the marked colour. When a step of that path fails, the same rows are read with GetPixel instead,
 * so the caller gets its marks either way.
 */
#include "tarvik/markrows.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"

#include <new>

namespace tarvik {

MarkRows::MarkRows(HDC scratch, int w, COLORREF marked)
    : scratch_(scratch), w_(w), marked_(marked) {}

MarkRows::~MarkRows() {
    FreeBand();
}

void MarkRows::FreeBand() {
    if (band_ != nullptr) {
        SelectObject(band_, original_);
        DeleteDC(band_);
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
    band_ = nullptr;
    bitmap_ = nullptr;
    bandRows_ = 0;
}

// A band of at least `rows` rows, made on first use (and again when a taller one is asked).
bool MarkRows::MakeBand(int rows) {
    // The band only grows: after a read of 64 rows, one of 16 reuses it and fills just its top
    // rows.
    if (rows <= bandRows_) {
        return true;
    }
    FreeBand();
    band_ = CreateCompatibleDC(scratch_);
    // Made from scratch_, not band_: a fresh memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours.
    bitmap_ = band_ != nullptr ? CreateCompatibleBitmap(scratch_, w_, rows) : nullptr;
    if (bitmap_ == nullptr) {
        FreeBand();
        return false;
    }
    try {
        bits_.resize(std::size_t(w_) * 4 * rows);
    } catch (const std::bad_alloc&) {
        FreeBand();
        return false;
    }
    original_ = SelectObject(band_, bitmap_);
    bandRows_ = rows;
    return true;
}

void MarkRows::Read(int y0, int rows, BYTE* marks) {
    const std::size_t count = std::size_t(w_) * rows;
    if (rows > 0 && MakeBand(rows)) {
        const LONG bytes = LONG(count * 4);
        BitBlt(band_, 0, 0, w_, rows, scratch_, 0, y0, SRCCOPY);
        if (GetBitmapBits(bitmap_, bytes, bits_.data()) == bytes) {
            // A colour bitmap's bits are blue, green, red and a zero byte a pixel.
            for (std::size_t i = 0; i < count; ++i) {
                const BYTE* p = bits_.data() + 4 * i;
                marks[i] = RGB(p[2], p[1], p[0]) == marked_;
            }
            return;
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < w_; ++x) {
            marks[std::size_t(y) * w_ + x] = GetPixel(scratch_, x, y0 + y) == marked_;
        }
    }
}

}  // namespace tarvik
