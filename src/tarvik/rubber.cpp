// The freehand rubber of a spectrum window: red marks painted straight onto the screen while
// the left button is held; only the freehand filter reads them, from the screen.
#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"

void TComplexWindow::UsePictureCoordinates(HDC dc) const {
    SetViewportOrg(dc, int(-PictureX(0)), int(-PictureY(0)));
}

void TComplexWindow::DrawFreehand(TMessage& msg) {
    // Positions left of or above the client area arrive as large unsigned words while the
    // mouse is captured, so they fall outside the picture too.
    const long x = PictureX(msg.LP.Lo);
    const long y = PictureY(msg.LP.Hi);
    if (x > bmpInfo->bmiHeader.biWidth - 1 || y > bmpInfo->bmiHeader.biHeight - 1) {
        return;
    }
    DrawMark(hFreehandDC, x, y, bMirrorMarks != 0);
}

void TComplexWindow::DrawMark(HDC dc, long x, long y, bool mirror) {
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    const tarvik::MarkRect box =
        tarvik::MarkBox(x, y, frame != nullptr ? frame->GetRubberSize() : 1);
    if (bCircleRubber) {
        Ellipse(dc, int(box.left), int(box.top), int(box.right), int(box.bottom));
    } else {
        Rectangle(dc, int(box.left), int(box.top), int(box.right), int(box.bottom));
    }
    if (!mirror) {
        return;
    }
    // The twin of every red pixel of the mark's box, read back as the freehand filter will read
    // it, so the marked samples are exactly point-symmetric.
    tarvik::MirrorMarkPixels(
        int(box.left), int(box.top), int(box.right), int(box.bottom), Side(),
        int(bmpInfo->bmiHeader.biHeight),
        [&](int px, int py) { return GetPixel(dc, px, py) == crFilterColor; },
        [&](int tx, int ty) { SetPixel(dc, tx, ty, RGB(255, 0, 0)); });
}

void TComplexWindow::WMLButtonDown(TMessage& msg) {
    if (bDrawing) {
        return;
    }
    bDrawing = 1;
    SetCapture(HWindow);
    hFreehandDC = GetDC(HWindow);
    UsePictureCoordinates(hFreehandDC);
    SelectObject(hFreehandDC, hFilterPen);
    SelectObject(hFreehandDC, hFilterBrush);
    DrawFreehand(msg);
}

void TComplexWindow::WMMouseMove(TMessage& msg) {
    if (bDrawing) {
        DrawFreehand(msg);
    }
}

void TComplexWindow::WMLButtonUp(TMessage&) {
    if (bDrawing) {
        bDrawing = 0;
        ReleaseCapture();
        ReleaseDC(HWindow, hFreehandDC);
        hFreehandDC = nullptr;
    }
}

void TComplexWindow::WMRButtonDown(TMessage&) {
    InvalidateRect(HWindow, nullptr, TRUE);
}
