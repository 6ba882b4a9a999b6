// The freehand filter's marks, read from its scratch picture a block of rows at a time.
#pragma once

#include <vector>

#include "system/core/wintypes.h"

namespace tarvik {

// Reads the marks of a scratch picture (a memory context holding a colour bitmap) w pixels
// wide: one byte a pixel, 1 where the pixel shows colour `marked`, exactly what
// GetPixel(scratch, x, y) == marked says of each. The rows go through a band bitmap of its own
// in one copy; when the band cannot be had, the reader asks GetPixel pixel by pixel.
class MarkRows {
  public:
    MarkRows(HDC scratch, int w, COLORREF marked);
    ~MarkRows();
    MarkRows(const MarkRows&) = delete;
    MarkRows& operator=(const MarkRows&) = delete;

    // Rows y0 .. y0 + rows - 1 into marks (rows of w bytes).
    void Read(int y0, int rows, BYTE* marks);

  private:
    bool MakeBand(int rows);
    void FreeBand();

    HDC scratch_;
    int w_;
    COLORREF marked_;
    int bandRows_ = 0;
    HDC band_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    std::vector<BYTE> bits_;
};

}  // namespace tarvik
