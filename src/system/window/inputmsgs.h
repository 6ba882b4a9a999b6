// Keyboard and mouse messages (the non-client area's mouse messages too) and what their
// parameters carry.
#pragma once

#include "system/core/wintypes.h"

enum : UINT {
    WM_MOUSEACTIVATE = 0x0021,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_NCRBUTTONDOWN = 0x00A4,
    WM_NCRBUTTONUP = 0x00A5,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    // wParam: LOWORD the MK_ keys held, HIWORD the signed wheel distance (WHEEL_DELTA a notch,
    // positive away from the user); lParam: the mouse in screen coordinates.
    WM_MOUSEWHEEL = 0x020A,
};

// Mouse key state in wParam of mouse messages.
// One notch of the mouse wheel in WM_MOUSEWHEEL's distance.
constexpr int WHEEL_DELTA = 120;
enum : WPARAM { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008 };
