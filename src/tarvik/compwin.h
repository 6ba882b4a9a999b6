// TComplexWindow: the MDI child that owns a complex picture (its spectrum). It shows the
// picture's log-amplitude image, previews the area a filter will remove, is the canvas of the
// freehand rubber, and runs the transforms and filters on its picture.
#pragma once

#include "tarvik/genpwin.h"
#include "tarvik/miscfunc.h"

class TComplexWindow : public TGenericPicWindow {
  public:
    // parent: the main frame. Takes over the complex block hComplex (width x height samples),
    // info and the pixel block hBits (the amplitude image), and frees them in its destructor.
    TComplexWindow(TWindowsObject* parent, const char* name, HGLOBAL hComplex, BITMAPINFO* info,
                   HGLOBAL hBits);
    ~TComplexWindow() override;

    short nRadius1 = 0;
    short nRadius2 = 0;
    short nFilterType = 0;
    short bCentered;
    short bShowFilter = 0;
    short bNeedsUpdate = 0;
    short bRescale = 1;
    float fMaxAmplitude = 0.0f;
    float fMinAmplitude = 0.0f;
    HGLOBAL hComplex;
    prcomplex* prComplex = nullptr;
    short bDrawing = 0;
    HDC hFreehandDC = nullptr;
    HBRUSH hFilterBrush = nullptr;
    HPEN hFilterPen = nullptr;
    COLORREF crFilterColor = 0;
    prcomplex prZero{0.0f, 0.0f};

    LPCSTR GetClassName() override { return "Tarvik:ComplexWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void WMSetCursor(TMessage& msg);
    void WMMDIActivate(TMessage& msg);
    void SetMenuItems(UINT flag);

    int LockComplex();
    void UnlockComplex();
    void CopyComplex(HGLOBAL hSrc, HGLOBAL hDst);

    // The forward path on a newly made window: convert its pixel copy, transform, show.
    void PerformFFT();
    int ConvertBMPToComplex(HGLOBAL hBitsIn, HGLOBAL hComplexOut);
    // The two-dimensional transform of the block hBlock (this window's size) in place.
    int FFT(HGLOBAL hBlock);
    // The inverse path: a new picture window from this spectrum.
    void PerformIFFT();
    int MakeComplexConjugate(HGLOBAL hBlock);
    int ConvertComplexToBMP(HGLOBAL hBlock, HGLOBAL hBitsOut);
    // Recomputes the amplitude image; 0 when cancelled or a lock failed.
    int UpdateBitmap();

    DECLARE_RESPONSE_TABLE(TComplexWindow);

  private:
    void ProbeFilterColor();
    void PaintFilterArea(HDC dc);
    short Side() const { return short(bmpInfo->bmiHeader.biWidth); }
};
