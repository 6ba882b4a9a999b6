// Focus, activation, capture and the keyboard state.
#pragma once

#include "system/core/wintypes.h"

HWND SetFocus(HWND hwnd);  // returns the previous focus
HWND GetFocus();
// Activates the top-level window of hwnd: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the
// old one, then to the new one (WA_ACTIVE; WA_CLICKACTIVE for a press); lParam =
// MAKECMDLPARAM(the other window, 1 if the new one is minimised). Owned windows stay above.
HWND SetActiveWindow(HWND hwnd);
// GetActiveWindow is declared in msgbox.h (the accessors' boxes need it early).
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
short GetKeyState(int vk);  // top bit set while the key is down, low bit toggles
short GetAsyncKeyState(int vk);
