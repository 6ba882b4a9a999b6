// Window styles: what kind of window it is, its state, its frame, and the styles of dialog
// windows. The class styles are in wndclass.h.
#pragma once

#include "system/core/wintypes.h"

enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000,  // WS_BORDER | WS_DLGFRAME
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_OVERLAPPEDWINDOW =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
    WS_CHILDWINDOW = WS_CHILD,
};
// Note: WS_GROUP/WS_TABSTOP share their bits with WS_MINIMIZEBOX/WS_MAXIMIZEBOX; the first
// pair means something only for controls (children), the second only for windows with a
// caption.

// Extended styles (the exStyle of CreateWindowEx, GWL_EXSTYLE).
enum : DWORD {
    // The window does not hide the siblings below it: when the visible part of a sibling lower
    // in z-order is worked out, this window is not taken away from it. Group boxes set it on
    // themselves, so the controls they frame still show, as they did on the platform where
    // siblings never clipped each other.
    WS_EX_TRANSPARENT = 0x00000020,
};

enum : DWORD {
    DS_ABSALIGN = 0x01,
    DS_SYSMODAL = 0x02,
    DS_LOCALEDIT = 0x20,
    DS_SETFONT = 0x40,
    DS_MODALFRAME = 0x80,
    DS_NOIDLEMSG = 0x100
};
