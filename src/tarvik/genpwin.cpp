/*
 * Shows one picture in a scrolling, zoomable child window and copies it to the clipboard. The
 * window owns the header bmpInfo and the global block hBits; code that reads samples through
 * hpPixel does so between LockBMP and UnlockBMP. The wheel, ZoomBy and ZoomToFit all end in
 * SetZoom, which changes nZoom, then brings caption and scroller into line and asks for a repaint.
 * Paint then draws the block directly at nZoom 0 and through PaintZoomed otherwise. Mouse moves go
 * the other way, from a client point back to a sample and on to the frame's status line.
 */
#include "tarvik/genpwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "owl/scroller.h"
#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menu.h"
#include "system/shell/clipboard.h"
#include "system/window/create.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/parallel.h"
#include "tarvik/readout.h"

namespace {

// Placeholder range for the constructor; AdjustScroller and SetZoom replace it with one worked out
// from the zoomed size.
constexpr int kScrollerStartRange = 200;

int failingHeaderCopies = 0;  // the test seam of MakeDuplicateBMPInfo

// The picture name without drive, directory and extension.
const char* BaseNameStart(const char* name) {
    const char* start = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            start = p + 1;
        }
    }
    return start;
}

// The directory goes first, so a dot in a directory name cannot be taken for the extension:
// "dir.x/pic" gives "pic". Just the last extension is dropped, so "a.b.bmp" gives "a.b".
std::string BaseName(const char* name) {
    std::string out = BaseNameStart(name);
    const std::size_t dot = out.rfind('.');
    return dot == std::string::npos ? out : out.substr(0, dot);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TGenericPicWindow, TWindow, owl::Respond<&TGenericPicWindow::WMSize>(WM_SIZE),
                      owl::Respond<&TGenericPicWindow::WMReadoutMove>(WM_MOUSEMOVE),
                      owl::Respond<&TGenericPicWindow::WMMouseWheel>(WM_MOUSEWHEEL));

// Ctrl+wheel zooms around the mouse: a notch away from the user zooms in, one towards the user
// out. Without Ctrl the wheel scrolls.
void TGenericPicWindow::WMMouseWheel(TMessage& msg) {
    if ((LOWORD(msg.WParam) & MK_CONTROL) == 0) {
        DefWndProc(msg);
        return;
    }
    // The high word is a signed distance: -240 is two notches out. The division drops less than a
    // full notch, and SetZoom then returns at once because the zoom is unchanged.
    const int notches = short(HIWORD(msg.WParam)) / WHEEL_DELTA;
    POINT mouse{short(msg.LP.Lo), short(msg.LP.Hi)};
    // Wheel messages carry screen coordinates, unlike WM_MOUSEMOVE, while SetZoom expects its
    // anchor in client coordinates.
    ScreenToClient(HWindow, &mouse);
    SetZoom(nZoom + notches, mouse);
    msg.Result = 0;
}

void TGenericPicWindow::WMReadoutMove(TMessage& msg) {
    ShowReadout(POINT{short(msg.LP.Lo), short(msg.LP.Hi)});
    DefWndProc(msg);
}

void TGenericPicWindow::ShowReadout(POINT client) {
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    if (frame == nullptr) {
        return;
    }
    const POINT p = ClientToPicture(client);
    const BITMAPINFOHEADER& h = bmpInfo->bmiHeader;
    // The bounds are tested before LockBMP, so a point outside the picture returns without a lock
    // to undo.
    if (p.x < 0 || p.y < 0 || p.x >= h.biWidth || p.y >= h.biHeight || !LockBMP()) {
        frame->SetStatusText("");
        return;
    }
    // Rows lie bottom-up in the block while p.y counts from the top: in a picture 100 rows high,
    // p.y = 0 reads row 99.
    const BYTE grey =
        hpPixel[DWORD(h.biHeight - 1 - p.y) * DWORD(PixelStride(short(h.biWidth))) + DWORD(p.x)];
    UnlockBMP();
    frame->SetStatusText(ReadoutAt(p, grey));
}

// ShowReadout calls this after unlocking the block, so the text has to come from the arguments and
// not from hpPixel.
std::string TGenericPicWindow::ReadoutAt(POINT p, BYTE grey) {
    return tarvik::PictureReadout(p.x, p.y, grey);
}

// Takes over info and bits, which the destructor releases; info must not be null and must come
// from new. SetCaptionFrom and FitToFrame read bmpInfo, so they can run only once it is set.
TGenericPicWindow::TGenericPicWindow(TWindowsObject* parent, const char* name, BITMAPINFO* info,
                                     HGLOBAL bits, int bBitmap)
    : TWindow(parent, ""), bmpInfo(info), hBits(bits) {
    Attr.Style |= WS_HSCROLL | WS_VSCROLL;
    Scroller = new TScroller(this, 1, 1, kScrollerStartRange, kScrollerStartRange);
    SetCaptionFrom(name, bBitmap);
    FitToFrame();
}

TGenericPicWindow::~TGenericPicWindow() {
    if (hBits != 0) {
        GlobalFree(hBits);
    }
    delete bmpInfo;
}

// For a 64 x 64 picture "C:\pics\scan.bmp", bBitmap = 0 gives "Complex: scan  (64x64)", while a
// non-zero bBitmap keeps the whole path after "Bmp: ". A name starting with '<' is not a path and
// is kept as it stands.
void TGenericPicWindow::SetCaptionFrom(const char* name, int bBitmap) {
    szName = bBitmap || name[0] == '<' ? std::string(name) : BaseName(name);
    std::string caption = std::string(bBitmap ? "Bmp: " : "Complex: ") + (bBitmap ? name : szName) +
                          "  (" + std::to_string(long(bmpInfo->bmiHeader.biWidth)) + "x" +
                          std::to_string(long(bmpInfo->bmiHeader.biHeight)) + ")";
    if (caption.size() > kPictureCaptionSize - 1) {
        caption.resize(kPictureCaptionSize - 1);
    }
    Title = caption;
    szCaption = caption;
}

void TGenericPicWindow::SetCaptionText(const std::string& caption) {
    szCaption = caption.substr(0, kPictureCaptionSize - 1);
    ShowZoomInCaption();
}

// The ratio goes into Title alone and szCaption stays without it, so repeated zooming replaces the
// ratio instead of adding another. Before the window exists, Title is all that changes.
void TGenericPicWindow::ShowZoomInCaption() {
    const std::string ratio = tarvik::ZoomRatio(nZoom);
    Title = ratio.empty() ? szCaption : szCaption + " " + ratio;
    if (HWindow != nullptr) {
        SetWindowText(HWindow, Title.c_str());
    }
}

long TGenericPicWindow::ZoomedWidth() const {
    return tarvik::ZoomedLength(bmpInfo->bmiHeader.biWidth, nZoom);
}

long TGenericPicWindow::ZoomedHeight() const {
    return tarvik::ZoomedLength(bmpInfo->bmiHeader.biHeight, nZoom);
}

POINT TGenericPicWindow::ClientToPicture(POINT p) const {
    const long x = p.x + (Scroller != nullptr ? Scroller->XPos : 0);
    const long y = p.y + (Scroller != nullptr ? Scroller->YPos : 0);
    // For negative v, -v - 1 turns -1, -2, ... into 0, 1, ... for SampleAt, and the same step
    // turns the answer back. ShowReadout relies on the sign to recognise points outside the
    // picture.
    auto sample = [&](long v) {
        // Floor division, so that points left of or above the picture stay negative.
        return v >= 0 ? tarvik::SampleAt(v, nZoom) : -tarvik::SampleAt(-v - 1, nZoom) - 1;
    };
    return POINT{int(sample(x)), int(sample(y))};
}

// Keeps the picture point under anchor where it is on the screen. Going from zoom 0 to 1 with
// anchor.x = 100 and XPos = 50, px is 150; it now lies at 300, so the scroller moves to 300 - 100
// = 200.
void TGenericPicWindow::SetZoom(int zoom, POINT anchor) {
    zoom = std::clamp(zoom, tarvik::kMinZoom, tarvik::kMaxZoom);
    if (zoom == nZoom) {
        return;
    }
    // The picture point under the anchor, in samples, with the fraction.
    auto scale = [](int z) { return z >= 0 ? double(1L << z) : 1.0 / double(1L << -z); };
    // px and py must be taken while nZoom and the scroll position still belong to the old view.
    const double px = (anchor.x + (Scroller != nullptr ? Scroller->XPos : 0)) / scale(nZoom);
    const double py = (anchor.y + (Scroller != nullptr ? Scroller->YPos : 0)) / scale(nZoom);
    nZoom = zoom;
    ShowZoomInCaption();
    if (Scroller != nullptr) {
        // The range comes before the scroll, so that the new position is set against the new
        // picture size.
        Scroller->SetRange(ZoomedWidth() - Attr.W, ZoomedHeight() - Attr.H);
        Scroller->ScrollTo(long(px * scale(nZoom)) - anchor.x, long(py * scale(nZoom)) - anchor.y);
    }
    ZoomChanged();
    if (HWindow != nullptr) {
        InvalidateRect(HWindow, nullptr, TRUE);
    }
}

// Zooms around the middle of the client area; without a window the rectangle stays zero and the
// anchor is the top left corner.
void TGenericPicWindow::ZoomBy(int steps) {
    RECT client{};
    if (HWindow != nullptr) {
        GetClientRect(HWindow, &client);
    }
    SetZoom(nZoom + steps, POINT{client.right / 2, client.bottom / 2});
}

void TGenericPicWindow::ZoomToFit() {
    RECT client{};
    if (HWindow != nullptr) {
        GetClientRect(HWindow, &client);
    }
    SetZoom(tarvik::FitZoom(bmpInfo->bmiHeader.biWidth, bmpInfo->bmiHeader.biHeight, client.right,
                            client.bottom),
            POINT{0, 0});
    // SetZoom returns early when the zoom already fits, so the scroll to the corner is done here
    // to happen in that case too.
    if (Scroller != nullptr) {
        Scroller->ScrollTo(0, 0);
    }
}

// Needs the picture locked, since it reads hpPixel; Paint sees to that. Just the part of the
// zoomed picture inside rcPaint is rendered, so the buffer grows with the area to repaint and not
// with the zoom.
void TGenericPicWindow::PaintZoomed(HDC dc, const PAINTSTRUCT& ps) {
    RECT area{0, 0, int(ZoomedWidth()), int(ZoomedHeight())};
    if (!IntersectRect(&area, &area, &ps.rcPaint)) {
        return;
    }
    const int cw = area.right - area.left;
    const int ch = area.bottom - area.top;
    // The zoomed rows are a memory block like the picture's, so that running out of memory
    // is reported as the picture's paint reports it.
    const std::size_t bytes = std::size_t(tarvik::Rgb24Stride(cw)) * std::size_t(ch);
    tarvik::OwnedBlock block(GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes)));
    // Declared after block, so it is destroyed first: the memory is unlocked before it is freed.
    tarvik::BlockLock rows(block.get());
    if (!rows.ok()) {
        MessageBox(HWindow, "TGenericPicWindow::Paint Not enough memory for the zoomed view",
                   kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    tarvik::ZoomSource src;
    src.pixels = hpPixel;
    src.w = int(bmpInfo->bmiHeader.biWidth);
    src.h = int(bmpInfo->bmiHeader.biHeight);
    src.stride = DWORD(PixelStride(short(src.w)));
    src.colours = bmpInfo->bmiColors;
    src.overlay = ZoomOverlay();
    tarvik::RenderZoomed(src, nZoom, Reduction(), area.left, area.top, cw, ch, rows.as<BYTE>());
    // The header is changed in a copy, because bmpInfo goes on describing the stored picture for
    // the other methods. The rendered rows hold 24-bit colours, not indexes into the colour table.
    BITMAPINFO info = *bmpInfo;
    info.bmiHeader.biWidth = cw;
    info.bmiHeader.biHeight = ch;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = DWORD(bytes);
    SetDIBitsToDevice(dc, area.left, area.top, DWORD(cw), DWORD(ch), 0, 0, 0, UINT(ch),
                      rows.as<BYTE>(), &info, DIB_RGB_COLORS);
}

// Sizes the window so that its client area holds the picture. With a frame border of 4, a picture
// 200 wide that fits gets Attr.W = 208. If there is no parent window yet, the area counts as 0 x 0
// and no picture fits.
void TGenericPicWindow::FitToFrame() {
    RECT frame{};
    // The children's area: the frame's client area less its status line.
    TWindowsObject* area =
        Parent != nullptr && Parent->GetClient() != nullptr ? Parent->GetClient() : Parent;
    if (area != nullptr && area->HWindow != nullptr) {
        GetClientRect(area->HWindow, &frame);
    }
    const LONG w = bmpInfo->bmiHeader.biWidth;
    const LONG h = bmpInfo->bmiHeader.biHeight;
    if (frame.right - frame.left >= w) {
        Attr.W = w + 2 * GetSystemMetrics(SM_CXFRAME);
    }
    // A dimension that does not fit is left to the default size of MDI children.
    Attr.H = frame.bottom - frame.top >= h
                 ? h + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) - 1
                 : CW_USEDEFAULT;
}

HPALETTE TGenericPicWindow::FramePalette() const {
    const auto* frame = dynamic_cast<const TMainWindow*>(Parent);
    return frame != nullptr ? frame->hPalette : nullptr;
}

HMENU TGenericPicWindow::FrameMenu() const {
    return Parent != nullptr && Parent->HWindow != nullptr ? GetMenu(Parent->HWindow) : nullptr;
}

// A window without a block paints nothing and stays silent, whereas a block that cannot be locked
// is reported. The lock is held over both ways of drawing, and UnlockBMP belongs to the successful
// branch alone.
void TGenericPicWindow::Paint(HDC dc, PAINTSTRUCT& ps) {
    if (hBits == 0 || IsIconic(HWindow)) {
        return;
    }
    SelectPalette(dc, FramePalette(), FALSE);
    SetMapMode(dc, MM_TEXT);
    if (LockBMP()) {
        const LONG h = bmpInfo->bmiHeader.biHeight;
        if (nZoom != 0) {
            PaintZoomed(dc, ps);
        } else {
            SetDIBitsToDevice(dc, 0, 0, DWORD(bmpInfo->bmiHeader.biWidth), DWORD(h), 0, 0, 0,
                              UINT(h), hpPixel, bmpInfo, DIB_RGB_COLORS);
        }
        UnlockBMP();
    } else {
        MessageBox(HWindow, "TGenericPicWindow::Paint hpPixel==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
    }
}

void TGenericPicWindow::AdjustScroller() {
    // The range is what does not fit: a zoomed width of 300 in a window 200 wide leaves 100 to
    // scroll.
    Scroller->SetRange(ZoomedWidth() - Attr.W, ZoomedHeight() - Attr.H);
    StartScroll();
    InvalidateRect(HWindow, nullptr, TRUE);
}

void TGenericPicWindow::StartScroll() {
    Scroller->ScrollTo(0, 0);
}

void TGenericPicWindow::WMSize(TMessage& msg) {
    // The base class handles the new size first, because AdjustScroller works from Attr.W and
    // Attr.H. An iconic window is left out, so minimizing does not send the view back to the
    // corner.
    TWindow::WMSize(msg);
    if (msg.WParam != SIZEICONIC) {
        AdjustScroller();
    }
}

// Each successful call needs one UnlockBMP, after which hpPixel must not be used, though it keeps
// its value. After a failure hpPixel is null and there is nothing to unlock.
int TGenericPicWindow::LockBMP() {
    hpPixel = static_cast<BYTE*>(GlobalLock(hBits));
    return hpPixel != nullptr;
}

void TGenericPicWindow::UnlockBMP() {
    GlobalUnlock(hBits);
}

// Makes the next count calls of MakeDuplicateBMPInfo return null as if memory had run out. The
// counter is shared by all windows; zero turns it off.
void TGenericPicWindow::FailNextHeaderCopies(int count) {
    failingHeaderCopies = count;
}

// The caller owns the copy and releases it with delete, as the destructor does with bmpInfo. Lack
// of memory gives null, not an exception.
BITMAPINFO* TGenericPicWindow::MakeDuplicateBMPInfo(const BITMAPINFO* info) {
    if (failingHeaderCopies > 0) {
        --failingHeaderCopies;
        return nullptr;
    }
    auto* copy = new (std::nothrow) BITMAPINFO;
    if (copy != nullptr) {
        // 40 + 4 * 2^8 bytes: every picture of the program has 8 bits a pixel.
        std::memcpy(copy, info, sizeof(BITMAPINFO));
    }
    return copy;
}

// Both blocks must hold at least bytes bytes. If either lock fails, nothing is copied and the user
// sees lockFailure.
void TGenericPicWindow::CopyBlock(HGLOBAL hSrc, HGLOBAL hDst, std::size_t bytes,
                                  const char* lockFailure) {
    tarvik::BlockLock src(hSrc);
    tarvik::BlockLock dst(hDst);
    if (src.ok() && dst.ok()) {
        tarvik::CopyBytes(dst.as<BYTE>(), src.as<const BYTE>(), bytes);
    } else {
        MessageBox(HWindow, lockFailure, kErrorCaption, MB_ICONEXCLAMATION);
    }
}

// The size comes from this window's own header, so both blocks must belong to pictures of these
// dimensions.
void TGenericPicWindow::CopyBMP(HGLOBAL hSrc, HGLOBAL hDst) {
    const BITMAPINFOHEADER& h = bmpInfo->bmiHeader;
    CopyBlock(hSrc, hDst, std::size_t(h.biHeight) * PixelStride(short(h.biWidth)),
              "TGenericPicWindow::CopyBMP lock failed");
}

void TGenericPicWindow::EditCopy() {
    if (!LockBMP()) {
        MessageBox(HWindow, "Copy: Unable to lock bitmap", kErrorCaption, MB_ICONEXCLAMATION);
        return;
    }
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    tarvik::WaitCursor wait(frame != nullptr ? frame->hWaitCursor : nullptr);
    // This call also undoes the lock taken above, so no path from here on may call UnlockBMP. The
    // copy is finished before the clipboard is emptied; if memory runs out, the old contents
    // survive.
    HGLOBAL dib = MakeClipboardCopy();
    if (dib == 0) {
        MessageBox(HWindow, "Copy: Unable to create clipboard copy of bitmap", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    HPALETTE palette = frame != nullptr ? frame->CreateGrayscalePalette() : nullptr;
    OpenClipboard(HWindow);
    EmptyClipboard();
    if (SetClipboardData(CF_DIB, HANDLE(dib)) == 0) {
        MessageBox(HWindow, "Copy: Error transfering data", kErrorCaption, MB_ICONEXCLAMATION);
        GlobalFree(dib);  // the clipboard did not take it, so it is still ours
    }
    // Once SetClipboardData succeeds, the system owns the handle. That is why the palette is one
    // made for this copy and not the frame's hPalette, and why it is deleted only on failure.
    if (palette != nullptr &&
        SetClipboardData(CF_PALETTE, reinterpret_cast<HANDLE>(palette)) == 0) {
        DeleteObject(palette);
    }
    CloseClipboard();
}

// A packed DIB of the locked picture, which it unlocks: the header and colour table unchanged,
// then the rows as they lie. 0 when memory runs out (an empty picture on the clipboard would
// be worse than none).
HGLOBAL TGenericPicWindow::MakeClipboardCopy() {
    // Runs on every way out, including the early return, and only after the samples have been
    // copied.
    tarvik::AtScopeEnd unlockBitmap([this] { UnlockBMP(); });
    const BITMAPINFOHEADER& h = bmpInfo->bmiHeader;
    // With 8 bits a pixel the colour table has 256 entries of 4 bytes, 1024 bytes between the
    // header and the rows.
    const DWORD headerSize = bmp::kInfoHeaderSize + 4 * (DWORD(1) << h.biBitCount);
    const DWORD imageSize = bmp::RowBytes(h.biWidth, h.biBitCount) * DWORD(h.biHeight);
    tarvik::OwnedBlock dib(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerSize + imageSize));
    {
        // The inner scope ends this lock before the block is released to the caller, so the
        // clipboard receives it unlocked.
        tarvik::BlockLock bytes(dib.get());
        if (!bytes.ok()) {
            return 0;
        }
        std::memcpy(bytes.as<BYTE>(), bmpInfo, headerSize);
        std::memcpy(bytes.as<BYTE>() + headerSize, hpPixel, imageSize);
    }
    return dib.Release();
}
