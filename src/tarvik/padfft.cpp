// Transform FFT padded: a picture of any size is padded into the smallest power-of-two square
// that holds it (padding.h) and transformed as Transform FFT does. The spectrum window keeps
// the picture's size and place in the square, and so does every spectrum filtered from it, so
// that IFFT crops its result back to the picture: FFT padded then IFFT gives the picture back.
#include <string>

#include "system/core/bmptypes.h"
#include "tarvik/compwin.h"
#include "tarvik/fft.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/padding.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"

short bMirrorPadding = 0;

bool TPictureWindow::CanPadForFFT() const {
    const LONG w = bmpInfo->bmiHeader.biWidth;
    const LONG h = bmpInfo->bmiHeader.biHeight;
    return !CanTransform() && tarvik::PlaceInSquare(int(w), int(h)).side <= kMaxFftLength;
}

void TPictureWindow::PerformPaddedFFT() {
    if (!CanPadForFFT()) {
        return;  // the command is grayed then
    }
    const tarvik::PadPlace place =
        tarvik::PlaceInSquare(int(bmpInfo->bmiHeader.biWidth), int(bmpInfo->bmiHeader.biHeight));
    GlobalCompact(kCompactAll);
    tarvik::PictureParts parts;
    parts.info = MakeDuplicateBMPInfo(bmpInfo);
    if (parts.info == nullptr) {
        MessageBox(HWindow, "FFT padded: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    BITMAPINFOHEADER& square = parts.info->bmiHeader;
    square.biWidth = place.side;
    square.biHeight = place.side;
    square.biSizeImage = bmp::RowStride(place.side) * DWORD(place.side);
    parts.complex =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(SamplesBytes(parts.info)));
    parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(square.biSizeImage));
    if (parts.complex == 0 || parts.bits == 0) {
        MessageBox(HWindow, "FFT padded: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    if (frame == nullptr) {
        return;
    }
    tarvik::WaitCursor wait(frame->hWaitCursor);
    {
        tarvik::BlockLock from(hBits);
        tarvik::BlockLock to(parts.bits);
        if (!from.ok() || !to.ok()) {
            MessageBox(HWindow, "FFT padded: Unable to lock bitmap", kErrorCaption,
                       MB_ICONEXCLAMATION);
            return;
        }
        tarvik::PadPicture(from.as<BYTE>(), bmp::RowStride(place.width), place,
                           bMirrorPadding ? tarvik::PadFill::Mirror : tarvik::PadFill::Mean,
                           to.as<BYTE>(), bmp::RowStride(place.side));
    }
    // From here the new window owns the three blocks, also when it cannot be made.
    auto* spectrum = static_cast<TComplexWindow*>(
        frame->CreateComplexChild(szName.c_str(), parts.complex, parts.info, parts.bits));
    parts.Release();
    if (spectrum != nullptr) {
        spectrum->MarkPadded(place);
        spectrum->PerformFFT();
    }
}

void TComplexWindow::MarkPadded(const tarvik::PadPlace& place) {
    padPlace = place;
    const std::string& caption = BaseCaption();
    if (place.side == 0 || caption.empty() || caption.back() != ')') {
        return;
    }
    // The caption ends in "(WxH)": the picture's own size goes inside the parenthesis.
    SetCaptionText(caption.substr(0, caption.size() - 1) + " from " + std::to_string(place.width) +
                   "x" + std::to_string(place.height) + ")");
}

bool TComplexWindow::CropToPicture(BITMAPINFO* info, HGLOBAL* bits) {
    if (padPlace.side == 0) {
        return true;
    }
    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biWidth = padPlace.width;
    header.biHeight = padPlace.height;
    header.biSizeImage = bmp::RowStride(padPlace.width) * DWORD(padPlace.height);
    tarvik::OwnedBlock square(*bits);
    *bits = 0;
    tarvik::OwnedBlock cropped(
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(header.biSizeImage)));
    tarvik::BlockLock from(square.get());
    tarvik::BlockLock to(cropped.get());
    if (!from.ok() || !to.ok()) {
        MessageBox(HWindow, "IFFT: Not enough memory for new complex/bitmap picture", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    tarvik::CropPicture(from.as<BYTE>(), bmp::RowStride(padPlace.side), padPlace, to.as<BYTE>(),
                        bmp::RowStride(padPlace.width));
    *bits = cropped.Release();
    return true;
}

void TMainWindow::CMTransformPadded(TMessage&) {
    if (CheckForHelp(CM_TRANSFORMPADDED)) {
        return;
    }
    if (TPictureWindow* picture = ActivePicture()) {
        picture->PerformPaddedFFT();
    }
}
