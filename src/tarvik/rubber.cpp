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
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    const int s = frame != nullptr ? frame->GetRubberSize() : 1;
    long left = x, top = y, right = x + 1, bottom = y + 1;
    if (s > 1) {
        const int h = s / 2;
        left = x - h < 0 ? 0 : x - h;
        top = y - h < 0 ? 0 : y - h;
        right = x + h;
        bottom = y + h;
    }
    if (bCircleRubber) {
        Ellipse(hFreehandDC, int(left), int(top), int(right), int(bottom));
    } else {
        Rectangle(hFreehandDC, int(left), int(top), int(right), int(bottom));
    }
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
