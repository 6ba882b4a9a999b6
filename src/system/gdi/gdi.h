// Drawing: device contexts, pens, brushes, bitmaps, regions, palettes, text. The rectangle
// helpers are in rect.h, the system colours in window/metrics.h.
//
// Coordinates are logical units of MM_TEXT (one unit is one pixel) relative to the device
// context's origin (the client area's top-left, moved by SetViewportOrg / SetWindowOrg).
// Rectangles and figures are half-open: Rectangle(dc, 0, 0, 4, 3) covers columns 0..3 and
// rows 0..2. Drawing onto the screen is clipped to what of the window is visible.
//
// Ownership: whoever creates an object (pen, brush, bitmap, region, palette) deletes it with
// DeleteObject once no context holds it; stock objects and system-colour brushes are never
// deleted. Screen contexts (GetDC, GetWindowDC) are released with ReleaseDC, memory contexts
// (CreateCompatibleDC) with DeleteDC. A context copies a clip region; the region stays the
// caller's.
//
// Colours: the screen and colour bitmaps hold exactly the colour asked for. Monochrome bitmaps
// hold white (a 1 bit) for a colour whose mean of red, green and blue is at least 128, black
// (0) for any other. Copying a monochrome source onto colour gives the destination's text
// colour for 0 bits and its background colour for 1 bits.
//
// Simplifications: pens draw solid whatever their style (PS_NULL draws nothing) and outline
// figures with their width; hatched and pattern brushes fill solid in their colour.
#pragma once

#include "system/core/wintypes.h"

struct BITMAPINFO;  // core/bmptypes.h
// gdi/gditypes.h:
struct LOGBRUSH;
struct LOGPALETTE;
struct LOGPEN;
struct PALETTEENTRY;

namespace sys {
// Largest side of a bitmap CreateBitmap / CreateCompatibleBitmap make (larger: null).
constexpr int kMaxBitmapSide = 16384;
// Largest width and height of a device-independent bitmap SetDIBitsToDevice draws.
constexpr long kMaxDibSide = 65536;
// The test seam: drawing objects (stock objects aside) and device contexts alive now, so a
// test can check that a failed operation left none behind.
int LiveObjectCount();
int LiveDCCount();
// The next count CreateCompatibleDC calls fail (return null). Reset by FailNextMemoryDCs(0).
void FailNextMemoryDCs(int count);
}  // namespace sys

// ---- Device contexts ----------------------------------------------------------------------
// A new context with the stock black pen, white brush, system font, R2_COPYPEN, black text on
// an opaque white background and origins at 0, 0.
HDC GetDC(HWND hwnd);        // client area of hwnd; GetDC(0): the whole screen
HDC GetWindowDC(HWND hwnd);  // the whole window, frame included
int ReleaseDC(HWND hwnd, HDC dc);
// A memory context; it draws into the selected bitmap and starts with a 1 x 1 monochrome one.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);                 // returns the new level (1, 2, ...), 0 on failure
BOOL RestoreDC(HDC dc, int saved);  // a level, or -1 for the last saved

// Returns the previous object of that kind (a region: the clip's kind, as SelectClipRgn).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// FALSE for a stock object, an unknown handle and a bitmap still selected into a context.
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
// Copies at most bytes of the object's record: BITMAP, LOGPEN, LOGBRUSH, or a palette's WORD
// number of entries. out null: returns the record's size.
int GetObject(HGDIOBJ obj, int bytes, void* out);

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
// The context's system region into rgn: what of its window the screen shows (with the area
// being painted, for BeginPaint's context), in screen coordinates; a memory context's whole
// bitmap. The clip the program selected is not part of it. 1 when copied, -1 for a bad context,
// region or kind.
enum : int { SYSRGN = 4 };
int GetRandomRgn(HDC dc, HRGN rgn, int which);

// ---- Objects ------------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// Monochrome (1 plane, 1 bit) or colour (1 plane, 32 bits) bitmaps; bits, when given, are rows as
// GetBitmapBits returns them. Null when a side exceeds kMaxBitmapSide or memory runs out.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Monochrome when dc is a memory context holding a monochrome bitmap, else 32-bit colour.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* bits);  // rows of (width+15)/16*2 bytes for 1 bpp
LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits);

// ---- Regions ------------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
// The elliptic regions follow the ellipse rule of region.cpp, as Ellipse() does.
// dst may be a or b. Returns NULLREGION, SIMPLEREGION, COMPLEXREGION or RGN_ERROR.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);  // rgn in logical coordinates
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
BOOL LineTo(HDC dc, int x, int y);  // from the current position; (x, y) itself is not drawn
// Figures: the inside is filled with the brush, the outline (the pixels of the figure with a
// neighbour outside it, as deep as the pen is wide) drawn with the pen, both through the ROP2
// mode; NULL_PEN or NULL_BRUSH leaves that part out. Ellipse covers the pixels of the ellipse
// inscribed in the box (the rule is written down in region.cpp).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The fills below ignore the ROP2 mode. brush may be (HBRUSH)(COLOR_xxx + 1).
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
void InvertRect(HDC dc, const RECT* r);
BOOL PatBlt(HDC dc, int x, int y, int w, int h,
            DWORD rop);  // PATCOPY, BLACKNESS, WHITENESS, DSTINVERT, PATINVERT
// Any ternary raster operation; the source is read from the source's whole surface (on the
// screen: what is shown there, also where another window covers the source window), the
// destination is clipped. A source-less operation is a PatBlt.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// 8-bit (and 1/4/24-bit) bottom-up device-independent bitmaps with their colour table; rows
// padded to 4 bytes. (x, y, w, h) shows the DIB's columns srcX.. and rows srcY.. counted from
// its bottom line; bits holds the lines startScan .. startScan + scanLines - 1. Returns the
// number of lines given, or 0 for a header it cannot draw (compressed, other depths, sizes
// beyond kMaxDibSide).
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colorUse);

// ---- Text (one proportional system font, DejaVu Sans, antialiased) -----------------------
// count < 0: up to the terminating zero. (x, y) is the top-left of the text's cell, one line
// high (see font.h); in OPAQUE mode the cell is filled with the background colour first.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// Lines break at '\n' (and, with DT_WORDBREAK, at spaces to fit r's width); DT_VCENTER and
// DT_BOTTOM place a DT_SINGLELINE text; '&' underlines the next character ("&&" is one '&')
// unless DT_NOPREFIX; drawing is clipped to r unless DT_NOCLIP. DT_CALCRECT draws nothing and
// sets r's right and bottom to the extent of the text. Returns the height of the text.
int DrawText(HDC dc, LPCSTR text, int count, RECT* r, UINT format);
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);  // MAKELONG(width, height)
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
