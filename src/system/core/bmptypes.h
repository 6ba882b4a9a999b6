// Device-independent bitmaps as they are laid out in a BMP file and in memory.
#pragma once

#include "system/core/wintypes.h"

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
