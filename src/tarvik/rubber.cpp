// The freehand rubber of a spectrum window: red marks painted straight onto the screen while
// the left button is held; only the freehand filter reads them, from the screen.
#include <algorithm>
#include <new>

#include "tarvik/compwin.h"
#include "tarvik/mainwin.h"

void TComplexWindow::UsePictureCoordinates(HDC dc) const {
    SetViewportOrg(dc, int(-PictureX(0)), int(-PictureY(0)));
}

void TComplexWindow::DrawFreehand(TMessage& msg) {
    // Positions left of or above the client area arrive as large unsigned words while the
    // mouse is captured, so they fall outside the picture too.
    const POINT sample = ClientToPicture(POINT{int(msg.LP.Lo), int(msg.LP.Hi)});
    const long x = nZoom == 0 ? PictureX(msg.LP.Lo) : sample.x;
    const long y = nZoom == 0 ? PictureY(msg.LP.Hi) : sample.y;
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
    // At zoom 1 the mark goes onto the screen; at any other zoom onto the marks surface, in
    // picture coordinates, and from there to the screen at the zoomed size.
    HDC dc = nZoom == 0 ? hFreehandDC : hMarksDC;
    if (dc == nullptr) {
        return;
    }
    if (bCircleRubber) {
        Ellipse(dc, int(left), int(top), int(right), int(bottom));
    } else {
        Rectangle(dc, int(left), int(top), int(right), int(bottom));
    }
    if (nZoom == 0 && hMarksDC != nullptr && bLivePreview) {
        if (bCircleRubber) {
            Ellipse(hMarksDC, int(left), int(top), int(right), int(bottom));
        } else {
            Rectangle(hMarksDC, int(left), int(top), int(right), int(bottom));
        }
        TakeMarks(left, top, right, bottom);
    }
    UpdateFreehandPreview();
    if (nZoom != 0) {
        TakeMarks(left, top, right, bottom);
        RECT box{int(tarvik::ZoomedStart(left, nZoom) - Scroller->XPos),
                 int(tarvik::ZoomedStart(top, nZoom) - Scroller->YPos),
                 int(tarvik::ZoomedStart(right, nZoom) - Scroller->XPos + 1),
                 int(tarvik::ZoomedStart(bottom, nZoom) - Scroller->YPos + 1)};
        InvalidateRect(HWindow, &box, FALSE);
        UpdateWindow(HWindow);
    }
}

bool TComplexWindow::MakeMarksSurface() {
    if (hMarksDC != nullptr) {
        return true;
    }
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    HDC screen = GetDC(HWindow);
    hMarksDC = CreateCompatibleDC(screen);
    hMarksBitmap = hMarksDC != nullptr ? CreateCompatibleBitmap(screen, w, h) : nullptr;
    ReleaseDC(HWindow, screen);
    if (hMarksBitmap == nullptr) {
        FreeMarksSurface();
        MessageBox(HWindow, "Freehand: Not enough memory to keep the marks", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    hOldMarksBitmap = static_cast<HBITMAP>(SelectObject(hMarksDC, hMarksBitmap));
    PatBlt(hMarksDC, 0, 0, w, h, BLACKNESS);
    SelectObject(hMarksDC, hFilterPen);
    SelectObject(hMarksDC, hFilterBrush);
    return true;
}

void TComplexWindow::FreeMarksSurface() {
    if (hMarksDC != nullptr) {
        if (hOldMarksBitmap != nullptr) {
            SelectObject(hMarksDC, hOldMarksBitmap);
        }
        DeleteDC(hMarksDC);
        hMarksDC = nullptr;
    }
    if (hMarksBitmap != nullptr) {
        DeleteObject(hMarksBitmap);
        hMarksBitmap = nullptr;
    }
    hOldMarksBitmap = nullptr;
    marks.clear();
}

void TComplexWindow::TakeMarks(long left, long top, long right, long bottom) {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    if (marks.empty()) {
        try {
            marks.assign(std::size_t(w) * std::size_t(h), 0);
        } catch (const std::bad_alloc&) {
            return;  // the marks surface still holds them for the filter
        }
    }
    for (long y = std::max(0L, top); y < std::min<long>(bottom, h); ++y) {
        for (long x = std::max(0L, left); x < std::min<long>(right, w); ++x) {
            if (GetPixel(hMarksDC, int(x), int(y)) == crFilterColor) {
                marks[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
            }
        }
    }
}

void TComplexWindow::WipeMarks() {
    ZoomChanged();
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TComplexWindow::WMLButtonDown(TMessage& msg) {
    if (bDrawing) {
        return;
    }
    // At zoom 1 the marks surface only follows the screen for the live preview.
    if ((nZoom != 0 || bLivePreview) && !MakeMarksSurface() && nZoom != 0) {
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
    ShowReadout(POINT{short(msg.LP.Lo), short(msg.LP.Hi)});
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
    WipeMarks();
}
