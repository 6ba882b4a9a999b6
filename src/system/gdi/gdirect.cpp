// Rectangle helpers. Rectangles are half-open; one with right <= left or bottom <= top is
// empty.
#include <algorithm>
#include <cassert>

#include "system/gdi/rect.h"

// Builds, tests and combines rectangles through pointers to the caller's own records, keeping no
// state between calls. IsRectEmpty is the shared test: IntersectRect and UnionRect use it to
// decide what to store and whether to return TRUE. The functions that write assert that their
// pointers are set, while IsRectEmpty, PtInRect and EqualRect accept null and still answer.
void SetRect(RECT* r, int left, int top, int right, int bottom) {
    assert(r && "SetRect: pass a RECT");
    *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* r) {
    assert(r && "SetRectEmpty: pass a RECT");
    *r = RECT{};
}

BOOL IsRectEmpty(const RECT* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

// An empty intersection is stored as the empty rectangle (0, 0, 0, 0).
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    assert(out && a && b && "IntersectRect: pass three RECTs");
    // Worked out in a local first, so out may be the same record as a or b. Edges that only touch,
    // such as 0..10 and 10..20, give left 10 and right 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

// Empty rectangles take no part in a union.
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    assert(out && a && b && "UnionRect: pass three RECTs");
    if (IsRectEmpty(a)) {
        *out = IsRectEmpty(b) ? RECT{} : *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(out);
}

void OffsetRect(RECT* r, int dx, int dy) {
    assert(r && "OffsetRect: pass a RECT");
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// Negative amounts shrink: left 0 and right 10 with dx -6 become 6 and 4, which IsRectEmpty
// reports as empty.
void InflateRect(RECT* r, int dx, int dy) {
    assert(r && "InflateRect: pass a RECT");
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

void CopyRect(RECT* dst, const RECT* src) {
    assert(dst && src && "CopyRect: pass two RECTs");
    *dst = *src;
}
