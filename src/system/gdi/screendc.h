// Device contexts on the screen, for the window manager's painting and the driver: what the
// other modules of the system layer take from the drawing module beyond gdi.h. Nothing above
// the system layer includes this header.
#pragma once

#include "system/core/region.h"
#include "system/core/wintypes.h"

namespace sys {

// A device context drawing onto the screen for hwnd: its client area (client = true; origin at
// the client's top-left) or the whole window (client = false). extraClip, when not null, is a
// region in screen coordinates that further limits drawing (BeginPaint passes the update
// region). hwnd null means the whole screen. origin, when not null, is where that area's
// top-left lies on the screen now (a caller that has just worked it out saves the context
// working it out again; it is used only while the windows' layout stays as it is). Freed with
// ReleaseDC / EndPaint, or FreeScreenDC.
HDC MakeScreenDC(HWND hwnd, bool client, const Region* extraClip, const POINT* origin = nullptr);
void FreeScreenDC(HDC dc);
// Clip region of a device context in screen coordinates (tests and the driver).
Region ScreenDCClip(HDC dc);

}  // namespace sys
