#include "tarvik/pictwin.h"

#include "tarvik/compwin.h"
#include "tarvik/fft.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"

namespace {

// The commands a picture window offers while it is active.
constexpr UINT kCmFFT = 300;
constexpr UINT kCmInvert = 302;
constexpr UINT kCmEditCopy = 24321;
constexpr UINT kCmEditCut = 24320;
constexpr UINT kCmFileSaveAs = 24334;

}  // namespace

DEFINE_RESPONSE_TABLE(TPictureWindow, TGenericPicWindow,
                      owl::Respond<&TPictureWindow::WMMDIActivate>(WM_MDIACTIVATE));

TPictureWindow::TPictureWindow(TWindowsObject* parent, const char* name, BITMAPINFO* info,
                               HGLOBAL bits)
    : TGenericPicWindow(parent, name, info, bits, 1) {}

TPictureWindow::~TPictureWindow() = default;

void TPictureWindow::GetWindowClass(WNDCLASS& wc) {
    TWindow::GetWindowClass(wc);
    wc.hIcon = LoadIcon(GetApplication() ? GetApplication()->hInstance : nullptr, "BMP");
}

void TPictureWindow::WMMDIActivate(TMessage& msg) {
    TWindow::WMMDIActivate(msg);
    SetMenuItems(msg.WParam != 0 ? MF_ENABLED : MF_GRAYED);
}

void TPictureWindow::SetMenuItems(UINT flag) {
    HMENU menu = FrameMenu();
    const LONG w = bmpInfo->bmiHeader.biWidth;
    if (PowerOf2(w) && w == bmpInfo->bmiHeader.biHeight) {
        EnableMenuItem(menu, kCmFFT, MF_BYCOMMAND | flag);
    }
    for (UINT id : {kCmInvert, kCmEditCopy, kCmEditCut, kCmFileSaveAs}) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
    }
}

void TPictureWindow::Invert() {
    if (!LockBMP()) {
        MessageBox(HWindow, "TPictureWindow::Invert LockBMP() returned FALSE", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    // The whole picture is held locked, so the rows are reached directly; the bytes at the end
    // of each row hold no pixel and stay as they are.
    const LONG w = bmpInfo->bmiHeader.biWidth;
    const LONG h = bmpInfo->bmiHeader.biHeight;
    const std::int32_t stride = PixelStride(short(w));
    for (LONG y = 0; y < h; ++y) {
        BYTE* row = hpPixel + std::size_t(y) * stride;
        for (LONG x = 0; x < w; ++x) {
            row[x] = BYTE(255 - row[x]);
        }
    }
    UnlockBMP();
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TPictureWindow::PerformFFT() {
    GlobalCompact(DWORD(-1));
    const BITMAPINFOHEADER& header = bmpInfo->bmiHeader;
    const DWORD samplesBytes = DWORD(header.biWidth) * DWORD(header.biHeight) * sizeof(prcomplex);
    HGLOBAL complex = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, samplesBytes + 7);
    if (complex == 0) {
        MessageBox(HWindow, "PerformFFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    HCURSOR previous = SetCursor(frame != nullptr ? frame->hWaitCursor : nullptr);
    BITMAPINFO* info = MakeDuplicateBMPInfo(bmpInfo);
    HGLOBAL bits = 0;
    if (info == nullptr) {
        MessageBox(HWindow, "TPictureWindow::PerformFFT bmpNewInfo==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        GlobalFree(complex);
    } else if ((bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header.biSizeImage + 7)) == 0) {
        MessageBox(HWindow, "PerformFFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        GlobalFree(complex);
        delete info;
    } else {
        CopyBMP(hBits, bits);
        // From here the new window owns the three blocks, also when it cannot be made.
        auto* spectrum = frame != nullptr ? static_cast<TComplexWindow*>(frame->CreateComplexChild(
                                                szName.c_str(), complex, info, bits))
                                          : nullptr;
        if (spectrum != nullptr) {
            spectrum->PerformFFT();
        } else if (frame == nullptr) {
            GlobalFree(complex);
            GlobalFree(bits);
            delete info;
        }
    }
    SetCursor(previous);
}
