// Drawing: device contexts, pens, brushes, bitmaps, regions, palettes, text.
//
// Coordinates are logical units of MM_TEXT (one unit is one pixel) relative to the device
// context's origin (the client area's top-left, moved by SetViewportOrg / SetWindowOrg).
// Rectangles and figures are half-open: Rectangle(dc, 0, 0, 4, 3) covers columns 0..3 and
// rows 0..2. Drawing onto the screen is clipped to what of the window is visible.
#pragma once

#include "system/wintypes.h"

namespace sys {
// Largest side of a bitmap CreateBitmap / CreateCompatibleBitmap make (larger: null).
constexpr int kMaxBitmapSide = 16384;
// Largest width and height of a device-independent bitmap SetDIBitsToDevice draws.
constexpr long kMaxDibSide = 65536;
}  // namespace sys

// ---- Device contexts ----------------------------------------------------------------------
HDC GetDC(HWND hwnd);        // client area of hwnd; GetDC(0): the whole screen
HDC GetWindowDC(HWND hwnd);  // the whole window, frame included
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);  // a memory context; draws into the selected bitmap
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);  // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
int GetObject(HGDIOBJ obj, int bytes, void* out);  // BITMAP for bitmaps, LOGPEN, LOGBRUSH

int SetMapMode(HDC dc, int mode);  // only MM_TEXT
int GetMapMode(HDC dc);
DWORD SetViewportOrg(HDC dc, int x, int y);  // returns the old origin as MAKELONG(x, y)
DWORD SetWindowOrg(HDC dc, int x, int y);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF SetBkColor(HDC dc, COLORREF c);
int SetBkMode(HDC dc, int mode);
COLORREF GetTextColor(HDC dc);
COLORREF GetBkColor(HDC dc);
int SelectClipRgn(HDC dc, HRGN rgn);  // in device coordinates of the context; null: none
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* out);

// ---- Objects ------------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Monochrome (1 plane, 1 bit) or colour (1 plane, 32 bits) bitmaps; bits, when given, are rows as
// GetBitmapBits returns them. Null when a side exceeds kMaxBitmapSide or memory runs out.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* bits);  // rows of (width+15)/16*2 bytes for 1 bpp
LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits);

// ---- Regions ------------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);  // NULLREGION, SIMPLEREGION, COMPLEXREGION
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL PtInRegion(HRGN rgn, int x, int y);
int GetRgnBox(HRGN rgn, RECT* out);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);

// ---- Palettes (the screen is true colour: realising changes nothing) ----------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);  // number of entries changed: always 0 here
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);

// ---- Pixels and figures -------------------------------------------------------------------
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // the colour actually set, or -1
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside / clipped
BOOL MoveTo(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);  // brush may be (HBRUSH)(COLOR_xxx + 1)
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
void InvertRect(HDC dc, const RECT* r);
BOOL PatBlt(HDC dc, int x, int y, int w, int h,
            DWORD rop);  // PATCOPY, BLACKNESS, WHITENESS, DSTINVERT, PATINVERT
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// 8-bit (and 1/4/24-bit) bottom-up device-independent bitmaps with their colour table.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colorUse);

// ---- Text (one proportional system font, DejaVu Sans, antialiased) -----------------------
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
int DrawText(HDC dc, LPCSTR text, int count, RECT* r, UINT format);  // returns the height
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);                 // MAKELONG(width, height)
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* out);
struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);

// ---- System colours -----------------------------------------------------------------------
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // a stock brush of that colour; never delete it

// ---- Rectangles (pure helpers) ------------------------------------------------------------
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
