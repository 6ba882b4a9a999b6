// The freehand rubber of a spectrum window: red marks painted straight onto the screen while
// the left button is held; only the freehand filter reads them, from the screen.
#include <algorithm>
#include <new>

#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/focus.h"
#include "system/window/paint.h"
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
    DrawMark(hFreehandDC, x, y, bMirrorMarks != 0);
    UpdateFreehandPreview();
}

void TComplexWindow::DrawMark(HDC screen, long x, long y, bool mirror) {
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    const tarvik::MarkRect box =
        tarvik::MarkBox(x, y, frame != nullptr ? frame->GetRubberSize() : 1);
    // At zoom 1 the mark goes onto the screen; at any other zoom onto the marks surface, in
    // picture coordinates, and from there to the screen at the zoomed size.
    HDC dc = nZoom == 0 ? screen : hMarksDC;
    if (dc == nullptr) {
        return;
    }
    if (bCircleRubber) {
        Ellipse(dc, int(box.left), int(box.top), int(box.right), int(box.bottom));
    } else {
        Rectangle(dc, int(box.left), int(box.top), int(box.right), int(box.bottom));
    }
    ShowMarks(box, dc);
    if (!mirror) {
        return;
    }
    // The twin of every red pixel of the mark's box, read back as the freehand filter will read
    // it, so the marked samples are exactly point-symmetric.
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    tarvik::MarkRect twins{w, h, 0, 0};
    tarvik::MirrorMarkPixels(
        int(box.left), int(box.top), int(box.right), int(box.bottom), w, h,
        [&](int px, int py) { return GetPixel(dc, px, py) == crFilterColor; },
        [&](int tx, int ty) {
            SetPixel(dc, tx, ty, RGB(255, 0, 0));
            twins = tarvik::MarkRect{std::min<long>(twins.left, tx), std::min<long>(twins.top, ty),
                                     std::max<long>(twins.right, tx + 1),
                                     std::max<long>(twins.bottom, ty + 1)};
        });
    if (twins.left < twins.right) {
        ShowMarks(twins, dc);
    }
}

// At a zoom other than 1, what the marks surface now holds in the box goes into the mask and,
// zoomed, to the screen. At zoom 1, for the live preview, the mask follows what the screen dc
// shows in the box.
void TComplexWindow::ShowMarks(const tarvik::MarkRect& box, HDC dc) {
    if (nZoom == 0) {
        if (bLivePreview) {
            TakeMarks(dc, box.left, box.top, box.right, box.bottom);
        }
        return;
    }
    TakeMarks(hMarksDC, box.left, box.top, box.right, box.bottom);
    RECT zoomed{int(tarvik::ZoomedStart(box.left, nZoom) - Scroller->XPos),
                int(tarvik::ZoomedStart(box.top, nZoom) - Scroller->YPos),
                int(tarvik::ZoomedStart(box.right, nZoom) - Scroller->XPos + 1),
                int(tarvik::ZoomedStart(box.bottom, nZoom) - Scroller->YPos + 1)};
    InvalidateRect(HWindow, &zoomed, FALSE);
    UpdateWindow(HWindow);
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

void TComplexWindow::TakeMarks(HDC dc, long left, long top, long right, long bottom) {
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
            if (GetPixel(dc, int(x), int(y)) == crFilterColor) {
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
    if (nZoom != 0 && !MakeMarksSurface()) {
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
