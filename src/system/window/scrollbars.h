// Scrolling: the scroll messages, their actions and how they carry a scroll-bar control, and
// the scroll bars of a window (WS_HSCROLL / WS_VSCROLL; SB_CTL goes to a scroll-bar control).
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"
#include "system/window/msgparams.h"

enum : UINT {
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
};

// WM_HSCROLL / WM_VSCROLL: wParam = SB_ code; LOWORD(lParam) = position; the scroll-bar control
// above (0 for a window's own scroll bars).
inline LPARAM MAKESCROLLLPARAM(int pos, HWND control) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(control));
    return static_cast<LPARAM>((h << 32) | static_cast<WORD>(pos));
}
inline HWND SCROLLCONTROL(LPARAM lParam) {
    return CMDCONTROL(lParam);
}

// Scroll-bar actions (wParam of WM_HSCROLL / WM_VSCROLL).
enum : WPARAM {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
// Which scroll bar SetScrollRange and friends address.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // returns the old position
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);
