// A region: a set of pixels, kept as banded rectangles.
//
// Rectangles are half-open (right and bottom excluded), so Region::Rect({0, 0, 2, 1}) holds
// the two pixels (0, 0) and (1, 0). The same class serves the drawing objects (HRGN), the
// clipping of device contexts, the visible parts of windows and their update regions.
// The pixel rule of ellipses lives in Region::Ellipse and is used by both CreateEllipticRgn
// and Ellipse(), so a drawn ellipse and an elliptic region cover the same pixels.
//
// The pixels are a list of bands, top to bottom: a band is a run of rows that all hold the same
// spans, stored as one rectangle per span, left to right. A rectangle, and a union of a few
// rectangles, is a few bands; only a figure whose outline changes from row to row (an ellipse)
// needs a band per row. A region of one rectangle is kept without any allocation.
#pragma once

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

    bool empty() const { return extents_.left >= extents_.right; }
    RECT bounds() const { return extents_; }  // empty RECT for an empty region
    bool contains(int x, int y) const;
    // True when the region is exactly one rectangle (or empty).
    bool isRect() const { return rects_.empty(); }

    Region& intersect(const Region& other);
    Region& unite(const Region& other);
    Region& subtract(const Region& other);
    Region& xorWith(const Region& other);
    Region& offset(int dx, int dy);

    // Calls fn(y, x0, x1) for every span, rows top to bottom, spans left to right.
    template <class Fn>
    void forEachSpan(Fn&& fn) const {
        const RECT* r = data();
        const RECT* end = r + count();
        while (r != end) {
            const RECT* bandEnd = r;
            while (bandEnd != end && bandEnd->top == r->top) {
                ++bandEnd;
            }
            for (int y = r->top; y < r->bottom; ++y) {
                for (const RECT* s = r; s != bandEnd; ++s) {
                    fn(y, s->left, s->right);
                }
            }
            r = bandEnd;
        }
    }
    // Calls fn(rect) for a set of disjoint rectangles covering the region: band by band, left
    // to right, each band as tall as the rows with the same spans.
    template <class Fn>
    void forEachRect(Fn&& fn) const {
        const RECT* r = data();
        for (const RECT* end = r + count(); r != end; ++r) {
            fn(*r);
        }
    }
    // The rectangles forEachRect gives, as an array.
    const RECT* rects() const { return data(); }
    int rectCount() const { return count(); }

    bool operator==(const Region& other) const;

  private:
    // The bounding box; left >= right for an empty region, which is then all zero.
    RECT extents_{};
    // The bands' rectangles when there are two or more; empty for one rectangle (extents_)
    // or none.
    std::vector<RECT> rects_;

    const RECT* data() const { return rects_.empty() ? &extents_ : rects_.data(); }
    int count() const {
        return rects_.empty() ? (empty() ? 0 : 1) : static_cast<int>(rects_.size());
    }
    enum class Op { And, Or, Xor, Diff };
    Region& combine(const Region& other, Op op);
    // Takes the rectangles in out (in normal form) as this region's; out is left empty.
    void assign(std::vector<RECT>& out);
};

}  // namespace sys
