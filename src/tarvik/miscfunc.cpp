// Single-pixel and single-sample access to picture blocks.
#include "tarvik/miscfunc.h"

#include <cassert>
#include <cstddef>
#include <cstring>

#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/core/msgbox.h"

HGLOBAL hByteToComplexTable = 0;

DWORD SamplesBytes(const BITMAPINFO* info) {
    return DWORD(info->bmiHeader.biWidth) * DWORD(info->bmiHeader.biHeight) * sizeof(prcomplex);
}

namespace {

void AssertInside(short x, short y, short width, short height) {
    assert(width > 0 && height > 0 && "picture access: width and height must be positive");
    assert(x >= 0 && x < width && y >= 0 && y < height &&
           "picture access: the position lies outside the picture");
    (void)x, (void)y, (void)width, (void)height;
}

// Byte offset of pixel (x, y): rows are stored bottom-up. At most 32766 * 32768 + 32766,
// so 32-bit signed arithmetic suffices.
std::int32_t PixelOffset(short x, short y, short width, short height) {
    AssertInside(x, y, width, height);
    return (static_cast<std::int32_t>(height) - 1 - y) * PixelStride(width) + x;
}

// Byte offset of sample (x, y). The index fits 32 bits; the byte offset of a picture over
// 2 GiB would not, so it is formed in std::size_t.
std::size_t SampleOffset(short x, short y, short width, short height) {
    AssertInside(x, y, width, height);
    std::int32_t index = (static_cast<std::int32_t>(height) - 1 - y) * width + x;
    return static_cast<std::size_t>(index) * sizeof(prcomplex);
}

// The block's address for one access, or null after reporting that it could not be locked.
unsigned char* LockForAccess(HGLOBAL h, std::size_t offset, std::size_t bytes, LPCSTR failure,
                             UINT style) {
    auto* base = static_cast<unsigned char*>(GlobalLock(h));
    if (!base) {
        MessageBox(GetActiveWindow(), failure, kErrorCaption, style);
        return nullptr;
    }
    // The caller gave a picture size larger than the block it passed.
    assert(offset + bytes <= GlobalSize(h) && "picture access: block smaller than the picture");
    (void)bytes;
    return base + offset;
}

}  // namespace

void FillByteToComplexTable(prcomplex* table) {
    for (int i = 0; i < kByteToComplexEntries; ++i) {
        table[i] = {static_cast<float>(i), 0.0f};
    }
}

void SetBMPPixel(HGLOBAL hBits, short x, short y, short width, short height, BYTE value) {
    unsigned char* p = LockForAccess(
        hBits, PixelOffset(x, y, width, height), 1,
        "TGenericPicWindow::SetBMPPixel called when bitmap was not locked", MB_ICONEXCLAMATION);
    if (p) {
        *p = value;
        GlobalUnlock(hBits);
    }
}

BYTE GetBMPPixel(HGLOBAL hBits, short x, short y, short width, short height) {
    unsigned char* p = LockForAccess(
        hBits, PixelOffset(x, y, width, height), 1,
        "TGenericPicWindow::GetBMPPixel called when bitmap was not locked", MB_ICONEXCLAMATION);
    if (!p) {
        return 0;
    }
    BYTE value = *p;
    GlobalUnlock(hBits);
    return value;
}

void SetComplex(HGLOBAL hComplex, short x, short y, short width, short height,
                const prcomplex* value) {
    unsigned char* p = LockForAccess(hComplex, SampleOffset(x, y, width, height), sizeof(prcomplex),
                                     "SetComplex GlobalLock failed", MB_OK);
    if (p) {
        std::memcpy(p, value, sizeof(prcomplex));
        GlobalUnlock(hComplex);
    }
}

void GetComplex(HGLOBAL hComplex, short x, short y, short width, short height, prcomplex* value) {
    unsigned char* p = LockForAccess(hComplex, SampleOffset(x, y, width, height), sizeof(prcomplex),
                                     "GetComplex GlobalLock failed", MB_OK);
    if (p) {
        std::memcpy(value, p, sizeof(prcomplex));
        GlobalUnlock(hComplex);
    }
}
