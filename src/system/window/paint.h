// Painting: the update region, BeginPaint and EndPaint, invalidating, scrolling the client
// area.
#pragma once

#include <functional>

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

namespace sys {
// Puts off a paint of hwnd's own pixels that could be done at once (a control showing its new
// text, a bar its new length) until something may see or touch them: the screen is shown or
// read, a window is shown over them, a drawing context draws where the window lies, or the
// program takes its next message. The screen then holds what painting at once would have left
// there. Paints owed for one window replace one another; one owed for a window hidden or
// destroyed first is dropped. paint draws as the window and its state are when it runs.
void OwePaint(HWND hwnd, std::function<void()> paint);
// Does every paint put off now, in the order they were put off.
void PaintOwed();
}  // namespace sys
