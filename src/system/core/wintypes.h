// The basic types, handles and geometry of Tarvik's system layer.
//
// The program was written against a 16-bit windowing platform; this layer offers the same
// services under the same names. Every header of the layer includes this one, and it holds
// only what every module shares: the scalar types, the handles and the geometry records. The
// numbers, records and helpers of each module live with it (window/msgparams.h with the word
// helpers, gdi/gditypes.h with the colour helpers, core/resource.h with MAKEINTRESOURCE, ...).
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
// - Colours: COLORREF is 0x00BBGGRR (RGB in gdi/gditypes.h); the screen stores 0x00RRGGBB.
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
