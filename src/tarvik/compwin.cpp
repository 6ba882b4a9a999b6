#include "tarvik/compwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "owl/applicat.h"
#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/usermsg.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"
#include "tarvik/guards.h"
#include "tarvik/inverse.h"
#include "tarvik/mainwin.h"
#include "tarvik/markrows.h"
#include "tarvik/readout.h"
#include "tarvik/resources.h"
#include "tarvik/spectrum.h"
#include "tarvik/tarvikdb.h"

namespace {

// The message a preview worker posts to its spectrum window when a preview is ready; wParam is
// its generation.
constexpr UINT PM_PREVIEWREADY = WM_USER + 720;

constexpr COLORREF kFilterRed = RGB(255, 0, 0);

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
                      owl::Respond<&TComplexWindow::WMMouseMove>(WM_MOUSEMOVE),
                      owl::Respond<&TComplexWindow::WMPreviewReady>(PM_PREVIEWREADY));

TComplexWindow::TComplexWindow(TWindowsObject* parent, const char* name, HGLOBAL complex,
                               BITMAPINFO* info, HGLOBAL bits)
    : TGenericPicWindow(parent, name, info, bits, 0), bCentered(bShiftCenter), hComplex(complex) {
    LOGBRUSH brush{BS_SOLID, kFilterRed, 0};
    hFilterBrush = CreateBrushIndirect(&brush);
    hFilterPen = CreatePen(PS_SOLID, 1, kFilterRed);
    ProbeFilterColor();
}

TComplexWindow::~TComplexWindow() {
    ClosePreview();
    FreeMarksSurface();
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

void TComplexWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (hBits == 0) {
        return;
    }
    SelectPalette(dc, FramePalette(), FALSE);
    SetMapMode(dc, MM_TEXT);
    // A window whose amplitude image did not complete closes, but only once this paint is
    // over: the box below runs a message loop, and a close handled inside it would delete
    // this object in the middle of its own paint.
    const bool close = bNeedsUpdate && !UpdateBitmap();
    const bool drawn = DrawAmplitudeImage(dc, ps);
    if (nZoom == 0 && !marks.empty()) {
        ForgetRepaintedMarks(ps.rcPaint);
    }
    if (close) {
        PostMessage(HWindow, WM_CLOSE, 0, 0);
    }
    if (drawn) {
        ValidateRect(HWindow, nullptr);
    }
}

// Draws the amplitude image and, while a filter dialog is open, the filter area; false after
// a box when the image cannot be locked.
bool TComplexWindow::DrawAmplitudeImage(HDC dc, const PAINTSTRUCT& ps) {
    if (!LockBMP()) {
        MessageBox(HWindow, "TComplexWindow::Paint LockBitmap failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    if (nZoom != 0) {
        PaintZoomed(dc, ps);  // the filter area and the marks come with it
        UnlockBMP();
        return true;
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
    const bool twoRadii = nFilterType == tarvik::kBandpass || nFilterType == tarvik::kBandstop;
    const bool known = nFilterType >= tarvik::kLowpass && nFilterType <= tarvik::kButterworthHigh;
    if (!known) {
        return;  // the freehand kind (or none) has no filter region
    }
    HRGN square = CreateRectRgn(0, 0, w, w);
    HRGN disc1 = disc(nRadius1);
    HRGN disc2 = twoRadii ? disc(nRadius2) : nullptr;
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    switch (nFilterType) {
        case tarvik::kLowpass:
        case tarvik::kButterworthLow:
            CombineRgn(area, square, disc1, RGN_XOR);
            break;
        case tarvik::kHighpass:
        case tarvik::kButterworthHigh:
            CombineRgn(area, disc1, nullptr, RGN_COPY);
            break;
        case tarvik::kBandpass:
            CombineRgn(area, disc2, disc1, RGN_XOR);
            CombineRgn(area, square, area, RGN_XOR);
            break;
        default:  // tarvik::kBandstop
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

// At zooms other than 1 the filter area is the set of samples the filter touches, by the
// filter's own distance rule (kind 404 shaded as 400, 405 as 401), and the marks are the
// sample mask: both in picture coordinates, drawn at the zoomed size.
const BYTE* TComplexWindow::ZoomOverlay() {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    const bool area =
        bShowFilter && nFilterType >= tarvik::kLowpass && nFilterType <= tarvik::kButterworthHigh;
    if (!area && marks.empty()) {
        return nullptr;
    }
    if (!area) {
        return marks.data();
    }
    try {
        overlay.assign(std::size_t(w) * std::size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return marks.empty() ? nullptr : marks.data();
    }
    int kind = nFilterType;
    if (kind == tarvik::kButterworthLow) {
        kind = tarvik::kLowpass;
    } else if (kind == tarvik::kButterworthHigh) {
        kind = tarvik::kHighpass;
    }
    for (int y = 0; y < h; ++y) {
        BYTE* row = overlay.data() + std::size_t(y) * std::size_t(w);
        const BYTE* marked = marks.empty() ? nullptr : marks.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            row[x] = BYTE(tarvik::IdealRemoves(kind, tarvik::CentreDistance(x, y, w, h), nRadius1,
                                               nRadius2) ||
                          (marked != nullptr && marked[x] != 0));
        }
    }
    return overlay.data();
}

std::string TComplexWindow::ReadoutAt(POINT p, BYTE grey) {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    tarvik::BlockLock samples(hComplex);
    if (!samples.ok()) {
        return "";
    }
    const prcomplex z = samples.as<const prcomplex>()[tarvik::SampleIndex(p.x, p.y, w, h)];
    return tarvik::SpectrumReadout(tarvik::FrequencyAt(p.x, p.y, w, h, bCentered != 0), grey, z);
}

std::string TComplexWindow::RadiiReadout() {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    std::string text = tarvik::RadiusReadout(nRadius1, w);
    if (nRadius2 >= 0) {
        text += "; " + tarvik::RadiusReadout(nRadius2, w);
    }
    // The samples do not change, so their energy is summed by radius once.
    if (!energyByRadius) {
        tarvik::BlockLock samples(hComplex);
        if (samples.ok()) {
            try {
                energyByRadius = std::make_unique<tarvik::EnergyByRadius>(
                    samples.as<const prcomplex>(), w, h, bCentered != 0);
            } catch (const std::bad_alloc&) {
                // The share is left out; the radii are still shown.
            }
        }
    }
    if (energyByRadius) {
        char share[64];
        std::snprintf(share, sizeof share, "; energy in red %.2f%%",
                      100.0 * energyByRadius->Share(nFilterType, nRadius1, nRadius2));
        text += share;
    }
    return text;
}

void TComplexWindow::RadiiChanged(HWND readoutLine) {
    UpdatePreview();
    if (!bStatusBar) {
        return;
    }
    const std::string text = RadiiReadout();
    if (readoutLine != nullptr) {
        SetWindowText(readoutLine, text.c_str());
    }
    if (TMainWindow* frame = Frame(Parent)) {
        frame->SetStatusText(text);
    }
}

void TComplexWindow::ZoomChanged() {
    ClosePreview();  // a freehand preview goes with the marks
    // Marks do not survive a change of zoom, as they do not survive a repaint at zoom 1.
    marks.clear();
    if (hMarksDC != nullptr) {
        PatBlt(hMarksDC, 0, 0, Side(), int(bmpInfo->bmiHeader.biHeight), BLACKNESS);
    }
}

void TComplexWindow::StartScroll() {
    RECT client{};
    GetClientRect(HWindow, &client);
    if (!bCentered) {
        Scroller->ScrollTo(0, 0);
        return;
    }
    const long cx = tarvik::ZoomedStart(Side() / 2, nZoom);
    const long cy = tarvik::ZoomedStart(bmpInfo->bmiHeader.biHeight / 2, nZoom);
    Scroller->ScrollTo(std::max(0L, cx - client.right / 2), std::max(0L, cy - client.bottom / 2));
}

void TComplexWindow::WMSetCursor(TMessage& msg) {
    if (msg.LP.Lo == HTCLIENT) {
        TMainWindow* frame = Frame(Parent);
        SetCursor(frame != nullptr ? frame->ZoomedRubberCursor(nZoom) : nullptr);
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
        for (UINT id = CM_FILTERLOWPASS; id <= CM_FILTERBWHIGHPASS; ++id) {
            EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
        }
    }
    for (UINT id :
         {CM_FILTERFREEHAND, CM_TRANSFORMIFFT, CM_EDITCOPY, CM_EDITCUT, CM_FILESAVEAS,
          CM_VIEWZOOMIN, CM_VIEWZOOMOUT, CM_VIEWACTUALSIZE, CM_VIEWFIT, CM_FILTERFINDNOISE}) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | flag);
    }
    EnableMenuItem(menu, CM_FILEEXPORT, MF_BYCOMMAND | flag);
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
    tarvik::BlockLock pixels(hBitsIn);
    tarvik::BlockLock samples(hComplexOut);
    if (!pixels.ok() || !samples.ok()) {
        MessageBox(GetActiveWindow(), "ConvertBMPToComplex locks failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::ProgressScope dialog(this, "Converting bitmap to complex");
    if (!dialog.ok()) {
        return 0;
    }
    tarvik::DialogProgress progress(dialog.dialog());
    progress.SetText("Creating complex picture..");
    tarvik::BlockLock table(hByteToComplexTable);
    if (!table.ok()) {
        MessageBox(GetActiveWindow(), "ConvertBMPToComplex prByteToComplex==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    return tarvik::ConvertBMPToComplexRows(pixels.as<const BYTE>(), DWORD(PixelStride(w)),
                                           table.as<const prcomplex>(), samples.as<prcomplex>(), w,
                                           h, bCentered != 0, progress);
}

int TComplexWindow::FFT(HGLOBAL hBlock) {
    tarvik::BlockLock samples(hBlock);
    if (!samples.ok()) {
        MessageBox(HWindow, "TComplexWindow::TComplexWindow lock failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::ProgressScope dialog(this, "FFT/IFFT progress", &pProgress);
    if (!dialog.ok()) {
        return 0;
    }
    tarvik::ScratchRows scratch(w);
    if (!scratch.ok()) {
        MessageBox(HWindow, "FFT: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return 0;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Transforming rows..");
    std::unique_lock<std::mutex> table(tarvik::TransformMutex());
    const tarvik::TransformResult result =
        tarvik::Transform2D(samples.as<prcomplex>(), w, h, scratch.a(), scratch.b(), progress);
    table.unlock();
    if (result == tarvik::TransformResult::KernelFailed) {
        MessageBox(HWindow, "FFT: Transform failed. Out of memory", kErrorCaption,
                   MB_ICONEXCLAMATION);
    }
    return result == tarvik::TransformResult::Done;
}

void TComplexWindow::PerformIFFT() {
    GlobalCompact(kCompactAll);
    tarvik::PictureParts parts;
    bool done = false;
    {
        // The work copy of the samples goes as soon as the new pixels are made.
        tarvik::OwnedBlock work(
            GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(SamplesBytes(bmpInfo))));
        parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                 PictureBlockBytes(bmpInfo->bmiHeader.biSizeImage));
        if (work.get() == 0 || parts.bits == 0) {
            MessageBox(HWindow, "IFFT: Not enough memory for new complex/bitmap picture",
                       kErrorCaption, MB_ICONEXCLAMATION);
            return;
        }
        CopyComplex(hComplex, work.get());
        done = MakeComplexConjugate(work.get()) && FFT(work.get()) &&
               ConvertComplexToBMP(work.get(), parts.bits);
    }
    parts.info = done ? MakeDuplicateBMPInfo(bmpInfo) : nullptr;
    // A padded spectrum gives back the picture it was made from, not the whole square.
    if (parts.info != nullptr && !CropToPicture(parts.info, &parts.bits)) {
        return;
    }
    TMainWindow* frame = Frame(Parent);
    if (parts.info != nullptr && frame != nullptr) {
        frame->CreateChild(szName.c_str(), parts.info, parts.bits);
        parts.Release();
    }
}

int TComplexWindow::MakeComplexConjugate(HGLOBAL hBlock) {
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::ProgressScope dialog(this, "Preparing for IFFT", &pProgress);
    if (!dialog.ok()) {
        return 0;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Calculating complex conjugate..");
    tarvik::BlockLock samples(hBlock);
    if (!samples.ok()) {
        MessageBox(GetActiveWindow(), "GetComplex GlobalLock failed", kErrorCaption, MB_OK);
        return 0;
    }
    return tarvik::ConjugateRows(samples.as<prcomplex>(), w, h, progress);
}

int TComplexWindow::ConvertComplexToBMP(HGLOBAL hBlock, HGLOBAL hBitsOut) {
    tarvik::ProgressScope dialog(this, "Finishing IFFT", &pProgress);
    if (!dialog.ok()) {
        return 0;
    }
    tarvik::DialogProgress progress(pProgress);
    progress.SetText("Converting complex picture to bitmap picture..");
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::BlockLock samples(hBlock);
    tarvik::BlockLock pixels(hBitsOut);
    if (!samples.ok()) {
        MessageBox(GetActiveWindow(), "GetComplex GlobalLock failed", kErrorCaption, MB_OK);
        return 0;
    }
    if (!pixels.ok()) {
        MessageBox(GetActiveWindow(),
                   "TGenericPicWindow::SetBMPPixel called when bitmap was not locked",
                   kErrorCaption, MB_ICONEXCLAMATION);
        return 0;
    }
    return tarvik::ConvertComplexToBMPRowsAs(samples.as<const prcomplex>(), pixels.as<BYTE>(),
                                             DWORD(PixelStride(w)), w, h, bCentered != 0,
                                             tarvik::nInverseResult, progress);
}

int TComplexWindow::UpdateBitmap() {
    if (!LockBMP()) {
        MessageBox(HWindow, "TComplexWindow::UpdateBitmap LockBitmap failed", kErrorCaption, MB_OK);
        return 0;
    }
    tarvik::AtScopeEnd unlockBitmap([this] { UnlockBMP(); });
    if (!LockComplex()) {
        MessageBox(HWindow, "TComplexWindow::UpdateBitmap LockComplex failed", kErrorCaption,
                   MB_OK);
        return 0;
    }
    tarvik::ProgressScope dialog(this, "Updating amplitude representation", &pProgress);
    tarvik::AtScopeEnd unlockComplex([this] { UnlockComplex(); });
    if (!dialog.ok()) {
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
    bNeedsUpdate = 0;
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
    tarvik::AtScopeEnd releaseScreen([&] { ReleaseDC(HWindow, screen); });
    UsePictureCoordinates(screen);
    HDC scratch = CreateCompatibleDC(screen);
    *bitmap = CreateCompatibleBitmap(screen, w, h);
    if (scratch == nullptr || *bitmap == nullptr) {
        if (scratch != nullptr) {
            DeleteDC(scratch);
        }
        if (*bitmap != nullptr) {
            DeleteObject(*bitmap);
            *bitmap = nullptr;
        }
        return nullptr;
    }
    SelectObject(scratch, *bitmap);
    if (nZoom != 0) {
        // Zoomed, the marks are kept in picture coordinates: the copy is theirs.
        if (hMarksDC != nullptr) {
            BitBlt(scratch, 0, 0, w, h, hMarksDC, 0, 0, SRCCOPY);
        } else {
            PatBlt(scratch, 0, 0, w, h, BLACKNESS);
        }
        return scratch;
    }
    // Black, then one block copy through what the screen shows of the client area, brought
    // into picture coordinates.
    PatBlt(scratch, 0, 0, w, h, BLACKNESS);
    HRGN shown = CreateRectRgn(0, 0, 0, 0);
    if (shown != nullptr && GetRandomRgn(screen, shown, SYSRGN) == 1) {
        POINT origin{0, 0};
        GetViewportOrgEx(screen, &origin);
        ClientToScreen(HWindow, &origin);
        OffsetRgn(shown, -origin.x, -origin.y);
        SelectClipRgn(scratch, shown);
        BitBlt(scratch, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        SelectClipRgn(scratch, nullptr);
    }
    if (shown != nullptr) {
        DeleteObject(shown);
    }
    return scratch;
}

// The blocks and header of the filtered picture, copied from this window's; false after the
// box when memory runs out.
bool TComplexWindow::CopyPictureForFilter(tarvik::PictureParts* parts) {
    parts->complex =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(SamplesBytes(bmpInfo)));
    if (parts->complex == 0) {
        FilterGiveUp("Filter: Not enough memory to allocate new complex picture");
        return false;
    }
    CopyComplex(hComplex, parts->complex);
    parts->info = MakeDuplicateBMPInfo(bmpInfo);
    if (parts->info == nullptr) {
        FilterGiveUp("Filter: Not enough memory to allocate new bitmap header");
        return false;
    }
    parts->bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                              PictureBlockBytes(parts->info->bmiHeader.biSizeImage));
    if (parts->bits == 0) {
        FilterGiveUp("Filter: Not enough memory to allocate new bitmap picture");
        return false;
    }
    CopyBMP(hBits, parts->bits);
    return true;
}

void TComplexWindow::FilterGiveUp(const char* text) {
    FilterFailure(HWindow, text);
    bShowFilter = 0;
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TComplexWindow::PrepareToExecuteFilter() {
    GlobalCompact(kCompactAll);
    tarvik::PictureParts parts;
    if (!CopyPictureForFilter(&parts)) {
        return;
    }
    bShowFilter = 1;
    UpdateWindow(HWindow);
    HBITMAP scratchBitmap = nullptr;
    HDC scratch = MakeScratchCopy(&scratchBitmap);
    if (scratch == nullptr) {
        FilterGiveUp("Filter: Not enough memory to allocate scratchpicture");
        return;
    }
    tarvik::AtScopeEnd deleteScratch([&] {
        DeleteDC(scratch);
        DeleteObject(scratchBitmap);
    });
    bShowFilter = 0;
    ZoomChanged();  // the repaint wipes the marks at every zoom
    InvalidateRect(HWindow, nullptr, FALSE);
    TMainWindow* frame = Frame(Parent);
    if (frame == nullptr) {
        return;
    }
    // From here the new window owns the three blocks; if it cannot be made, the application
    // has said so and its object (and with it the blocks) is gone.
    auto* filtered = static_cast<TComplexWindow*>(
        frame->CreateComplexChild(szName.c_str(), parts.complex, parts.info, parts.bits));
    parts.Release();
    if (filtered != nullptr) {
        filtered->nRadius1 = nRadius1;
        filtered->nRadius2 = nRadius2;
        filtered->nFilterType = nFilterType;
        filtered->fMaxAmplitude = fMaxAmplitude;
        filtered->fMinAmplitude = fMinAmplitude;
        filtered->bNeedsUpdate = 0;
        filtered->MarkPadded(padPlace);
        UpdateWindow(filtered->HWindow);
        filtered->ExecuteFilter(scratch);
    }
}

// Filters this window's picture (locked) by the marks of scratch; false after a box when a
// block cannot be locked, or when cancelled.
bool TComplexWindow::RunFilterRows(HDC scratch, HDC screen) {
    if (!LockComplex()) {
        MessageBox(GetActiveWindow(), "SetComplex GlobalLock failed", kErrorCaption, MB_OK);
        return false;
    }
    tarvik::AtScopeEnd unlockComplex([this] { UnlockComplex(); });
    if (!LockBMP()) {
        MessageBox(GetActiveWindow(),
                   "TGenericPicWindow::SetBMPPixel called when bitmap was not locked",
                   kErrorCaption, MB_ICONEXCLAMATION);
        return false;
    }
    tarvik::AtScopeEnd unlockBitmap([this] { UnlockBMP(); });
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    tarvik::FilterCallbacks callbacks;
    callbacks.isMarked = [&](int x, int y) { return GetPixel(scratch, x, y) == crFilterColor; };
    tarvik::MarkRows markRows(scratch, w, crFilterColor);
    callbacks.markedRows = [&](int y0, int rows, BYTE* m) { markRows.Read(y0, rows, m); };
    callbacks.removed = [&](int x, int y) { SetPixel(screen, x, y, RGB(0, 0, 0)); };
    tarvik::DialogProgress progress(pProgress);
    return tarvik::FilterRows(nFilterType, nRadius1, nRadius2, prComplex, hpPixel,
                              DWORD(PixelStride(w)), w, h, callbacks, progress);
}

void TComplexWindow::ExecuteFilter(HDC scratch) {
    bool done = false;
    {
        HDC screen = GetDC(HWindow);
        tarvik::AtScopeEnd releaseScreen([&] { ReleaseDC(HWindow, screen); });
        UsePictureCoordinates(screen);
        tarvik::ProgressScope dialog(this, "Filter progress", &pProgress);
        if (dialog.ok()) {
            tarvik::DialogProgress progress(pProgress);
            progress.SetText("Filtering..");
            done = RunFilterRows(scratch, screen);
        }
    }
    if (!done) {
        PostMessage(HWindow, WM_CLOSE, 0, 0);
        return;
    }
    bShowFilter = 0;
    const bool butterworth =
        nFilterType == tarvik::kButterworthLow || nFilterType == tarvik::kButterworthHigh;
    bNeedsUpdate = butterworth;
    bRescale = butterworth;
    InvalidateRect(HWindow, nullptr, FALSE);
}

// ---- The live preview ---------------------------------------------------------------------

bool TComplexWindow::OpenPreview() {
    if (pPreview != nullptr) {
        return true;
    }
    TMainWindow* frame = Frame(Parent);
    if (frame == nullptr || frame->ClientWnd == nullptr) {
        return false;
    }
    tarvik::PictureParts parts;
    parts.info = MakeDuplicateBMPInfo(bmpInfo);
    parts.bits = parts.info != nullptr
                     ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                   PictureBlockBytes(bmpInfo->bmiHeader.biSizeImage))
                     : 0;
    if (parts.bits == 0) {
        MessageBox(HWindow, "Preview: Not enough memory for the preview picture", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    auto* preview = new (std::nothrow) TPreviewWindow(frame, this, parts.info, parts.bits);
    if (preview == nullptr) {
        MessageBox(HWindow, "Preview: Not enough memory for the preview window", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return false;
    }
    parts.Release();
    // Beside this window, where the dialog below it leaves the preview in view. While a radius
    // dialog is open (the preview cannot be scrolled or moved then), a spectrum that leaves less
    // than a third of the windows' area at its right has the preview over its right part, so
    // that half the area (or the whole preview, when smaller) shows it.
    RECT r;
    GetWindowRect(HWindow, &r);
    POINT corner{r.right, r.top};
    ScreenToClient(frame->ClientWnd->HWindow, &corner);
    RECT area{};
    GetClientRect(frame->ClientWnd->HWindow, &area);
    const int wanted = std::min<int>(
        int(bmpInfo->bmiHeader.biWidth) + 2 * GetSystemMetrics(SM_CXFRAME), area.right / 2);
    const bool overlap = bShowFilter && area.right - corner.x < area.right / 3;
    preview->Attr.X = overlap ? std::max(0, area.right - wanted) : corner.x;
    preview->Attr.Y = corner.y;
    if (GetApplication()->MakeWindow(preview) == nullptr) {
        return false;  // the application said so and deleted it
    }
    // The spectrum stays the active window: the dialog works on it.
    SendMessage(frame->ClientWnd->HWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(HWindow), 0);
    if (overlap) {
        SetWindowPos(preview->HWindow, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    pPreview = preview;
    HWND self = HWindow;
    previewRunner = std::make_unique<tarvik::PreviewRunner>([self](unsigned generation) {
        PostMessageFromThread(self, PM_PREVIEWREADY, generation, 0);
    });
    ExpectThreadPosts(1);
    return true;
}

void TComplexWindow::UpdatePreview() {
    const bool geometric =
        nFilterType >= tarvik::kLowpass && nFilterType <= tarvik::kButterworthHigh;
    if (!bLivePreview || !bShowFilter || !geometric || !OpenPreview()) {
        return;
    }
    tarvik::PreviewJob job;
    job.kind = nFilterType;
    job.r1 = nRadius1;
    job.r2 = nRadius2;
    StartPreview(std::move(job));
}

// At zoom 1 a repaint wipes the marks it covers from the screen; the copy kept for the preview
// forgets them too, and the marks surface with it.
void TComplexWindow::ForgetRepaintedMarks(const RECT& painted) {
    const int w = Side();
    const int h = int(bmpInfo->bmiHeader.biHeight);
    RECT r{0, 0, w, h};
    if (!IntersectRect(&r, &r, &painted)) {
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        std::fill_n(marks.begin() + std::ptrdiff_t(y) * w + r.left, r.right - r.left, BYTE(0));
    }
    if (hMarksDC != nullptr) {
        PatBlt(hMarksDC, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
    }
}

void TComplexWindow::UpdateFreehandPreview() {
    if (!bLivePreview || marks.empty() || bShowFilter || !OpenPreview()) {
        return;
    }
    tarvik::PreviewJob job;
    job.kind = tarvik::kFreehand;
    try {
        job.marks = marks;
    } catch (const std::bad_alloc&) {
        MessageBox(HWindow, "Preview: Not enough memory to copy the spectrum", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    StartPreview(std::move(job));
}

// Completes job with the spectrum and starts it. The spectrum is copied once for the preview
// (its samples do not change while the preview is open), after a box when there is no room.
void TComplexWindow::StartPreview(tarvik::PreviewJob job) {
    job.w = Side();
    job.h = int(bmpInfo->bmiHeader.biHeight);
    job.centred = bShiftCenter != 0;  // what the filtered window and its IFFT will use
    job.inverseResult = tarvik::nInverseResult;
    if (!previewSpectrum) {
        tarvik::BlockLock samples(hComplex);
        if (!samples.ok()) {
            return;
        }
        const auto* first = samples.as<const prcomplex>();
        try {
            previewSpectrum = std::make_shared<const std::vector<prcomplex>>(
                first, first + std::size_t(job.w) * std::size_t(job.h));
        } catch (const std::bad_alloc&) {
            MessageBox(HWindow, "Preview: Not enough memory to copy the spectrum", kErrorCaption,
                       MB_ICONEXCLAMATION);
            return;
        }
    }
    job.spectrum = previewSpectrum;
    previewRunner->Start(std::move(job));
}

void TComplexWindow::WMPreviewReady(TMessage& msg) {
    ShowPreviewResult(unsigned(msg.WParam));
}

void TComplexWindow::ShowPreviewResult(unsigned generation) {
    std::vector<BYTE> pixels;
    if (pPreview != nullptr && previewRunner && previewRunner->Take(generation, &pixels)) {
        pPreview->ShowPixels(pixels);
    }
}

void TComplexWindow::SettlePreview() {
    if (previewRunner) {
        previewRunner->Finish();
        ShowPreviewResult(0);
        if (pPreview != nullptr) {
            UpdateWindow(pPreview->HWindow);
        }
    }
}

void TComplexWindow::ClosePreview() {
    // The worker ends with its preview; a result it posted meanwhile finds no runner.
    previewRunner.reset();
    previewSpectrum.reset();
    if (pPreview != nullptr) {
        TPreviewWindow* preview = pPreview;
        pPreview = nullptr;
        preview->pSource = nullptr;
        ExpectThreadPosts(-1);
        preview->CloseWindow();
    }
}

TPreviewWindow::TPreviewWindow(TWindowsObject* parent, TComplexWindow* source, BITMAPINFO* info,
                               HGLOBAL bits)
    : TGenericPicWindow(parent, source->szName.c_str(), info, bits, 1), pSource(source) {
    SetCaptionText(std::string("Preview: ") + source->szName);
}

TPreviewWindow::~TPreviewWindow() {
    if (pSource != nullptr && pSource->pPreview == this) {
        pSource->pPreview = nullptr;
        ExpectThreadPosts(-1);
    }
}

void TPreviewWindow::ShowPixels(const std::vector<BYTE>& pixels) {
    tarvik::BlockLock block(hBits);
    if (!block.ok()) {
        return;
    }
    std::memcpy(block.as<BYTE>(), pixels.data(),
                std::min<std::size_t>(pixels.size(), bmpInfo->bmiHeader.biSizeImage));
    // The first result replaces the whole waiting line, which may lie outside the picture.
    InvalidateRect(HWindow, nullptr, nResults > 0 ? FALSE : TRUE);
    ++nResults;
}

void TPreviewWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (nResults > 0) {
        TGenericPicWindow::Paint(dc, ps);
        return;
    }
    if (IsIconic(HWindow)) {
        return;
    }
    RECT client{};
    GetClientRect(HWindow, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    // The line goes in the middle of what the frame's window area shows of the client: a large
    // preview reaches beyond it.
    RECT shown = client;
    if (Parent != nullptr && Parent->GetClient() != nullptr) {
        RECT area{};
        GetClientRect(Parent->GetClient()->HWindow, &area);
        POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
        MapWindowPoints(Parent->GetClient()->HWindow, HWindow, corners, 2);
        const RECT inArea{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        if (!IntersectRect(&shown, &client, &inArea)) {
            shown = client;
        }
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, kPreviewWaitText, -1, &shown, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
