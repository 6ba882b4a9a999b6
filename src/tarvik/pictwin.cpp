/*
 * Keeps the menu in step with the active picture, inverts its pixels in place, and starts a
 * Fourier transform in a new window. Activation drives SetMenuItems, which asks CanTransform and
 * CanPadForFFT which transform commands suit the picture's size. PerformFFT works on copies, so
 * this window's own pixels stay unchanged, and hands the new blocks to the spectrum window before
 * starting the transform there.
 */
#include "tarvik/pictwin.h"

#include "owl/applicat.h"
#include "system/core/bmptypes.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/window/mdimsgs.h"
#include "system/window/paint.h"
#include "system/window/wndclass.h"
#include "tarvik/compwin.h"
#include "tarvik/fft.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"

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

// Both tests are needed: 256 x 128 fails for not being square. CanPadForFFT requires this to be
// false, so a picture never qualifies for both the plain and the padded transform.
bool TPictureWindow::CanTransform() const {
    const LONG w = bmpInfo->bmiHeader.biWidth;
    return PowerOf2(w) && w == bmpInfo->bmiHeader.biHeight;
}

void TPictureWindow::SetMenuItems(UINT flag) {
    HMENU menu = FrameMenu();
    // When the size does not qualify, the two items are not touched at all and keep the state they
    // had, whatever flag says.
    if (CanTransform()) {
        EnableMenuItem(menu, CM_TRANSFORMFFT, MF_BYCOMMAND | flag);
        EnableMenuItem(menu, CM_TRANSFORMREMOVENOISE, MF_BYCOMMAND | flag);
    }
    for (UINT id : {CM_TRANSFORMINVERT, CM_EDITCOPY, CM_EDITCUT, CM_FILESAVEAS, CM_VIEWZOOMIN,
                    CM_VIEWZOOMOUT, CM_VIEWACTUALSIZE, CM_VIEWFIT}) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
    }
    if (CanPadForFFT()) {
        EnableMenuItem(menu, CM_TRANSFORMPADDED, MF_BYCOMMAND | flag);
    }
    EnableMenuItem(menu, CM_FILEEXPORT, MF_BYCOMMAND | flag);
}

void TPictureWindow::Invert() {
    // A failed lock returns before any pixel changes; after a successful one, UnlockBMP must
    // follow the loop.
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
            // Applying this twice restores the picture: 200 becomes 55, then 200 again.
            row[x] = BYTE(255 - row[x]);
        }
    }
    UnlockBMP();
    // The whole client area is repainted, without erasing the background first.
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TPictureWindow::PerformFFT() {
    GlobalCompact(kCompactAll);
    tarvik::PictureParts parts;
    // The sample block is sized from this picture's header and starts zeroed.
    parts.complex =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(SamplesBytes(bmpInfo)));
    if (parts.complex == 0) {
        MessageBox(HWindow, "PerformFFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    // The cast gives null when the parent is not a TMainWindow. The wait cursor accepts that case,
    // and the function leaves further down, before it needs the frame to create a window.
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    tarvik::WaitCursor wait(frame != nullptr ? frame->hWaitCursor : nullptr);
    parts.info = MakeDuplicateBMPInfo(bmpInfo);
    if (parts.info == nullptr) {
        MessageBox(HWindow, "TPictureWindow::PerformFFT bmpNewInfo==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    // The same biSizeImage as the source, since CopyBMP fills this block from hBits.
    parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                             PictureBlockBytes(bmpInfo->bmiHeader.biSizeImage));
    if (parts.bits == 0) {
        MessageBox(HWindow, "PerformFFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    CopyBMP(hBits, parts.bits);
    if (frame == nullptr) {
        return;
    }
    // From here the new window owns the three blocks, also when it cannot be made.
    auto* spectrum = static_cast<TComplexWindow*>(
        frame->CreateComplexChild(szName.c_str(), parts.complex, parts.info, parts.bits));
    // Must follow the creation call directly and also run when it returned null, or parts would
    // still hold blocks that the window has taken over.
    parts.Release();
    if (spectrum != nullptr) {
        // This is the spectrum window's own PerformFFT, run once it has its blocks.
        spectrum->PerformFFT();
    }
}
