// TComplexWindow: the MDI child that owns a complex picture (its spectrum). It shows the
// picture's log-amplitude image, previews the area a filter will remove, is the canvas of the
// freehand rubber, and runs the transforms and filters on its picture.
#pragma once

#include <memory>
#include <vector>

#include "owl/scroller.h"
#include "system/core/bmptypes.h"
#include "tarvik/denoise.h"
#include "tarvik/genpwin.h"
#include "tarvik/guards.h"
#include "tarvik/miscfunc.h"
#include "tarvik/padding.h"
#include "tarvik/preview.h"

class TPreviewWindow;
namespace tarvik {
class EnergyByRadius;
}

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
    // For a spectrum of a padded picture (FFT padded, or filtered from one): the picture's size
    // and place in the square; side 0 for every other spectrum.
    tarvik::PadPlace padPlace;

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
    // Records that the spectrum is of a padded picture (place.side 0: it is not) and says so in
    // the caption: "... (512x512 from 300x200)".
    void MarkPadded(const tarvik::PadPlace& place);
    // For a padded spectrum: makes info and *bits (the square's inverse) the picture's own size
    // and pixels, cropped from the square; the square's block is freed. False after a box, with
    // *bits 0. A spectrum that is not padded is left as it is.
    bool CropToPicture(BITMAPINFO* info, HGLOBAL* bits);
    // Recomputes the amplitude image; 0 when cancelled or a lock failed.
    int UpdateBitmap();

    // Filters: the radius dialogs (one radius, or a lower and an upper one), then the filter
    // on a copy of this window's picture in a new window.
    void ExecuteSmallDialog();
    void ExecuteLargeDialog();
    void PrepareToExecuteFilter();
    // Runs on the new window; scratch holds a copy of the source window as the screen showed
    // it, in picture coordinates (what was not on the screen is black).
    void ExecuteFilter(HDC scratch);

    // The freehand rubber: marks painted straight onto the screen while the left button is
    // down; the right button wipes them.
    void DrawFreehand(TMessage& msg);
    // One mark of the rubber's size and shape at picture position (x, y): at zoom 1 on screen,
    // a display context of the window holding the red pen and brush and drawing in picture
    // coordinates, else on the marks surface; with mirror, also at its twin.
    void DrawMark(HDC screen, long x, long y, bool mirror);
    void WMLButtonDown(TMessage& msg);
    void WMMouseMove(TMessage& msg);
    void WMLButtonUp(TMessage& msg);
    void WMRButtonDown(TMessage& msg);
    // The filter's scratch picture of what the window shows (see compwin.cpp); the caller
    // deletes the context and then *bitmap.
    HDC MakeScratchCopy(HBITMAP* bitmap);

    // Marks at zooms other than 1: painted in picture coordinates into hMarksDC (a bitmap of
    // the picture's size, black where unmarked) by the same figures the screen would get at
    // zoom 1, and kept as one byte a sample (top-down) in marks for painting. Empty when none.
    std::vector<BYTE> marks;
    HDC hMarksDC = nullptr;
    HBITMAP hMarksBitmap = nullptr;
    HBITMAP hOldMarksBitmap = nullptr;
    // Wipes the marks (screen and sample mask) and repaints.
    void WipeMarks();
    // After a radius dialog has written new radii: the status line (and the dialog's own
    // readout line, when it has one) shows them as periods and frequencies and the share of
    // the energy in the red area.
    void RadiiChanged(HWND readoutLine);
    std::string RadiiReadout();

    // The live preview (View Live preview) of the filter a radius dialog is setting: a window
    // beside this one showing what OK and IFFT would give, computed by a worker from a copy
    // of the spectrum; every change starts a new computation, which cancels the one before.
    TPreviewWindow* pPreview = nullptr;
    void UpdatePreview();
    // The same while freehand marks are painted: the freehand filter of the marks so far.
    void UpdateFreehandPreview();
    // Stops the worker and closes the preview window.
    void ClosePreview();
    // Waits for the running computation and shows its result now.
    void SettlePreview();
    void WMPreviewReady(TMessage& msg);

    // Filter Find periodic noise: a mark at every peak of periodic noise and at its twin, as
    // the rubber paints them; a box when there is none.
    void FindPeriodicNoise();

    DECLARE_RESPONSE_TABLE(TComplexWindow);

  protected:
    tarvik::ZoomReduce Reduction() const override { return tarvik::ZoomReduce::Maximum; }
    const BYTE* ZoomOverlay() override;
    void ZoomChanged() override;
    // A centred spectrum larger than its window opens with its zero frequency in view.
    void StartScroll() override;
    std::string ReadoutAt(POINT p, BYTE grey) override;

  private:
    // The search of FindPeriodicNoise; 0 after a box or Cancel.
    int SearchPeriodicNoise(tarvik::NoisePeaks* peaks);
    std::vector<BYTE> overlay;  // what ZoomOverlay hands out: the marks and the filter area
    std::unique_ptr<tarvik::PreviewRunner> previewRunner;
    std::shared_ptr<const std::vector<prcomplex>> previewSpectrum;  // the samples, copied once
    std::unique_ptr<tarvik::EnergyByRadius> energyByRadius;  // made by the first radius readout
    bool OpenPreview();
    void ShowPreviewResult(unsigned generation);
    void ForgetRepaintedMarks(const RECT& painted);
    void StartPreview(tarvik::PreviewJob job);
    bool MakeMarksSurface();
    void FreeMarksSurface();
    // Copies the marks of the box (picture coordinates) that dc shows into marks.
    void TakeMarks(HDC dc, long left, long top, long right, long bottom);
    // At a zoom other than 1: the marks of the box into the mask and, zoomed, onto the screen;
    // at zoom 1 (for the live preview) the marks dc shows in the box into the mask.
    void ShowMarks(const tarvik::MarkRect& box, HDC dc);
    void ProbeFilterColor();
    void FinishFilterDialog(int result);
    // Picture coordinates of client position (x, y): the view may be scrolled.
    long PictureX(long x) const { return x + (Scroller != nullptr ? Scroller->XPos : 0); }
    long PictureY(long y) const { return y + (Scroller != nullptr ? Scroller->YPos : 0); }
    // Moves a device context of the client area so that it draws in picture coordinates.
    void UsePictureCoordinates(HDC dc) const;
    bool CopyPictureForFilter(tarvik::PictureParts* parts);
    void FilterGiveUp(const char* text);
    bool RunFilterRows(HDC scratch, HDC screen);
    bool DrawAmplitudeImage(HDC dc, const PAINTSTRUCT& ps);
    void PaintFilterArea(HDC dc);
    short Side() const { return short(bmpInfo->bmiHeader.biWidth); }
};

// The live preview's window: a picture window captioned "Preview: " and the spectrum's name,
// owned by the frame like every child, closed by its spectrum window when the dialog ends.
class TPreviewWindow : public TGenericPicWindow {
  public:
    TPreviewWindow(TWindowsObject* parent, TComplexWindow* source, BITMAPINFO* info, HGLOBAL hBits);
    ~TPreviewWindow() override;
    LPCSTR GetClassName() override { return "Tarvik:PreviewWindow"; }
    // Copies pixel rows of the picture's layout into the picture and repaints.
    void ShowPixels(const std::vector<BYTE>& pixels);
    // Until the first result has come, the window shows kPreviewWaitText on the window colour;
    // afterwards the last result stays until the next one replaces it.
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    // How many results the window has shown.
    unsigned Results() const { return nResults; }
    TComplexWindow* pSource;

  private:
    unsigned nResults = 0;
};

constexpr char kPreviewWaitText[] = "Computing preview..";
