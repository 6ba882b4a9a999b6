// A region: a set of pixels, kept as sorted, non-overlapping horizontal spans per row.
//
// Rectangles are half-open (right and bottom excluded), so Region::Rect({0, 0, 2, 1}) holds
// the two pixels (0, 0) and (1, 0). The same class serves the drawing objects (HRGN), the
// clipping of device contexts, the visible parts of windows and their update regions.
// The pixel rule of ellipses lives in Region::Ellipse and is used by both CreateEllipticRgn
// and Ellipse(), so a drawn ellipse and an elliptic region cover the same pixels.
#pragma once

#include <functional>
#include <vector>

#include "system/core/wintypes.h"

namespace sys {

class Region {
  public:
    struct Span {
        int x0;  // first pixel
        int x1;  // one past the last pixel
    };

    Region() = default;
    static Region Rect(const RECT& r);
    // The pixels of the ellipse inscribed in the half-open box r (see region.cpp for the rule).
    static Region Ellipse(const RECT& r);

    bool empty() const;
    RECT bounds() const;  // empty RECT for an empty region
    bool contains(int x, int y) const;
    // True when the region is exactly one rectangle (or empty).
    bool isRect() const;

    Region& intersect(const Region& other);
    Region& unite(const Region& other);
    Region& subtract(const Region& other);
    Region& xorWith(const Region& other);
    Region& offset(int dx, int dy);

    // Calls fn(y, x0, x1) for every span, rows top to bottom, spans left to right.
    void forEachSpan(const std::function<void(int y, int x0, int x1)>& fn) const;
    // Calls fn(rect) for a set of disjoint rectangles covering the region.
    void forEachRect(const std::function<void(const RECT&)>& fn) const;

    bool operator==(const Region& other) const;

  private:
    int top_ = 0;                          // row of rows_[0]
    std::vector<std::vector<Span>> rows_;  // one entry per row from top_; no empty rows at ends
    void trim();
};

}  // namespace sys
