// Window classes and window procedures: the class styles, the class record, registering, and
// calling and replacing a window's procedure.
#pragma once

#include "system/core/wintypes.h"

// Class styles.
enum : UINT {
    CS_VREDRAW = 0x0001,
    CS_HREDRAW = 0x0002,
    CS_DBLCLKS = 0x0008,
    CS_OWNDC = 0x0020,
    CS_CLASSDC = 0x0040,
    CS_PARENTDC = 0x0080,
    CS_SAVEBITS = 0x0800,
    CS_GLOBALCLASS = 0x4000,
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;  // a brush, or (HBRUSH)(COLOR_xxx + 1)
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR out, int max);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);  // subclassing; returns the old procedure
WNDPROC GetWindowProc(HWND hwnd);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace sys {
// The window procedure that a registered class name runs, or null.
WNDPROC ClassProc(LPCSTR className);
}  // namespace sys
