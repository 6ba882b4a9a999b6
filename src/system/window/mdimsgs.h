// The messages of the multiple-document interface (MDI) and how WM_MDIACTIVATE carries its
// two windows.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

enum : UINT {
    WM_MDICREATE = 0x0220,
    WM_MDIDESTROY = 0x0221,
    WM_MDIACTIVATE = 0x0222,
    WM_MDIRESTORE = 0x0223,
    WM_MDINEXT = 0x0224,
    WM_MDIMAXIMIZE = 0x0225,
    WM_MDITILE = 0x0226,
    WM_MDICASCADE = 0x0227,
    WM_MDIICONARRANGE = 0x0228,
    WM_MDIGETACTIVE = 0x0229,
    WM_MDISETMENU = 0x0230,
};

// WM_MDIACTIVATE to a child: wParam nonzero when it is being activated; lParam holds the window
// being activated (upper 32 bits) and the one being deactivated (lower 32 bits).
inline LPARAM MAKEMDIACTIVATELPARAM(HWND activated, HWND deactivated) {
    auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(activated));
    auto d = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(deactivated));
    return static_cast<LPARAM>((a << 32) | (d & 0xFFFFFFFF));
}
