#include "tarvik/genpwin.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "system/window/metrics.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"

namespace {

constexpr int kScrollerStartRange = 200;

int failingHeaderCopies = 0;  // the test seam of MakeDuplicateBMPInfo

// The picture name without drive, directory and extension.
const char* BaseNameStart(const char* name) {
    const char* start = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            start = p + 1;
        }
    }
    return start;
}

void BaseName(const char* name, char* out, std::size_t size) {
    std::snprintf(out, size, "%s", BaseNameStart(name));
    if (char* dot = std::strrchr(out, '.')) {
        *dot = '\0';
    }
}

}  // namespace

DEFINE_RESPONSE_TABLE(TGenericPicWindow, TWindow,
                      owl::Respond<&TGenericPicWindow::WMSize>(WM_SIZE));

TGenericPicWindow::TGenericPicWindow(TWindowsObject* parent, const char* name, BITMAPINFO* info,
                                     HGLOBAL bits, int bBitmap)
    : TWindow(parent, ""), bmpInfo(info), hBits(bits) {
    Attr.Style |= WS_HSCROLL | WS_VSCROLL;
    Scroller = new TScroller(this, 1, 1, kScrollerStartRange, kScrollerStartRange);
    SetCaptionFrom(name, bBitmap);
    FitToFrame();
}

TGenericPicWindow::~TGenericPicWindow() {
    if (hBits != 0) {
        GlobalFree(hBits);
    }
    delete bmpInfo;
}

void TGenericPicWindow::SetCaptionFrom(const char* name, int bBitmap) {
    if (bBitmap || name[0] == '<') {
        std::snprintf(szName, sizeof szName, "%s", name);
    } else {
        BaseName(name, szName, sizeof szName);
    }
    std::string caption = std::string(bBitmap ? "Bmp: " : "Complex: ") + (bBitmap ? name : szName) +
                          "  (" + std::to_string(long(bmpInfo->bmiHeader.biWidth)) + "x" +
                          std::to_string(long(bmpInfo->bmiHeader.biHeight)) + ")";
    if (caption.size() > kPictureCaptionSize - 1) {
        caption.resize(kPictureCaptionSize - 1);
    }
    Title = caption;
}

void TGenericPicWindow::FitToFrame() {
    RECT frame{};
    if (Parent != nullptr && Parent->HWindow != nullptr) {
        GetClientRect(Parent->HWindow, &frame);
    }
    const LONG w = bmpInfo->bmiHeader.biWidth;
    const LONG h = bmpInfo->bmiHeader.biHeight;
    if (frame.right - frame.left >= w) {
        Attr.W = w + 2 * GetSystemMetrics(SM_CXFRAME);
    }
    // A dimension that does not fit is left to the default size of MDI children.
    Attr.H = frame.bottom - frame.top >= h
                 ? h + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) - 1
                 : CW_USEDEFAULT;
}

HPALETTE TGenericPicWindow::FramePalette() const {
    const auto* frame = dynamic_cast<const TMainWindow*>(Parent);
    return frame != nullptr ? frame->hPalette : nullptr;
}

HMENU TGenericPicWindow::FrameMenu() const {
    return Parent != nullptr && Parent->HWindow != nullptr ? GetMenu(Parent->HWindow) : nullptr;
}

void TGenericPicWindow::Paint(HDC dc, PAINTSTRUCT&) {
    if (hBits == 0 || IsIconic(HWindow)) {
        return;
    }
    SelectPalette(dc, FramePalette(), FALSE);
    SetMapMode(dc, MM_TEXT);
    if (LockBMP()) {
        const LONG h = bmpInfo->bmiHeader.biHeight;
        SetDIBitsToDevice(dc, 0, 0, DWORD(bmpInfo->bmiHeader.biWidth), DWORD(h), 0, 0, 0, UINT(h),
                          hpPixel, bmpInfo, DIB_RGB_COLORS);
        UnlockBMP();
    } else {
        MessageBox(HWindow, "TGenericPicWindow::Paint hpPixel==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
    }
}

void TGenericPicWindow::AdjustScroller() {
    Scroller->SetRange(long(bmpInfo->bmiHeader.biWidth) - Attr.W,
                       long(bmpInfo->bmiHeader.biHeight) - Attr.H);
    Scroller->ScrollTo(0, 0);
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TGenericPicWindow::WMSize(TMessage& msg) {
    TWindow::WMSize(msg);
    if (msg.WParam != SIZEICONIC) {
        AdjustScroller();
    }
}

int TGenericPicWindow::LockBMP() {
    hpPixel = static_cast<BYTE*>(GlobalLock(hBits));
    return hpPixel != nullptr;
}

void TGenericPicWindow::UnlockBMP() {
    GlobalUnlock(hBits);
}

void TGenericPicWindow::FailNextHeaderCopies(int count) {
    failingHeaderCopies = count;
}

BITMAPINFO* TGenericPicWindow::MakeDuplicateBMPInfo(const BITMAPINFO* info) {
    if (failingHeaderCopies > 0) {
        --failingHeaderCopies;
        return nullptr;
    }
    auto* copy = new (std::nothrow) BITMAPINFO;
    if (copy != nullptr) {
        // 40 + 4 * 2^8 bytes: every picture of the program has 8 bits a pixel.
        std::memcpy(copy, info, sizeof(BITMAPINFO));
    }
    return copy;
}

void TGenericPicWindow::CopyBlock(HGLOBAL hSrc, HGLOBAL hDst, std::size_t bytes,
                                  const char* lockFailure) {
    tarvik::BlockLock src(hSrc);
    tarvik::BlockLock dst(hDst);
    if (src.ok() && dst.ok()) {
        std::memcpy(dst.as<BYTE>(), src.as<const BYTE>(), bytes);
    } else {
        MessageBox(HWindow, lockFailure, kErrorCaption, MB_ICONEXCLAMATION);
    }
}

void TGenericPicWindow::CopyBMP(HGLOBAL hSrc, HGLOBAL hDst) {
    const BITMAPINFOHEADER& h = bmpInfo->bmiHeader;
    CopyBlock(hSrc, hDst, std::size_t(h.biHeight) * PixelStride(short(h.biWidth)),
              "TGenericPicWindow::CopyBMP lock failed");
}

void TGenericPicWindow::EditCopy() {
    if (!LockBMP()) {
        MessageBox(HWindow, "Copy: Unable to lock bitmap", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    tarvik::WaitCursor wait(frame != nullptr ? frame->hWaitCursor : nullptr);
    HGLOBAL dib = MakeClipboardCopy();
    if (dib == 0) {
        MessageBox(HWindow, "Copy: Unable to create clipboard copy of bitmap", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    HPALETTE palette = frame != nullptr ? frame->CreateGrayscalePalette() : nullptr;
    OpenClipboard(HWindow);
    EmptyClipboard();
    if (SetClipboardData(CF_DIB, HANDLE(dib)) == 0) {
        MessageBox(HWindow, "Copy: Error transfering data", kErrorCaption, MB_ICONEXCLAMATION);
        GlobalFree(dib);  // the clipboard did not take it, so it is still ours
    }
    if (palette != nullptr &&
        SetClipboardData(CF_PALETTE, reinterpret_cast<HANDLE>(palette)) == 0) {
        DeleteObject(palette);
    }
    CloseClipboard();
}

// A packed DIB of the locked picture, which it unlocks: the header and colour table unchanged,
// then the rows as they lie. 0 when memory runs out (an empty picture on the clipboard would
// be worse than none).
HGLOBAL TGenericPicWindow::MakeClipboardCopy() {
    tarvik::AtScopeEnd unlockBitmap([this] { UnlockBMP(); });
    const BITMAPINFOHEADER& h = bmpInfo->bmiHeader;
    const DWORD headerSize = bmp::kInfoHeaderSize + 4 * (DWORD(1) << h.biBitCount);
    const DWORD imageSize = bmp::RowBytes(h.biWidth, h.biBitCount) * DWORD(h.biHeight);
    tarvik::OwnedBlock dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerSize + imageSize));
    {
        tarvik::BlockLock bytes(dib.get());
        if (!bytes.ok()) {
            return 0;
        }
        std::memcpy(bytes.as<BYTE>(), bmpInfo, headerSize);
        std::memcpy(bytes.as<BYTE>() + headerSize, hpPixel, imageSize);
    }
    return dib.Release();
}
