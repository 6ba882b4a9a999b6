// Rectangles: pure helpers over RECT and POINT (half-open, see core/wintypes.h).
#pragma once

#include "system/core/wintypes.h"

// Free functions at global scope that build, compare, combine and move rectangles held by the
// caller; text drawing uses them to clip glyph boxes and gather a line's extent.
void SetRect(RECT* r, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* r);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT p);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
void OffsetRect(RECT* r, int dx, int dy);
void InflateRect(RECT* r, int dx, int dy);
BOOL EqualRect(const RECT* a, const RECT* b);
void CopyRect(RECT* dst, const RECT* src);
