// Making windows: CreateWindow and CreateWindowEx, the default position and size, and the
// record WM_NCCREATE and WM_CREATE carry.
#pragma once

#include "system/core/wintypes.h"

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// The creation record handed to WM_NCCREATE / WM_CREATE in lParam.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// menuOrId: the menu of a top-level window, or the control id of a child (cast to HMENU).
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
