// Pixels, lines, figures and fills.
//
// Every call works the same way: logical coordinates become target coordinates, the figure
// becomes a set of pixels (a Region), the set is clipped, and its pixels are written through
// the context's raster operation. Writes to the screen mark what they touched as dirty.
//
// Colours on monochrome targets: a colour is stored as white when the mean of its red, green
// and blue is at least 128, else as black (so white and light greys give 1 bits, black, dark
// colours and pure red give 0 bits).
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"

namespace sys::gdi {

namespace {

// The binary raster operations as a truth table over (pen, destination) bits: bit 2p + d of
// (rop2 - 1) is the result for pen bit p and destination bit d.
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dst) {
    const unsigned table = unsigned(rop2 - 1);
    std::uint32_t r = 0;
    if (table & 1)
        r |= ~pen & ~dst;
    if (table & 2)
        r |= ~pen & dst;
    if (table & 4)
        r |= pen & ~dst;
    if (table & 8)
        r |= pen & dst;
    return r & 0xFFFFFF;
}

// The operations whose result does not depend on the destination become plain stores of the
// colour ApplyRop2 gives them.
void AsCopy(int& rop2, std::uint32_t& color) {
    if (rop2 == R2_BLACK || rop2 == R2_WHITE) {
        color = ApplyRop2(rop2, color, 0);
        rop2 = R2_COPYPEN;
    }
}

}  // namespace

std::uint32_t StoredColor(const Target& t, COLORREF c) {
    const std::uint32_t rgb = ToScreenColor(c & 0xFFFFFF);
    if (!t.mono) {
        return rgb;
    }
    const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
    return sum >= 3 * 128 ? 0xFFFFFFu : 0u;
}

void Touched(const Target& t, const RECT& r) {
    if (t.screen && r.left < r.right && r.top < r.bottom) {
        TheScreen().markDirty(r);
    }
}

void PaintSpan(const Target& t, int y, int x0, int x1, std::uint32_t color, int rop2) {
    AsCopy(rop2, color);
    std::uint32_t* row = t.pixels + std::size_t(y) * std::size_t(t.stride);
    if (rop2 == R2_COPYPEN) {
        std::fill(row + x0, row + x1, color);
    } else if (rop2 != R2_NOP) {
        for (int x = x0; x < x1; ++x) {
            row[x] = ApplyRop2(rop2, color, row[x]);
        }
    }
}

namespace {

// Rows at most this wide are stored pixel by pixel: a general fill's setup would cost more
// than the few stores (a frame's side, a progress bar's new columns).
constexpr int kNarrowRow = 4;

// One rectangle of target pixels, row by row; a narrow one costs a store or a few a row.
void PaintRect(const Target& t, const RECT& r, std::uint32_t color, int rop2) {
    AsCopy(rop2, color);
    const std::size_t stride = std::size_t(t.stride);
    const int n = r.right - r.left;
    std::uint32_t* row = t.pixels + std::size_t(r.top) * stride + std::size_t(r.left);
    if (rop2 == R2_COPYPEN && n >= 1 && n <= kNarrowRow) {
        for (int y = r.top; y < r.bottom; ++y, row += stride) {
            switch (n) {
                case 4:
                    row[3] = color;
                    [[fallthrough]];
                case 3:
                    row[2] = color;
                    [[fallthrough]];
                case 2:
                    row[1] = color;
                    [[fallthrough]];
                default:
                    row[0] = color;
            }
        }
    } else if (rop2 == R2_COPYPEN) {
        for (int y = r.top; y < r.bottom; ++y, row += stride) {
            std::fill(row, row + n, color);
        }
    } else {
        for (int y = r.top; y < r.bottom; ++y) {
            PaintSpan(t, y, r.left, r.right, color, rop2);
        }
    }
}

}  // namespace

void PaintRegion(const Target& t, const Region& region, std::uint32_t color, int rop2) {
    if (region.empty()) {
        return;
    }
    // The rectangles are disjoint, so every pixel is written once whatever the order.
    region.forEachRect([&](const RECT& r) { PaintRect(t, r, color, rop2); });
    Touched(t, region.bounds());
}

namespace {

// Calls write(part) for each part of r (target coordinates) inside one of the clip's
// rectangles, top to bottom, then marks what was written as touched.
template <class Write>
void ForEachClippedPart(const Target& t, const RECT& r, Write write) {
    RECT touched{};
    ForEachClipPart(*t.clip, r, [&](const RECT& part) {
        write(part);
        UnionRect(&touched, &touched, &part);
    });
    Touched(t, touched);
}

}  // namespace

void PaintClippedRect(const Target& t, const RECT& r, std::uint32_t color, int rop2) {
    ForEachClippedPart(t, r, [&](const RECT& part) { PaintRect(t, part, color, rop2); });
}

namespace {

struct FillSpan {
    int x0, x1;
    std::uint32_t color;
};

// The most spans FillRectsByRows gathers for one run of rows before writing them.
constexpr int kMostSpans = 128;

// n (at least one) pixels from `from` to `to`. A stretch of up to eight pixels (a frame's side,
// an outline) moves in two fixed-size copies that may overlap, not through a call.
void CopyStretch(std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
    auto* t = reinterpret_cast<unsigned char*>(to);
    const auto* f = reinterpret_cast<const unsigned char*>(from);
    const std::size_t bytes = n * sizeof(std::uint32_t);
    if (bytes == sizeof(std::uint32_t)) {
        *to = *from;
    } else if (bytes <= 16) {
        std::memcpy(t, f, 8);
        std::memcpy(t + bytes - 8, f + bytes - 8, 8);
    } else if (bytes <= 32) {
        std::memcpy(t, f, 16);
        std::memcpy(t + bytes - 16, f + bytes - 16, 16);
    } else {
        std::memcpy(t, f, bytes);
    }
}

// Writes count spans, later ones over earlier ones, into each of rows rows (stride pixels
// apart). Every row gets the same pixels, so those of each stretch the spans cover together
// are worked out once and the stretch is copied into each row: a frame's side then costs one
// short copy a row instead of a loop over each of its outlines and bands.
void WriteSpansToRows(std::uint32_t* first, std::size_t stride, int rows, const FillSpan* spans,
                      int count) {
    assert(count <= kMostSpans && "WriteSpansToRows: more spans than a run gathers");
    if (count == 0 || rows <= 0) {
        return;
    }
    if (rows == 1) {
        for (int s = 0; s < count; ++s) {
            std::fill(first + spans[s].x0, first + spans[s].x1, spans[s].color);
        }
        return;
    }
    struct Stretch {
        int x0, x1;
    };
    Stretch sorted[kMostSpans];
    int n = 0;
    for (int s = 0; s < count; ++s) {
        sorted[n++] = Stretch{spans[s].x0, spans[s].x1};
    }
    std::sort(sorted, sorted + n, [](const Stretch& a, const Stretch& b) { return a.x0 < b.x0; });
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (m > 0 && sorted[i].x0 <= sorted[m - 1].x1) {
            sorted[m - 1].x1 = std::max(sorted[m - 1].x1, sorted[i].x1);
        } else {
            sorted[m++] = sorted[i];
        }
    }
    thread_local std::vector<std::uint32_t> pattern;
    for (int i = 0; i < m; ++i) {
        const Stretch& st = sorted[i];
        const std::size_t width = std::size_t(st.x1 - st.x0);
        if (pattern.size() < width) {
            pattern.resize(width);
        }
        for (int s = 0; s < count; ++s) {
            const int a = std::max(spans[s].x0, st.x0), b = std::min(spans[s].x1, st.x1);
            if (a < b) {
                std::fill(pattern.data() + (a - st.x0), pattern.data() + (b - st.x0),
                          spans[s].color);
            }
        }
        std::uint32_t* row = first + st.x0;
        for (int y = 0; y < rows; ++y, row += stride) {
            CopyStretch(row, pattern.data(), width);
        }
    }
}

}  // namespace

BOOL FillRectsByRows(HDC dc, const RECT* rects, const HBRUSH* brushes, int count) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    const Target t = TargetOf(*d);
    if (!t.pixels) {
        return FALSE;
    }
    constexpr int kChunk = 16;
    for (int from = 0; from < count; from += kChunk) {
        RECT r[kChunk];
        std::uint32_t color[kChunk];
        int n = 0;
        RECT all{};
        for (int i = from; i < std::min(count, from + kChunk); ++i) {
            const Brush* b = ResolveBrush(brushes[i]);
            const RECT& l = rects[i];
            if (!b || b->style == BS_NULL || l.left >= l.right || l.top >= l.bottom) {
                continue;
            }
            r[n] = RECT{l.left + t.dx, l.top + t.dy, l.right + t.dx, l.bottom + t.dy};
            color[n] = StoredColor(t, b->color);
            UnionRect(&all, &all, &r[n]);
            ++n;
        }
        if (n == 0) {
            continue;
        }
        const std::size_t stride = std::size_t(t.stride);
        const RECT* c = t.clip->rects();
        const RECT* const end = c + t.clip->rectCount();
        FillSpan spans[kMostSpans];
        int edges[2 * kChunk + 2];
        RECT touched{};
        while (c != end && c->top < all.bottom) {
            const RECT* bandEnd = c;
            while (bandEnd != end && bandEnd->top == c->top) {
                ++bandEnd;
            }
            const int top = std::max(c->top, all.top);
            const int bottom = std::min(c->bottom, all.bottom);
            // Runs of rows in which the same rectangles take part.
            int m = 0;
            edges[m++] = top;
            edges[m++] = bottom;
            for (int i = 0; i < n; ++i) {
                for (int e : {r[i].top, r[i].bottom}) {
                    if (e > top && e < bottom) {
                        edges[m++] = e;
                    }
                }
            }
            std::sort(edges, edges + m);
            for (int e = 0; e + 1 < m; ++e) {
                const int y0 = edges[e], y1 = edges[e + 1];
                if (y0 >= y1) {
                    continue;
                }
                int count = 0;
                auto flush = [&] {
                    WriteSpansToRows(t.pixels + std::size_t(y0) * stride, stride, y1 - y0, spans,
                                     count);
                    count = 0;
                };
                for (int i = 0; i < n; ++i) {
                    if (y0 < r[i].top || y0 >= r[i].bottom) {
                        continue;
                    }
                    for (const RECT* k = c; k != bandEnd; ++k) {
                        const int x0 = std::max(r[i].left, k->left);
                        const int x1 = std::min(r[i].right, k->right);
                        if (x0 >= x1) {
                            continue;
                        }
                        if (count == int(std::size(spans))) {
                            flush();
                        }
                        spans[count++] = FillSpan{x0, x1, color[i]};
                        const RECT part{x0, y0, x1, y1};
                        UnionRect(&touched, &touched, &part);
                    }
                }
                flush();
            }
            c = bandEnd;
        }
        Touched(t, touched);
    }
    return TRUE;
}

void ReadBox(const Target& t, const RECT& box, std::vector<std::uint32_t>& out) {
    const int width = box.right - box.left;
    out.resize(std::size_t(width) * std::size_t(box.bottom - box.top));
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint32_t* row =
            t.pixels + std::size_t(y) * std::size_t(t.stride) + std::size_t(box.left);
        std::copy(row, row + width, out.begin() + std::ptrdiff_t(y - box.top) * width);
    }
}

RECT WriteBox(const Target& t, const RECT& box, const RECT& area,
              const std::vector<std::uint32_t>& pixels) {
    const int width = box.right - box.left;
    RECT written{};
    ForEachClipPart(*t.clip, area, [&](const RECT& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            const std::uint32_t* from = pixels.data() + std::size_t(y - box.top) * width +
                                        std::size_t(part.left - box.left);
            std::copy(from, from + (part.right - part.left),
                      t.pixels + std::size_t(y) * std::size_t(t.stride) + std::size_t(part.left));
        }
        UnionRect(&written, &written, &part);
    });
    return written;
}

bool ReadWholeRect(HDC dc, const RECT& r, std::vector<std::uint32_t>& out) {
    DC* d = FindDC(dc);
    if (!d || r.left >= r.right || r.top >= r.bottom) {
        return false;
    }
    const Target t = TargetOf(*d);
    if (!t.pixels || !t.screen || t.mono) {
        return false;
    }
    const RECT a{r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy};
    // The clip's rectangles are disjoint: r lies inside it when their parts in r fill it.
    long long covered = 0;
    ForEachClipPart(*t.clip, a, [&](const RECT& part) {
        covered += (long long)(part.right - part.left) * (part.bottom - part.top);
    });
    const int width = a.right - a.left;
    const int height = a.bottom - a.top;
    if (covered != (long long)width * height) {
        return false;
    }
    ReadBox(t, a, out);
    return true;
}

bool WriteRect(HDC dc, const RECT& r, const std::vector<std::uint32_t>& pixels) {
    DC* d = FindDC(dc);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (!d || width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * height) {
        return false;
    }
    const Target t = TargetOf(*d);
    if (!t.pixels || !t.screen || t.mono) {
        return false;
    }
    const RECT a{r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy};
    Touched(t, WriteBox(t, a, a, pixels));
    return true;
}

}  // namespace sys::gdi

using namespace sys::gdi;

namespace {

// Up to this many rectangles a fill is cut by the clip rectangle by rectangle; beyond, the
// regions are intersected.
constexpr int kFewRects = 8;

Target Prepare(HDC dc) {
    DC* d = FindDC(dc);
    if (!d) {
        return Target{};
    }
    return TargetOf(*d);
}

RECT ToTarget(const Target& t, int left, int top, int right, int bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    return RECT{left + t.dx, top + t.dy, right + t.dx, bottom + t.dy};
}

sys::Region Clipped(const Target& t, sys::Region r) {
    r.intersect(*t.clip);
    return r;
}

const Pen* PenOf(const DC& d) {
    const Pen* p = Find<Pen>(d.state.pen, Kind::Pen);
    return p && p->style != PS_NULL ? p : nullptr;
}

const Brush* BrushOf(const DC& d) {
    const Brush* b = ResolveBrush(d.state.brush);
    return b && b->style != BS_NULL ? b : nullptr;
}

// The pixels of shape that are at least depth steps (4-neighbours) away from its outside.
sys::Region Eroded(sys::Region shape, int depth) {
    for (int i = 0; i < depth && !shape.empty(); ++i) {
        sys::Region a = shape;
        sys::Region l = shape, r = shape, u = shape, d = shape;
        a.intersect(l.offset(1, 0)).intersect(r.offset(-1, 0));
        a.intersect(u.offset(0, 1)).intersect(d.offset(0, -1));
        shape = std::move(a);
    }
    return shape;
}

// Fills the inside of shape with the brush and its outline (the pen's width deep) with the pen.
BOOL DrawFigure(HDC dc, const sys::Region& shape, const sys::Region& inside) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    Target t = TargetOf(*d);
    if (const Brush* b = BrushOf(*d)) {
        PaintRegion(t, Clipped(t, inside), StoredColor(t, b->color), d->state.rop2);
    }
    if (const Pen* p = PenOf(*d)) {
        sys::Region outline = shape;
        outline.subtract(inside);
        PaintRegion(t, Clipped(t, std::move(outline)), StoredColor(t, p->color), d->state.rop2);
    }
    return TRUE;
}

int PenDepth(HDC dc) {
    DC* d = FindDC(dc);
    const Pen* p = d ? PenOf(*d) : nullptr;
    return p ? std::max(p->width, 1) : 0;
}

BOOL FillWith(HDC dc, const sys::Region& logical, HBRUSH brush, int rop2) {
    Target t = Prepare(dc);
    const Brush* b = ResolveBrush(brush);
    if (!t.pixels || !b) {
        return FALSE;
    }
    if (b->style != BS_NULL && logical.rectCount() <= kFewRects) {
        // A rectangle or a frame's few: each cut by the clip directly. They are disjoint, so
        // every pixel is written once, as through the intersection.
        const std::uint32_t color = StoredColor(t, b->color);
        logical.forEachRect([&](const RECT& r) {
            PaintClippedRect(t, RECT{r.left + t.dx, r.top + t.dy, r.right + t.dx, r.bottom + t.dy},
                             color, rop2);
        });
    } else if (b->style != BS_NULL) {
        sys::Region r = logical;
        PaintRegion(t, Clipped(t, r.offset(t.dx, t.dy)), StoredColor(t, b->color), rop2);
    }
    return TRUE;
}

}  // namespace

// ---- Pixels -------------------------------------------------------------------------------
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    Target t = Prepare(dc);
    const int X = x + t.dx;
    const int Y = y + t.dy;
    if (!t.pixels || !t.clip->contains(X, Y)) {
        return CLR_INVALID;
    }
    const std::uint32_t stored = StoredColor(t, color);
    t.pixels[std::size_t(Y) * std::size_t(t.stride) + std::size_t(X)] = stored;
    Touched(t, RECT{X, Y, X + 1, Y + 1});
    return sys::FromScreenColor(stored);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Target t = Prepare(dc);
    const int X = x + t.dx;
    const int Y = y + t.dy;
    if (!t.pixels || !t.clip->contains(X, Y)) {
        return CLR_INVALID;
    }
    return sys::FromScreenColor(t.pixels[std::size_t(Y) * std::size_t(t.stride) + std::size_t(X)]);
}

// ---- Lines --------------------------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    if (old) {
        *old = d->state.position;
    }
    d->state.position = POINT{x, y};
    return TRUE;
}

BOOL MoveTo(HDC dc, int x, int y) {
    return MoveToEx(dc, x, y, nullptr);
}

// A one-pixel line from the current position up to, but not including, (x, y).
BOOL LineTo(HDC dc, int x, int y) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    POINT from = d->state.position;
    d->state.position = POINT{x, y};
    const Pen* p = PenOf(*d);
    if (!p) {
        return TRUE;
    }
    Target t = TargetOf(*d);
    const std::uint32_t color = StoredColor(t, p->color);
    int x0 = from.x + t.dx, y0 = from.y + t.dy;
    const int x1 = x + t.dx, y1 = y + t.dy;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int ax = std::abs(x1 - x0), ay = -std::abs(y1 - y0);
    int err = ax + ay;
    RECT touched{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    while (x0 != x1 || y0 != y1) {
        if (t.clip->contains(x0, y0)) {
            PaintSpan(t, y0, x0, x0 + 1, color, d->state.rop2);
        }
        const int e2 = 2 * err;
        if (e2 >= ay) {
            err += ay;
            x0 += sx;
        }
        if (e2 <= ax) {
            err += ax;
            y0 += sy;
        }
    }
    Touched(t, touched);
    return TRUE;
}

// ---- Figures ------------------------------------------------------------------------------
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Target t = Prepare(dc);
    if (!t.pixels) {
        return FALSE;
    }
    const RECT r = ToTarget(t, left, top, right, bottom);
    const int w = PenDepth(dc);
    sys::Region shape = sys::Region::Rect(r);
    sys::Region inside = sys::Region::Rect(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w});
    return DrawFigure(dc, shape, inside);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Target t = Prepare(dc);
    if (!t.pixels) {
        return FALSE;
    }
    sys::Region shape = sys::Region::Ellipse(ToTarget(t, left, top, right, bottom));
    sys::Region inside = Eroded(shape, PenDepth(dc));
    return DrawFigure(dc, shape, inside);
}

// ---- Fills --------------------------------------------------------------------------------
int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    if (!r) {
        return 0;
    }
    return FillWith(dc, sys::Region::Rect(*r), brush, R2_COPYPEN);
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
    if (!r) {
        return 0;
    }
    sys::Region frame = sys::Region::Rect(*r);
    frame.subtract(sys::Region::Rect(RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1}));
    return FillWith(dc, frame, brush, R2_COPYPEN);
}

void InvertRect(HDC dc, const RECT* r) {
    if (r) {
        FillWith(dc, sys::Region::Rect(*r), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
                 R2_NOT);
    }
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    auto* r = Find<RegionObject>(rgn, Kind::Region);
    return r ? FillWith(dc, r->region, brush, R2_COPYPEN) : FALSE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
    DC* d = FindDC(dc);
    return d ? FillRgn(dc, rgn, d->state.brush) : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    int rop2 = 0;
    switch (rop) {
        case PATCOPY:
            rop2 = R2_COPYPEN;
            break;
        case PATINVERT:
            rop2 = R2_XORPEN;
            break;
        case DSTINVERT:
            rop2 = R2_NOT;
            break;
        case BLACKNESS:
            rop2 = R2_BLACK;
            break;
        case WHITENESS:
            rop2 = R2_WHITE;
            break;
        default:
            return FALSE;
    }
    const bool usesBrush = rop == PATCOPY || rop == PATINVERT;
    HBRUSH brush = usesBrush ? d->state.brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r{x, y, x + w, y + h};
    if (w < 0)
        std::swap(r.left, r.right);
    if (h < 0)
        std::swap(r.top, r.bottom);
    return FillWith(dc, sys::Region::Rect(r), brush, rop2);
}
