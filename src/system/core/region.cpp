// Regions as bands of rectangles.
//
// The normal form: bands are sorted top to bottom and do not overlap; the rectangles of a band
// share its top and bottom, are sorted left to right and neither overlap nor touch (two spans
// that meet are one); no band is empty; and two bands that meet (one's bottom is the next one's
// top) never hold the same spans, because such bands are one. So two regions holding the same
// pixels have the same rectangles, and operator== compares them directly. Every combination
// builds its result in this form, joining each new band to the one above it where they match.
//
// The ellipse rule. For the half-open box [l, r) x [t, b) of width w = r - l and height
// h = b - t, the ellipse is centred on the box's centre ((l + r) / 2, (t + b) / 2) with the
// semi-axes w / 2 and h / 2, in continuous coordinates where pixel (x, y) is the unit square
// whose centre is (x + 1/2, y + 1/2). A pixel belongs to the ellipse when its centre lies
// inside the ellipse or on its edge:
//
//     ((x + 1/2 - (l + r) / 2) / (w / 2))^2 + ((y + 1/2 - (t + b) / 2) / (h / 2))^2 <= 1.
//
// With X = 2x + 1 - (l + r) and Y = 2y + 1 - (t + b) this is X^2 h^2 + Y^2 w^2 <= w^2 h^2,
// which is evaluated in exact integer arithmetic. Consequences: a 1 x 1 box is its one pixel,
// a 2 x 2 box is all four pixels, every ellipse reaches all four sides of its box (the row
// through the centre spans the full width and the middle column the full height), and the box
// (c - r, c - r, c + r + 1, c + r + 1) gives the disc of the pixels whose centres lie within
// r + 1/2 of the centre of pixel (c, c), which is 2r + 1 pixels across. A box with no area
// gives an empty region.
#include "system/core/region.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace sys {

namespace {

// Floor of n / d for d > 0.
long long FloorDiv(long long n, long long d) {
    long long q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The largest X >= 0 with X^2 * h2 <= limit (limit >= 0, h2 > 0).
long long LargestOffset(__int128 limit, __int128 h2) {
    long long x = static_cast<long long>(std::sqrt(static_cast<long double>(limit / h2)));
    while (x > 0 && __int128(x) * x * h2 > limit) {
        --x;
    }
    while (__int128(x + 1) * (x + 1) * h2 <= limit) {
        ++x;
    }
    return x;
}

// The pixels of row y that the ellipse rule admits, or an empty span.
Region::Span EllipseRow(const RECT& r, int y) {
    const __int128 w = r.right - r.left;
    const __int128 h = r.bottom - r.top;
    const __int128 bigY = 2LL * y + 1 - (static_cast<long long>(r.top) + r.bottom);
    const __int128 limit = w * w * h * h - bigY * bigY * w * w;
    if (limit < 0) {
        return {0, 0};
    }
    const long long maxX = LargestOffset(limit, h * h);
    // X = 2x + 1 - (l + r) in [-maxX, maxX].
    const long long sum = static_cast<long long>(r.left) + r.right - 1;
    long long x0 = -FloorDiv(maxX - sum, 2);  // ceil((sum - maxX) / 2)
    long long x1 = FloorDiv(maxX + sum, 2) + 1;
    x0 = std::max<long long>(x0, r.left);
    x1 = std::min<long long>(x1, r.right);
    if (x0 >= x1) {
        return {0, 0};
    }
    return {static_cast<int>(x0), static_cast<int>(x1)};
}

// The end of the band that starts at r (the first rectangle with another top).
const RECT* BandEnd(const RECT* r, const RECT* end) {
    const int top = r->top;
    while (r != end && r->top == top) {
        ++r;
    }
    return r;
}

// Writes bands in normal form: each band is appended to out, or, when the band above it ends
// where it begins and holds the same spans, makes that one taller instead.
class BandWriter {
  public:
    explicit BandWriter(std::vector<RECT>& out) : out_(out) {}

    void begin(int top, int bottom) {
        top_ = top;
        bottom_ = bottom;
        start_ = out_.size();
    }
    // Adds a span to the band begun last; spans come left to right and do not touch.
    void span(int x0, int x1) { out_.push_back(RECT{x0, top_, x1, bottom_}); }
    // Ends the band begun last, joining it to the band above when they match.
    void end() {
        const std::size_t n = out_.size() - start_;
        if (n == 0) {
            return;
        }
        if (prevStart_ != kNone && out_[prevStart_].bottom == top_ && start_ - prevStart_ == n &&
            std::equal(out_.begin() + std::ptrdiff_t(prevStart_),
                       out_.begin() + std::ptrdiff_t(start_), out_.begin() + std::ptrdiff_t(start_),
                       [](const RECT& a, const RECT& b) {
                           return a.left == b.left && a.right == b.right;
                       })) {
            for (std::size_t i = prevStart_; i < start_; ++i) {
                out_[i].bottom = bottom_;
            }
            out_.resize(start_);
            return;
        }
        prevStart_ = start_;
    }

  private:
    static constexpr std::size_t kNone = SIZE_MAX;
    std::vector<RECT>& out_;
    std::size_t start_ = 0;
    std::size_t prevStart_ = kNone;
    int top_ = 0;
    int bottom_ = 0;
};

// Sweeps the span edges of two bands left to right; membership flips at each edge, and a span
// of the result starts or ends wherever the operation's answer changes.
template <class Answer>
void CombineSpans(const RECT* a, const RECT* aEnd, const RECT* b, const RECT* bEnd, Answer answer,
                  BandWriter& out) {
    bool inA = false;
    bool inB = false;
    bool in = false;
    int start = 0;
    // Edge k of a band is its rectangle k / 2's left (k even) or right (k odd).
    const std::size_t na = std::size_t(aEnd - a) * 2;
    const std::size_t nb = std::size_t(bEnd - b) * 2;
    std::size_t i = 0;
    std::size_t j = 0;
    auto edge = [](const RECT* r, std::size_t k) { return k & 1 ? r[k / 2].right : r[k / 2].left; };
    while (i < na || j < nb) {
        const int x = std::min(i < na ? edge(a, i) : INT32_MAX, j < nb ? edge(b, j) : INT32_MAX);
        for (; i < na && edge(a, i) == x; ++i) {
            inA = !inA;
        }
        for (; j < nb && edge(b, j) == x; ++j) {
            inB = !inB;
        }
        const bool now = answer(inA, inB);
        if (now && !in) {
            start = x;
        } else if (!now && in) {
            out.span(start, x);
        }
        in = now;
    }
}

// The rectangles of a op b in normal form, into out (emptied first). keepA / keepB: whether
// rows only a (only b) covers stay in the result.
template <class Answer>
void CombineBands(const RECT* a, int na, const RECT* b, int nb, Answer answer, bool keepA,
                  bool keepB, std::vector<RECT>& out) {
    out.clear();
    BandWriter writer(out);
    const RECT* aEnd = a + na;
    const RECT* bEnd = b + nb;
    int y = INT32_MIN;
    while (a != aEnd || b != bEnd) {
        if ((a == aEnd && !keepB) || (b == bEnd && !keepA)) {
            break;  // nothing more can come of the rows left
        }
        const RECT* aBand = a != aEnd ? BandEnd(a, aEnd) : a;
        const RECT* bBand = b != bEnd ? BandEnd(b, bEnd) : b;
        const int aTop = a != aEnd ? std::max(a->top, y) : INT32_MAX;
        const int bTop = b != bEnd ? std::max(b->top, y) : INT32_MAX;
        const int top = std::min(aTop, bTop);
        const bool inA = a != aEnd && aTop == top;
        const bool inB = b != bEnd && bTop == top;
        int bottom = INT32_MAX;
        bottom = std::min(bottom, inA ? a->bottom : aTop);
        bottom = std::min(bottom, inB ? b->bottom : bTop);
        if ((inA && inB) || (inA && keepA) || (inB && keepB)) {
            writer.begin(top, bottom);
            CombineSpans(a, inA ? aBand : a, b, inB ? bBand : b, answer, writer);
            writer.end();
        }
        y = bottom;
        if (inA && a->bottom == bottom) {
            a = aBand;
        }
        if (inB && b->bottom == bottom) {
            b = bBand;
        }
    }
}

// Scratch space for the results of combinations, reused from one to the next.
std::vector<RECT>& Scratch() {
    thread_local std::vector<RECT> scratch;
    return scratch;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

Region Region::Rect(const RECT& r) {
    Region out;
    if (r.left < r.right && r.top < r.bottom) {
        out.extents_ = r;
    }
    return out;
}

Region Region::Ellipse(const RECT& r) {
    Region out;
    if (r.left >= r.right || r.top >= r.bottom) {
        return out;
    }
    std::vector<RECT>& rects = Scratch();
    rects.clear();
    BandWriter writer(rects);
    for (int y = r.top; y < r.bottom; ++y) {
        Span s = EllipseRow(r, y);
        if (s.x0 < s.x1) {
            writer.begin(y, y + 1);
            writer.span(s.x0, s.x1);
            writer.end();
        }
    }
    out.assign(rects);
    return out;
}

void Region::assign(std::vector<RECT>& out) {
    if (out.empty()) {
        extents_ = RECT{};
        rects_.clear();
        return;
    }
    if (out.size() == 1) {
        extents_ = out[0];
        rects_.clear();
        out.clear();
        return;
    }
    int left = INT32_MAX;
    int right = INT32_MIN;
    for (const RECT& r : out) {
        left = std::min(left, r.left);
        right = std::max(right, r.right);
    }
    extents_ = RECT{left, out.front().top, right, out.back().bottom};
    rects_.swap(out);
    out.clear();
}

bool Region::contains(int x, int y) const {
    if (x < extents_.left || x >= extents_.right || y < extents_.top || y >= extents_.bottom) {
        return false;
    }
    if (rects_.empty()) {
        return true;
    }
    auto it = std::partition_point(rects_.begin(), rects_.end(),
                                   [&](const RECT& r) { return r.bottom <= y; });
    for (; it != rects_.end() && it->top <= y; ++it) {
        if (x < it->left) {
            return false;
        }
        if (x < it->right) {
            return true;
        }
    }
    return false;
}

Region& Region::combine(const Region& other, Op op) {
    const RECT* a = data();
    const RECT* b = other.data();
    const int na = count();
    const int nb = other.count();
    std::vector<RECT>& out = Scratch();
    switch (op) {
        case Op::And:
            CombineBands(
                a, na, b, nb, [](bool p, bool q) { return p && q; }, false, false, out);
            break;
        case Op::Or:
            CombineBands(
                a, na, b, nb, [](bool p, bool q) { return p || q; }, true, true, out);
            break;
        case Op::Xor:
            CombineBands(
                a, na, b, nb, [](bool p, bool q) { return p != q; }, true, true, out);
            break;
        case Op::Diff:
            CombineBands(
                a, na, b, nb, [](bool p, bool q) { return p && !q; }, true, false, out);
            break;
    }
    assign(out);
    return *this;
}

Region& Region::intersect(const Region& other) {
    if (empty() || other.empty() || !Overlap(extents_, other.extents_)) {
        *this = Region();
        return *this;
    }
    if (other.isRect() && Inside(extents_, other.extents_)) {
        return *this;
    }
    if (isRect() && other.isRect()) {
        extents_ = RECT{std::max(extents_.left, other.extents_.left),
                        std::max(extents_.top, other.extents_.top),
                        std::min(extents_.right, other.extents_.right),
                        std::min(extents_.bottom, other.extents_.bottom)};
        return *this;
    }
    if (isRect() && Inside(other.extents_, extents_)) {
        return *this = other;
    }
    return combine(other, Op::And);
}

Region& Region::unite(const Region& other) {
    if (other.empty() || this == &other) {
        return *this;
    }
    if (empty() || (other.isRect() && Inside(extents_, other.extents_))) {
        return *this = other;
    }
    if (isRect() && Inside(other.extents_, extents_)) {
        return *this;
    }
    return combine(other, Op::Or);
}

Region& Region::subtract(const Region& other) {
    if (empty() || other.empty() || !Overlap(extents_, other.extents_)) {
        return *this;
    }
    if (other.isRect() && Inside(extents_, other.extents_)) {
        *this = Region();
        return *this;
    }
    return combine(other, Op::Diff);
}

Region& Region::xorWith(const Region& other) {
    if (other.empty()) {
        return *this;
    }
    if (empty()) {
        return *this = other;
    }
    return combine(other, Op::Xor);
}

Region& Region::offset(int dx, int dy) {
    if (empty()) {
        return *this;
    }
    auto move = [&](RECT& r) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    move(extents_);
    for (RECT& r : rects_) {
        move(r);
    }
    return *this;
}

bool Region::operator==(const Region& other) const {
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (empty() || other.empty()) {
        return empty() == other.empty();
    }
    return same(extents_, other.extents_) && rects_.size() == other.rects_.size() &&
           std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), same);
}

}  // namespace sys
