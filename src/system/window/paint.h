// Painting: the update region, BeginPaint and EndPaint, invalidating, scrolling the client
// area.
#pragma once

#include "system/core/wintypes.h"

struct PAINTSTRUCT;  // gdi/gditypes.h
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);  // r null: the whole client area
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT at once if the update region is not empty
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags);
void DrawMenuBar(HWND hwnd);  // repaints the menu bar (frame) of hwnd
