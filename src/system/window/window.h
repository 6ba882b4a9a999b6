// Windows: destroying them, the window tree, the data and text a window keeps, and the
// host's title and clock. The rest of the window manager has a header for each part:
// create.h (making windows), wndclass.h (classes and window procedures), show.h, position.h,
// focus.h, send.h and msgloop.h (messages and the queue), paint.h, scrollbars.h, metrics.h;
// the message numbers are in messages.h and the headers it names; the styles in styles.h.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

// GetWindowLong / SetWindowLong indices.
enum : int {
    GWL_WNDPROC = -4,
    GWL_HINSTANCE = -6,
    GWL_HWNDPARENT = -8,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWL_USERDATA = -21,
    GWL_ID = -12
};
// GetWindow relations.
enum : UINT {
    GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5
};

// ---- Destroying and the tree --------------------------------------------------------------
// Hides the window, destroys the windows it owns, then sends it WM_DESTROY, destroys its
// children the same way (so they get WM_NCDESTROY first) and sends it WM_NCDESTROY last.
// The handle is dead afterwards and never handed out again.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT relation);  // GW_CHILD (topmost child), GW_HWNDNEXT (below) ...
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized per-window data for the object-window library and controls.
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
BOOL EnumChildWindows(HWND parent, BOOL (*fn)(HWND, LPARAM), LPARAM data);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

// ---- Text ---------------------------------------------------------------------------------
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR out, int max);
int GetWindowTextLength(HWND hwnd);

// ---- The host -----------------------------------------------------------------------------
DWORD GetTickCount();
void SetTitleOfHost(LPCSTR title);  // the host window's title (the frame's caption)
