#include "tarvik/compwin.h"

#include <cstring>

#include "tarvik/mainwin.h"
#include "tarvik/spectrum.h"
#include "tarvik/tarvikdb.h"

namespace {

constexpr COLORREF kFilterRed = RGB(255, 0, 0);
constexpr long kCompactAll = -1;

// The commands a spectrum window offers while it is active.
constexpr UINT kCmIFFT = 301;
constexpr UINT kCmFirstGeometricFilter = 400;
constexpr UINT kCmLastGeometricFilter = 405;
constexpr UINT kCmFreehand = 406;
constexpr UINT kCmEditCopy = 24321;
constexpr UINT kCmEditCut = 24320;
constexpr UINT kCmFileSaveAs = 24334;

DWORD SamplesBytes(const BITMAPINFO* info) {
    return DWORD(info->bmiHeader.biWidth) * DWORD(info->bmiHeader.biHeight) * sizeof(prcomplex);
}

// The two scratch rows of the transform, from the program's own small heap.
class ScratchRows {
  public:
    explicit ScratchRows(int n) {
        a_ = LocalAlloc(LMEM_FIXED, UINT(n * sizeof(prcomplex)));
        if (a_ != 0) {
            b_ = LocalAlloc(LMEM_FIXED, UINT(n * sizeof(prcomplex)));
        }
    }
    ~ScratchRows() {
        if (b_ != 0) {
            LocalFree(b_);
        }
        if (a_ != 0) {
            LocalFree(a_);
        }
    }
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;
    bool ok() const { return a_ != 0 && b_ != 0; }
    prcomplex* a() const { return static_cast<prcomplex*>(LocalLock(a_)); }
    prcomplex* b() const { return static_cast<prcomplex*>(LocalLock(b_)); }

  private:
    HLOCAL a_ = 0;
    HLOCAL b_ = 0;
};

TMainWindow* Frame(TWindowsObject* parent) {
    return dynamic_cast<TMainWindow*>(parent);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TComplexWindow, TGenericPicWindow,
                      owl::Respond<&TComplexWindow::WMMDIActivate>(WM_MDIACTIVATE),
                      owl::Respond<&TComplexWindow::WMSetCursor>(WM_SETCURSOR),
                      owl::Respond<&TComplexWindow::WMLButtonDown>(WM_LBUTTONDOWN),
                      owl::Respond<&TComplexWindow::WMLButtonUp>(WM_LBUTTONUP),
                      owl::Respond<&TComplexWindow::WMRButtonDown>(WM_RBUTTONDOWN),
                      owl::Respond<&TComplexWindow::WMMouseMove>(WM_MOUSEMOVE));

TComplexWindow::TComplexWindow(TWindowsObject* parent, const char* name, HGLOBAL complex,
                               BITMAPINFO* info, HGLOBAL bits)
    : TGenericPicWindow(parent, name, info, bits, 0), bCentered(bShiftCenter), hComplex(complex) {
    LOGBRUSH brush{BS_SOLID, kFilterRed, 0};
    hFilterBrush = CreateBrushIndirect(&brush);
    hFilterPen = CreatePen(PS_SOLID, 1, kFilterRed);
    ProbeFilterColor();
}

TComplexWindow::~TComplexWindow() {
    if (hComplex != 0) {
        GlobalFree(hComplex);
    }
    if (hFilterBrush != nullptr) {
        DeleteObject(hFilterBrush);
    }
    if (hFilterPen != nullptr) {
        DeleteObject(hFilterPen);
    }
}

// The freehand filter compares the pixels it reads back from the screen with the colour the
// screen reports for pure red. The window does not exist yet, so the probe uses the screen's
// top-left pixel and puts back what was there.
void TComplexWindow::ProbeFilterColor() {
    HDC dc = GetDC(HWindow);
    const COLORREF before = GetPixel(dc, 0, 0);
    crFilterColor = SetPixel(dc, 0, 0, kFilterRed);
    if (before != CLR_INVALID) {
        SetPixel(dc, 0, 0, before);
    }
    ReleaseDC(HWindow, dc);
}

void TComplexWindow::GetWindowClass(WNDCLASS& wc) {
    TWindow::GetWindowClass(wc);
    wc.hIcon = LoadIcon(GetApplication() ? GetApplication()->hInstance : nullptr, "COMPLEX");
}

void TComplexWindow::Paint(HDC dc, PAINTSTRUCT&) {
    if (hBits == 0) {
        return;
    }
    SelectPalette(dc, FramePalette(), FALSE);
    SetMapMode(dc, MM_TEXT);
    // A window whose amplitude image did not complete closes, but only once this paint is
    // over: the box below runs a message loop, and a close handled inside it would delete
    // this object in the middle of its own paint.
    const bool close = bNeedsUpdate && !UpdateBitmap();
    const bool drawn = DrawAmplitudeImage(dc);
    if (close) {
        PostMessage(HWindow, WM_CLOSE, 0, 0);
    }
    if (drawn) {
        ValidateRect(HWindow, nullptr);
    }
}

// Draws the amplitude image and, while a filter dialog is open, the filter area; false after
// a box when the image cannot be locked.
bool TComplexWindow::DrawAmplitudeImage(HDC dc) {
    if (!LockBMP()) {
        MessageBox(HWindow, "TComplexWindow::Paint LockBitmap failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), hpPixel, bmpInfo,
                      DIB_RGB_COLORS);
    if (bShowFilter) {
        PaintFilterArea(dc);
    }
    UnlockBMP();
    return true;
}

// The red area a filter of the window's kind will remove: discs around the pixel (W/2, W/2)
// combined with the square of the picture.
void TComplexWindow::PaintFilterArea(HDC dc) {
    const int w = Side();
    const int c = w / 2;
    auto disc = [&](int r) {
        return CreateEllipticRgn(c - r, c - r, w - c + r + 1, w - c + r + 1);
    };
    const bool twoRadii = nFilterType == 402 || nFilterType == 403;
    const bool known = nFilterType >= 400 && nFilterType <= 405;
    if (!known) {
        return;  // the freehand kind (or none) has no filter region
    }
    HRGN square = CreateRectRgn(0, 0, w, w);
    HRGN disc1 = disc(nRadius1);
    HRGN disc2 = twoRadii ? disc(nRadius2) : nullptr;
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    switch (nFilterType) {
        case 400:
        case 404:
            CombineRgn(area, square, disc1, RGN_XOR);
            break;
        case 401:
        case 405:
            CombineRgn(area, disc1, nullptr, RGN_COPY);
            break;
        case 402:
            CombineRgn(area, disc2, disc1, RGN_XOR);
            CombineRgn(area, square, area, RGN_XOR);
            break;
        default:  // 403
            CombineRgn(area, disc2, disc1, RGN_XOR);
            break;
    }
    CombineRgn(area, area, square, RGN_AND);
    FillRgn(dc, area, hFilterBrush);
    for (HRGN r : {square, disc1, disc2, area}) {
        if (r != nullptr) {
            DeleteObject(r);
        }
    }
}

void TComplexWindow::WMSetCursor(TMessage& msg) {
    if (msg.LP.Lo == HTCLIENT) {
        TMainWindow* frame = Frame(Parent);
        SetCursor(frame != nullptr ? frame->hRubberCursor : nullptr);
        msg.Result = TRUE;
        return;
    }
    DefWndProc(msg);
}

void TComplexWindow::WMMDIActivate(TMessage& msg) {
    TWindow::WMMDIActivate(msg);
    SetMenuItems(msg.WParam != 0 ? MF_ENABLED : MF_GRAYED);
}

void TComplexWindow::SetMenuItems(UINT flag) {
    HMENU menu = FrameMenu();
    if (bCentered) {
        for (UINT id = kCmFirstGeometricFilter; id <= kCmLastGeometricFilter; ++id) {
            EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
        }
    }
    for (UINT id : {kCmFreehand, kCmIFFT, kCmEditCopy, kCmEditCut, kCmFileSaveAs}) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
    }
}

int TComplexWindow::LockComplex() {
    prComplex = static_cast<prcomplex*>(GlobalLock(hComplex));
    return prComplex != nullptr;
}

void TComplexWindow::UnlockComplex() {
    GlobalUnlock(hComplex);
}

void TComplexWindow::CopyComplex(HGLOBAL hSrc, HGLOBAL hDst) {
    CopyBlock(hSrc, hDst, SamplesBytes(bmpInfo), "TComplexWindow::CopyComplex lock failed");
}

void TComplexWindow::PerformFFT() {
    if (ConvertBMPToComplex(hBits, hComplex) && FFT(hComplex)) {
        bNeedsUpdate = 1;
        InvalidateRect(HWindow, nullptr, FALSE);
        return;
    }
    CloseWindow();  // the window and its blocks go; nothing may touch this object afterwards
}

int TComplexWindow::ConvertBMPToComplex(HGLOBAL hBitsIn, HGLOBAL hComplexOut) {
    auto* pixels = static_cast<const BYTE*>(GlobalLock(hBitsIn));
    auto* samples = static_cast<prcomplex*>(GlobalLock(hComplexOut));
    auto unlockBlocks = [&] {
        if (pixels != nullptr) {
            GlobalUnlock(hBitsIn);
        }
        if (samples != nullptr) {
            GlobalUnlock(hComplexOut);
        }
    };
    if (pixels == nullptr || samples == nullptr) {
        unlockBlocks();
        MessageBox(GetActiveWindow(), "ConvertBMPToComplex locks failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    TProgressDialog* dialog = TProgressDialog::Make(this, "Converting bitmap to complex");
    if (dialog == nullptr) {
        unlockBlocks();
        return 0;
    }
    tarvik::DialogProgress progress(dialog);
    progress.SetText("Creating complex picture..");
    auto* table = static_cast<const prcomplex*>(GlobalLock(hByteToComplexTable));
    if (table == nullptr) {
        MessageBox(GetActiveWindow(), "ConvertBMPToComplex prByteToComplex==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        unlockBlocks();
        DestroyWindow(dialog->HWindow);
        return 0;
    }
    const bool done = tarvik::ConvertBMPToComplexRows(pixels, DWORD(PixelStride(w)), table, samples,
                                                      w, h, bCentered != 0, progress);
    GlobalUnlock(hByteToComplexTable);
    unlockBlocks();
    DestroyWindow(dialog->HWindow);
    return done;
}

int TComplexWindow::FFT(HGLOBAL hBlock) {
    auto* samples = static_cast<prcomplex*>(GlobalLock(hBlock));
    if (samples == nullptr) {
        MessageBox(HWindow, "TComplexWindow::TComplexWindow lock failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    pProgress = TProgressDialog::Make(this, "FFT/IFFT progress");
    if (pProgress == nullptr) {
        GlobalUnlock(hBlock);
        return 0;
    }
    bool done = false;
    {
        ScratchRows scratch(w);
        if (!scratch.ok()) {
            MessageBox(HWindow, "FFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        } else {
            tarvik::DialogProgress progress(pProgress);
            progress.SetText("Transforming rows..");
            const tarvik::TransformResult result =
                tarvik::Transform2D(samples, w, h, scratch.a(), scratch.b(), progress);
            if (result == tarvik::TransformResult::KernelFailed) {
                MessageBox(HWindow, "FFT: Transform failed. Out of memory", kErrorCaption,
                           MB_ICONEXCLAMATION);
            }
            done = result == tarvik::TransformResult::Done;
        }
    }
    GlobalUnlock(hBlock);
    DestroyWindow(pProgress->HWindow);
    return done;
}

void TComplexWindow::PerformIFFT() {
    GlobalCompact(DWORD(kCompactAll));
    HGLOBAL work = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SamplesBytes(bmpInfo) + 7);
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bmpInfo->bmiHeader.biSizeImage + 7);
    if (work == 0 || bits == 0) {
        MessageBox(HWindow, "IFFT: Not enough memory for new complex/bitmap picture", kErrorCaption,
                   MB_ICONEXCLAMATION);
        for (HGLOBAL h : {work, bits}) {
            if (h != 0) {
                GlobalFree(h);
            }
        }
        return;
    }
    CopyComplex(hComplex, work);
    const bool done = MakeComplexConjugate(work) && FFT(work) && ConvertComplexToBMP(work, bits);
    GlobalFree(work);
    BITMAPINFO* info = done ? MakeDuplicateBMPInfo(bmpInfo) : nullptr;
    TMainWindow* frame = Frame(Parent);
    if (info != nullptr && frame != nullptr) {
        frame->CreateChild(szName.c_str(), info, bits);
        return;
    }
    delete info;
    GlobalFree(bits);
}

int TComplexWindow::MakeComplexConjugate(HGLOBAL hBlock) {
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    pProgress = TProgressDialog::Make(this, "Preparing for IFFT");
    if (pProgress == nullptr) {
        return 0;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Calculating complex conjugate..");
    bool done = false;
    if (auto* samples = static_cast<prcomplex*>(GlobalLock(hBlock))) {
        done = tarvik::ConjugateRows(samples, w, h, progress);
        GlobalUnlock(hBlock);
    } else {
        MessageBox(GetActiveWindow(), "GetComplex GlobalLock failed", kErrorCaption, MB_OK);
    }
    DestroyWindow(pProgress->HWindow);
    return done;
}

int TComplexWindow::ConvertComplexToBMP(HGLOBAL hBlock, HGLOBAL hBitsOut) {
    pProgress = TProgressDialog::Make(this, "Finishing IFFT");
    if (pProgress == nullptr) {
        return 0;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Converting complex picture to bitmap picture..");
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    auto* samples = static_cast<const prcomplex*>(GlobalLock(hBlock));
    auto* pixels = static_cast<BYTE*>(GlobalLock(hBitsOut));
    bool done = false;
    if (samples != nullptr && pixels != nullptr) {
        done = tarvik::ConvertComplexToBMPRows(samples, pixels, DWORD(PixelStride(w)), w, h,
                                               bCentered != 0, progress);
    } else {
        MessageBox(GetActiveWindow(),
                   samples == nullptr
                       ? "GetComplex GlobalLock failed"
                       : "TGenericPicWindow::SetBMPPixel called when bitmap was not locked",
                   kErrorCaption, samples == nullptr ? MB_OK : MB_ICONEXCLAMATION);
    }
    if (samples != nullptr) {
        GlobalUnlock(hBlock);
    }
    if (pixels != nullptr) {
        GlobalUnlock(hBitsOut);
    }
    DestroyWindow(pProgress->HWindow);
    return done;
}

int TComplexWindow::UpdateBitmap() {
    if (!LockBMP()) {
        MessageBox(HWindow, "TComplexWindow::UpdateBitmap LockBitmap failed", kErrorCaption, MB_OK);
        return 0;
    }
    if (!LockComplex()) {
        MessageBox(HWindow, "TComplexWindow::UpdateBitmap LockComplex failed", kErrorCaption,
                   MB_OK);
        UnlockBMP();
        return 0;
    }
    pProgress = TProgressDialog::Make(this, "Updating amplitude representation");
    if (pProgress == nullptr) {
        UnlockComplex();
        UnlockBMP();
        return 0;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::DialogProgress progress(pProgress);
    bool done = true;
    if (bRescale) {
        progress.SetText("Rescaling amplitude grayscales..");
        done =
            tarvik::FindAmplitudeRange(prComplex, w, h, &fMinAmplitude, &fMaxAmplitude, progress);
    }
    if (done) {
        progress.SetText("Plotting new grayscales..");
        done = tarvik::PlotAmplitudeRows(prComplex, hpPixel, DWORD(PixelStride(w)), w, h,
                                         fMinAmplitude, fMaxAmplitude, bRescale != 0, progress);
    }
    UnlockComplex();
    bNeedsUpdate = 0;
    DestroyWindow(pProgress->HWindow);
    UnlockBMP();
    return done;
}

// ---- Filters ----------------------------------------------------------------------------------

namespace {

void FilterFailure(HWND owner, const char* text) {
    MessageBox(owner, text, kErrorCaption, MB_ICONEXCLAMATION);
}

}  // namespace

// The scratch picture: the window's picture area as the screen shows it now, filter area and
// freehand marks included. The copy is taken in picture coordinates, so a scrolled view copies
// the samples it shows; whatever of the picture is not on the screen (scrolled away, covered,
// outside the client area) is read as unmarked (black).
HDC TComplexWindow::MakeScratchCopy(HBITMAP* bitmap) {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    HDC screen = GetDC(HWindow);
    UsePictureCoordinates(screen);
    HDC scratch = CreateCompatibleDC(screen);
    *bitmap = CreateCompatibleBitmap(screen, w, h);
    if (scratch == nullptr || *bitmap == nullptr) {
        if (scratch != nullptr) {
            DeleteDC(scratch);
        }
        ReleaseDC(HWindow, screen);
        return nullptr;
    }
    SelectObject(scratch, *bitmap);
    BitBlt(scratch, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (GetPixel(screen, x, y) == CLR_INVALID) {
                SetPixel(scratch, x, y, RGB(0, 0, 0));
            }
        }
    }
    ReleaseDC(HWindow, screen);
    return scratch;
}

void TComplexWindow::PrepareToExecuteFilter() {
    GlobalCompact(DWORD(kCompactAll));
    auto giveUp = [&](const char* text) {
        FilterFailure(HWindow, text);
        bShowFilter = 0;
        InvalidateRect(HWindow, nullptr, FALSE);
    };
    HGLOBAL complex = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SamplesBytes(bmpInfo) + 7);
    if (complex == 0) {
        giveUp("Filter: Not enough memory to allocate new complex picture");
        return;
    }
    CopyComplex(hComplex, complex);
    BITMAPINFO* info = MakeDuplicateBMPInfo(bmpInfo);
    if (info == nullptr) {
        GlobalFree(complex);
        giveUp("Filter: Not enough memory to allocate new bitmap header");
        return;
    }
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, info->bmiHeader.biSizeImage + 7);
    if (bits == 0) {
        GlobalFree(complex);
        delete info;
        giveUp("Filter: Not enough memory to allocate new bitmap picture");
        return;
    }
    CopyBMP(hBits, bits);
    bShowFilter = 1;
    UpdateWindow(HWindow);
    HBITMAP scratchBitmap = nullptr;
    HDC scratch = MakeScratchCopy(&scratchBitmap);
    if (scratch == nullptr) {
        GlobalFree(complex);
        GlobalFree(bits);
        delete info;
        giveUp("Filter: Not enough memory to allocate scratchpicture");
        return;
    }
    bShowFilter = 0;
    InvalidateRect(HWindow, nullptr, FALSE);
    // From here the new window owns the three blocks; if it cannot be made, the application
    // has said so and its object (and with it the blocks) is gone.
    TMainWindow* frame = Frame(Parent);
    auto* filtered = frame != nullptr ? static_cast<TComplexWindow*>(frame->CreateComplexChild(
                                            szName.c_str(), complex, info, bits))
                                      : nullptr;
    if (filtered != nullptr) {
        filtered->nRadius1 = nRadius1;
        filtered->nRadius2 = nRadius2;
        filtered->nFilterType = nFilterType;
        filtered->fMaxAmplitude = fMaxAmplitude;
        filtered->fMinAmplitude = fMinAmplitude;
        filtered->bNeedsUpdate = 0;
        UpdateWindow(filtered->HWindow);
        filtered->ExecuteFilter(scratch);
    } else if (frame == nullptr) {
        GlobalFree(complex);
        GlobalFree(bits);
        delete info;
    }
    DeleteDC(scratch);
    DeleteObject(scratchBitmap);
}

void TComplexWindow::ExecuteFilter(HDC scratch) {
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    HDC screen = GetDC(HWindow);
    UsePictureCoordinates(screen);
    pProgress = TProgressDialog::Make(this, "Filter progress");
    if (pProgress == nullptr) {
        ReleaseDC(HWindow, screen);
        PostMessage(HWindow, WM_CLOSE, 0, 0);
        return;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Filtering..");
    bool done = false;
    if (LockComplex()) {
        if (LockBMP()) {
            tarvik::FilterCallbacks callbacks;
            callbacks.isMarked = [&](int x, int y) {
                return GetPixel(scratch, x, y) == crFilterColor;
            };
            callbacks.removed = [&](int x, int y) { SetPixel(screen, x, y, RGB(0, 0, 0)); };
            done = tarvik::FilterRows(nFilterType, nRadius1, nRadius2, prComplex, hpPixel,
                                      DWORD(PixelStride(w)), w, h, callbacks, progress);
            UnlockBMP();
        } else {
            MessageBox(GetActiveWindow(),
                       "TGenericPicWindow::SetBMPPixel called when bitmap was not locked",
                       kErrorCaption, MB_ICONEXCLAMATION);
        }
        UnlockComplex();
    } else {
        MessageBox(GetActiveWindow(), "SetComplex GlobalLock failed", kErrorCaption, MB_OK);
    }
    ReleaseDC(HWindow, screen);
    DestroyWindow(pProgress->HWindow);
    if (!done) {
        PostMessage(HWindow, WM_CLOSE, 0, 0);
        return;
    }
    bShowFilter = 0;
    const bool butterworth = nFilterType == 404 || nFilterType == 405;
    bNeedsUpdate = butterworth;
    bRescale = butterworth;
    InvalidateRect(HWindow, nullptr, FALSE);
}
