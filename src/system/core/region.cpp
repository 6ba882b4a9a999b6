// Regions as rows of spans.
//
// Every row keeps its spans sorted, non-overlapping and non-touching (two spans that meet are
// merged), so two regions holding the same pixels have the same representation and operator==
// can compare rows directly. Rows outside [top_, top_ + rows_.size()) are empty, and trim()
// keeps the first and the last stored row non-empty.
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

namespace sys {

namespace {

using Row = std::vector<Region::Span>;

enum class Op { And, Or, Xor, Diff };

bool Apply(Op op, bool a, bool b) {
    switch (op) {
        case Op::And:
            return a && b;
        case Op::Or:
            return a || b;
        case Op::Xor:
            return a != b;
        case Op::Diff:
            return a && !b;
    }
    return false;
}

// The span boundaries of a row as one increasing list: x0, x1, x0, x1, ...
std::vector<int> Edges(const Row& row) {
    std::vector<int> edges;
    edges.reserve(row.size() * 2);
    for (const Region::Span& s : row) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    return edges;
}

// Sweeps the edges of both rows left to right; membership flips at each edge, and a span of
// the result starts or ends wherever op's answer changes.
Row CombineRows(const Row& a, const Row& b, Op op) {
    std::vector<int> ea = Edges(a);
    std::vector<int> eb = Edges(b);
    Row out;
    std::size_t i = 0;
    std::size_t j = 0;
    bool inA = false;
    bool inB = false;
    bool in = false;
    int start = 0;
    while (i < ea.size() || j < eb.size()) {
        int x = std::min(i < ea.size() ? ea[i] : INT32_MAX, j < eb.size() ? eb[j] : INT32_MAX);
        for (; i < ea.size() && ea[i] == x; ++i) {
            inA = !inA;
        }
        for (; j < eb.size() && eb[j] == x; ++j) {
            inB = !inB;
        }
        bool now = Apply(op, inA, inB);
        if (now && !in) {
            start = x;
        } else if (!now && in) {
            out.push_back({start, x});
        }
        in = now;
    }
    return out;
}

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

}  // namespace

Region Region::Rect(const RECT& r) {
    Region out;
    if (r.left >= r.right || r.top >= r.bottom) {
        return out;
    }
    out.top_ = r.top;
    out.rows_.assign(std::size_t(r.bottom - r.top), Row{{r.left, r.right}});
    return out;
}

Region Region::Ellipse(const RECT& r) {
    Region out;
    if (r.left >= r.right || r.top >= r.bottom) {
        return out;
    }
    out.top_ = r.top;
    out.rows_.resize(std::size_t(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) {
        Span s = EllipseRow(r, y);
        if (s.x0 < s.x1) {
            out.rows_[std::size_t(y - r.top)].push_back(s);
        }
    }
    out.trim();
    return out;
}

bool Region::empty() const {
    return rows_.empty();
}

RECT Region::bounds() const {
    if (rows_.empty()) {
        return RECT{};
    }
    int left = INT32_MAX;
    int right = INT32_MIN;
    for (const Row& row : rows_) {
        if (!row.empty()) {
            left = std::min(left, row.front().x0);
            right = std::max(right, row.back().x1);
        }
    }
    return RECT{left, top_, right, top_ + static_cast<int>(rows_.size())};
}

bool Region::contains(int x, int y) const {
    if (y < top_ || y >= top_ + static_cast<int>(rows_.size())) {
        return false;
    }
    for (const Span& s : rows_[std::size_t(y - top_)]) {
        if (x < s.x0) {
            return false;
        }
        if (x < s.x1) {
            return true;
        }
    }
    return false;
}

bool Region::isRect() const {
    if (rows_.empty()) {
        return true;
    }
    const Row& first = rows_.front();
    if (first.size() != 1) {
        return false;
    }
    return std::all_of(rows_.begin(), rows_.end(), [&](const Row& row) {
        return row.size() == 1 && row[0].x0 == first[0].x0 && row[0].x1 == first[0].x1;
    });
}

// Combines this region with other row by row over the rows either of them occupies.
static void CombineInto(int& top, std::vector<Row>& rows, int otherTop,
                        const std::vector<Row>& other, Op op) {
    static const Row kEmpty;
    if (rows.empty() && other.empty()) {
        return;
    }
    int y0 = rows.empty() ? otherTop : (other.empty() ? top : std::min(top, otherTop));
    int end = std::max(rows.empty() ? y0 : top + static_cast<int>(rows.size()),
                       other.empty() ? y0 : otherTop + static_cast<int>(other.size()));
    std::vector<Row> out(std::size_t(end - y0));
    for (int y = y0; y < end; ++y) {
        const bool inThis = y >= top && y < top + static_cast<int>(rows.size());
        const bool inOther = y >= otherTop && y < otherTop + static_cast<int>(other.size());
        const Row& a = inThis ? rows[std::size_t(y - top)] : kEmpty;
        const Row& b = inOther ? other[std::size_t(y - otherTop)] : kEmpty;
        out[std::size_t(y - y0)] = CombineRows(a, b, op);
    }
    top = y0;
    rows = std::move(out);
}

Region& Region::intersect(const Region& other) {
    CombineInto(top_, rows_, other.top_, other.rows_, Op::And);
    trim();
    return *this;
}

Region& Region::unite(const Region& other) {
    CombineInto(top_, rows_, other.top_, other.rows_, Op::Or);
    trim();
    return *this;
}

Region& Region::subtract(const Region& other) {
    CombineInto(top_, rows_, other.top_, other.rows_, Op::Diff);
    trim();
    return *this;
}

Region& Region::xorWith(const Region& other) {
    CombineInto(top_, rows_, other.top_, other.rows_, Op::Xor);
    trim();
    return *this;
}

Region& Region::offset(int dx, int dy) {
    if (rows_.empty()) {
        return *this;
    }
    top_ += dy;
    for (Row& row : rows_) {
        for (Span& s : row) {
            s.x0 += dx;
            s.x1 += dx;
        }
    }
    return *this;
}

void Region::forEachSpan(const std::function<void(int y, int x0, int x1)>& fn) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        for (const Span& s : rows_[i]) {
            fn(top_ + static_cast<int>(i), s.x0, s.x1);
        }
    }
}

// Rows with the same spans are joined into one band, so a rectangle gives one RECT.
void Region::forEachRect(const std::function<void(const RECT&)>& fn) const {
    std::size_t i = 0;
    while (i < rows_.size()) {
        std::size_t j = i + 1;
        while (
            j < rows_.size() && rows_[j].size() == rows_[i].size() &&
            std::equal(rows_[j].begin(), rows_[j].end(), rows_[i].begin(),
                       [](const Span& a, const Span& b) { return a.x0 == b.x0 && a.x1 == b.x1; })) {
            ++j;
        }
        for (const Span& s : rows_[i]) {
            fn(RECT{s.x0, top_ + static_cast<int>(i), s.x1, top_ + static_cast<int>(j)});
        }
        i = j;
    }
}

bool Region::operator==(const Region& other) const {
    if (rows_.size() != other.rows_.size()) {
        return false;
    }
    if (rows_.empty()) {
        return true;
    }
    if (top_ != other.top_) {
        return false;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& a = rows_[i];
        const Row& b = other.rows_[i];
        if (a.size() != b.size() ||
            !std::equal(a.begin(), a.end(), b.begin(), [](const Span& p, const Span& q) {
                return p.x0 == q.x0 && p.x1 == q.x1;
            })) {
            return false;
        }
    }
    return true;
}

void Region::trim() {
    std::size_t first = 0;
    while (first < rows_.size() && rows_[first].empty()) {
        ++first;
    }
    if (first == rows_.size()) {
        rows_.clear();
        top_ = 0;
        return;
    }
    std::size_t last = rows_.size();
    while (rows_[last - 1].empty()) {
        --last;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(last), rows_.end());
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
    top_ += static_cast<int>(first);
}

}  // namespace sys
