// Messages: the MSG record, the message numbers, how handles and words travel in their
// parameters, and the codes messages carry (hit tests, system commands, scroll actions).
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

// The numbers 100 and 101 are never used by the layer: they are a program's own.
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUERYENDSESSION = 0x0011,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SHOWWINDOW = 0x0018,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_CHILDACTIVATE = 0x0022,
    WM_GETMINMAXINFO = 0x0024,
    WM_ICONERASEBKGND = 0x0027,
    WM_NEXTDLGCTL = 0x0028,
    WM_DRAWITEM = 0x002B,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_QUERYDRAGICON = 0x0037,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_GETDLGCODE = 0x0087,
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
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_MENUCHAR = 0x0120,
    WM_ENTERIDLE = 0x0121,
    WM_CTLCOLOR = 0x0019,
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
    WM_PARENTNOTIFY = 0x0210,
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
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_DESTROYCLIPBOARD = 0x0307,
    WM_DRAWCLIPBOARD = 0x0308,
    WM_CHANGECBCHAIN = 0x030D,
    WM_QUERYNEWPALETTE = 0x030F,
    WM_PALETTECHANGED = 0x0311,
    WM_USER = 0x0400,
};

// The low and high words of a parameter, and parameters made of two words.
constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// Parameters that carry a window handle. Our window handles need not fit in 16 bits, so where
// the platform packed a handle into a word of lParam we keep the word layout for the other
// values and carry the handle in the upper 32 bits of lParam.
// WM_COMMAND: wParam = id; HIWORD(lParam) = notification code; the control's handle above.
inline LPARAM MAKECMDLPARAM(HWND control, WORD code) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(control));
    return static_cast<LPARAM>((h << 32) | (static_cast<std::uint64_t>(code) << 16) | (h & 0xFFFF));
}
inline HWND CMDCONTROL(LPARAM lParam) {
    return reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(static_cast<std::uint64_t>(lParam) >> 32));
}
inline WORD CMDCODE(LPARAM lParam) {
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}
// WM_HSCROLL / WM_VSCROLL: wParam = SB_ code; LOWORD(lParam) = position; the scroll-bar control
// above (0 for a window's own scroll bars).
inline LPARAM MAKESCROLLLPARAM(int pos, HWND control) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(control));
    return static_cast<LPARAM>((h << 32) | static_cast<WORD>(pos));
}
inline HWND SCROLLCONTROL(LPARAM lParam) {
    return CMDCONTROL(lParam);
}
// WM_MDIACTIVATE to a child: wParam nonzero when it is being activated; lParam holds the window
// being activated (upper 32 bits) and the one being deactivated (lower 32 bits).
inline LPARAM MAKEMDIACTIVATELPARAM(HWND activated, HWND deactivated) {
    auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(activated));
    auto d = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(deactivated));
    return static_cast<LPARAM>((a << 32) | (d & 0xFFFFFFFF));
}
// WM_CHANGECBCHAIN: wParam = the window leaving the chain, lParam = the whole handle after it.

// WM_SIZE kinds.
enum : WPARAM { SIZENORMAL = 0, SIZEICONIC = 1, SIZEFULLSCREEN = 2 };
// WM_ACTIVATE states.
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_ENTERIDLE sources.
enum : WPARAM { MSGF_DIALOGBOX = 0, MSGF_MESSAGEBOX = 1, MSGF_MENU = 2 };

// PeekMessage options.
enum : UINT { PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001 };

// Mouse key state in wParam of mouse messages.
// One notch of the mouse wheel in WM_MOUSEWHEEL's distance.
constexpr int WHEEL_DELTA = 120;
enum : WPARAM { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008 };

// WM_NCHITTEST results, also the low word of lParam in WM_SETCURSOR.
enum : int {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTSYSMENU = 3,
    HTMENU = 5,
    HTHSCROLL = 6,
    HTVSCROLL = 7,
    HTMINBUTTON = 8,
    HTMAXBUTTON = 9,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
    HTBORDER = 18,
    HTCLOSE = 20,
};

// WM_SYSCOMMAND codes.
enum : WPARAM {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_NEXTWINDOW = 0xF040,
    SC_CLOSE = 0xF060,
    SC_KEYMENU = 0xF100,
    SC_RESTORE = 0xF120,
};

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
