// Cursors and icons.
//
// A cursor is made from an AND and an XOR mask (monochrome, 1 bit a pixel, rows of
// (width + 15) / 16 * 2 bytes, most significant bit leftmost) with a hot spot; the built-in
// cursors (arrow, hourglass, I-beam, sizing) are drawn the same way. The shown cursor is the
// one last set with SetCursor; the window manager sets it on WM_SETCURSOR.
// An icon is a small pixel table the application defines (RegisterIcon) and loads by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/core/resource.h"
#include "system/core/wintypes.h"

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

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);  // instance null: a built-in IDC_ cursor
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height,
                     const void* andMask, const void* xorMask);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* out);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);

HICON LoadIcon(HINSTANCE instance, LPCSTR name);  // instance null: IDI_ built-ins
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

namespace sys {
struct CursorImage;  // backends/backend.h

// The size every cursor has (SM_CXCURSOR x SM_CYCURSOR) and every icon (SM_CXICON x SM_CYICON).
constexpr int kCursorSize = 32;
constexpr int kIconSize = 32;

// An icon as a table of 32 x 32 pixels: 0x00RRGGBB, or kIconTransparent.
constexpr std::uint32_t kIconTransparent = 0xFF000000;
void RegisterIcon(const std::string& name, const std::vector<std::uint32_t>& pixels);

// The image of a cursor as the back-end shows it; null for an unknown handle.
const CursorImage* CursorImageOf(HCURSOR cursor);
// "arrow", "wait", "ibeam", "sizewe" ... for built-ins, "custom" for a made one (the driver).
std::string CursorKind(HCURSOR cursor);
// The mouse position the layer last saw, in screen coordinates.
POINT MousePosition();
void SetMousePosition(POINT p);
}  // namespace sys
