// The basic types, handles, records and numbers of Tarvik's system layer.
//
// The program was written against a 16-bit windowing platform; this layer offers the same
// services under the same names. Every header of the layer includes this one.
//
// Conventions, written down once for the whole program:
// - Geometry: the origin is top-left, y grows downwards, rectangles are half-open
//   (right = left + width, bottom = top + height; the right column and bottom row are
//   outside). A region is a set of pixels under the same rule.
// - Numbers: "extended precision" in the program's arithmetic means IEEE double. Samples
//   are IEEE single floats. The build never contracts a*b+c and never uses x87 excess
//   precision, so results do not depend on the compiler's choices.
// - Handles: windows, device contexts and drawing objects are opaque pointer-sized handles;
//   0 (null) means "none" or failure. Memory blocks are 32-bit unsigned numbers, 0 meaning
//   failure. No handle value is ever handed out twice while the program runs.
// - Colours: COLORREF is 0x00BBGGRR (RGB macro); the screen stores 0x00RRGGBB.
// - Message parameters: WPARAM and LPARAM are pointer-sized so that a window handle or an
//   address fits. Mouse positions travel in the low 32 bits of lParam as two 16-bit values
//   (x low, y high), so a negative coordinate arrives as a large unsigned one.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Scalar types -------------------------------------------------------------------------
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;
using ATOM = std::uint16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// ---- Handles ------------------------------------------------------------------------------
// Distinct opaque pointer types, so that a brush cannot be passed where a window is wanted.
#define TARVIK_DECLARE_HANDLE(name) \
    struct name##__;                \
    using name = name##__*
TARVIK_DECLARE_HANDLE(HWND);
TARVIK_DECLARE_HANDLE(HDC);
TARVIK_DECLARE_HANDLE(HMENU);
TARVIK_DECLARE_HANDLE(HACCEL);
TARVIK_DECLARE_HANDLE(HCURSOR);
TARVIK_DECLARE_HANDLE(HICON);
TARVIK_DECLARE_HANDLE(HINSTANCE);
TARVIK_DECLARE_HANDLE(HPEN);
TARVIK_DECLARE_HANDLE(HBRUSH);
TARVIK_DECLARE_HANDLE(HBITMAP);
TARVIK_DECLARE_HANDLE(HRGN);
TARVIK_DECLARE_HANDLE(HPALETTE);
TARVIK_DECLARE_HANDLE(HFONT);
#undef TARVIK_DECLARE_HANDLE
using HGDIOBJ = void*;  // any drawing object: pen, brush, bitmap, region, palette, font
using HMODULE = HINSTANCE;

// Memory blocks (GlobalAlloc, LocalAlloc): nonzero 32-bit values, 0 on failure.
using HGLOBAL = std::uint32_t;
using HLOCAL = std::uint32_t;
// A generic handle, as the clipboard takes (a memory block or a palette).
using HANDLE = std::uintptr_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = void (*)();

// ---- Word and colour helpers --------------------------------------------------------------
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
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
// A resource named by number, where a name is expected.
inline LPCSTR MAKEINTRESOURCE(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR p) {
    return reinterpret_cast<std::uintptr_t>(p) <= 0xFFFF;
}

// ---- Geometry -----------------------------------------------------------------------------
struct POINT {
    int x = 0;
    int y = 0;
};
struct SIZE {
    int cx = 0;
    int cy = 0;
};
// Half-open: covers left .. right - 1 and top .. bottom - 1.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

// ---- Messages -----------------------------------------------------------------------------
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

// ---- Window styles ------------------------------------------------------------------------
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

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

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

// ShowWindow commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
};

// SetWindowPos.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
enum : UINT {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};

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

// RedrawWindow / InvalidateRect helpers use BOOL erase flags; no extra constants needed.

// ---- System metrics and colours -----------------------------------------------------------
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_CXMIN = 28,
    SM_CYMIN = 29,
    SM_CXSIZE = 30,
    SM_CYSIZE = 31,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXMINTRACK = 34,
    SM_CYMINTRACK = 35,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
};

enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_COUNT = 21,
};

// ---- Keyboard -----------------------------------------------------------------------------
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    // '0'..'9' are 0x30..0x39, 'A'..'Z' are 0x41..0x5A.
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
};

// ---- Dialog results and message boxes -----------------------------------------------------
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

// ---- Memory -------------------------------------------------------------------------------
enum : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_NOCOMPACT = 0x0010,
    GMEM_ZEROINIT = 0x0040,
    GMEM_DISCARDABLE = 0x0100,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    LMEM_FIXED = 0x0000,
    LMEM_MOVEABLE = 0x0002,
    LMEM_ZEROINIT = 0x0040,
    LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
};

// ---- Files --------------------------------------------------------------------------------
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
enum : int { OF_READ = 0x0000, OF_WRITE = 0x0001, OF_READWRITE = 0x0002 };
// _llseek origins.
enum : int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

// ---- Drawing ------------------------------------------------------------------------------
// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_PALETTE = 15,
};
// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5 };
// Brush styles.
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    int lbHatch = 0;
};
struct LOGPEN {
    UINT lopnStyle = PS_SOLID;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

// Raster operations for BitBlt and PatBlt.
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    DSTINVERT = 0x00550009,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
// SetROP2 modes.
enum : int {
    R2_BLACK = 1,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOP = 11,
    R2_COPYPEN = 13,
    R2_WHITE = 16,
};
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Mapping modes (only MM_TEXT is supported: one unit is one pixel).
enum : int { MM_TEXT = 1 };
// Region combination and results.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// DrawText formats.
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[16] = {};
};

// Device-independent bitmaps, laid out as in the file. Only the 14-byte file header needs
// packing (its DWORDs are unaligned); never bind its fields to references.
#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType = 0;
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
// The 8-bit form used everywhere in the program: header plus a 256-entry colour table.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPINFO) == 1064);
enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    BYTE bmPlanes = 0;
    BYTE bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// Palettes.
struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
struct LOGPALETTE {
    WORD palVersion = 0;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};

// ---- Cursors and icons --------------------------------------------------------------------
// Built-in cursors, named by number as LoadCursor(NULL, IDC_xxx) takes them.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)

// ---- Menus --------------------------------------------------------------------------------
enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_BYPOSITION = 0x0400,
    MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_STRING = 0x0000,
    MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020,
    MF_SEPARATOR = 0x0800,
    MF_END = 0x0080,
};

// Accelerator flags.
enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };

// ---- Clipboard ----------------------------------------------------------------------------
enum : UINT { CF_TEXT = 1, CF_BITMAP = 2, CF_PALETTE = 9, CF_DIB = 8 };

// ---- Help ---------------------------------------------------------------------------------
enum : UINT { HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003 };
