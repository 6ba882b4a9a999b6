// TGenericPicWindow: the MDI child that holds one bitmap picture (an 8-bit DIB), shows it with
// the frame's grey palette, scrolls it and gives the window its caption. Base of the picture
// window (TPictureWindow) and of the spectrum window (TComplexWindow), whose bitmap picture is
// its amplitude image.
#pragma once

#include <cstddef>
#include <string>

#include "owl/tmessage.h"
#include "owl/window.h"
#include "system/core/wintypes.h"
#include "tarvik/zoom.h"

struct BITMAPINFO;   // system/core/bmptypes.h
struct PAINTSTRUCT;  // system/gdi/gditypes.h
class TProgressDialog;

// Longest caption, with its terminating zero. The picture's name is kept whole, however long.
constexpr int kPictureCaptionSize = 100;

class TGenericPicWindow : public TWindow {
  public:
    // parent: the main frame (the window becomes an MDI child). The window takes over info
    // (allocated with new) and the pixel block hBits, and frees both in its destructor.
    // bBitmap: nonzero for a picture window, 0 for a spectrum window (caption "Complex: ").
    TGenericPicWindow(TWindowsObject* parent, const char* name, BITMAPINFO* info, HGLOBAL hBits,
                      int bBitmap);
    ~TGenericPicWindow() override;

    BITMAPINFO* bmpInfo;
    HGLOBAL hBits;
    std::string szName;  // a path, a file name or "<Clipboard>"
    BYTE* hpPixel = nullptr;
    TProgressDialog* pProgress = nullptr;

    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    // The scroll range is the picture size less the window's outer size; back to the origin.
    void AdjustScroller();
    void WMSize(TMessage& msg);

    // Locks hBits into hpPixel; nonzero when that worked.
    int LockBMP();
    void UnlockBMP();
    // A copy of info (header and colour table) allocated with new, or null without memory.
    BITMAPINFO* MakeDuplicateBMPInfo(const BITMAPINFO* info);
    // Test seam: the next count header copies fail as if memory had run out.
    static void FailNextHeaderCopies(int count);
    // Copies the pixel rows of a picture of this window's size from hSrc to hDst.
    void CopyBMP(HGLOBAL hSrc, HGLOBAL hDst);
    // Puts the picture on the clipboard.
    virtual void EditCopy();

    // Zoom (see zoom.h): the exponent, 0 at actual size. SetZoom keeps the picture point
    // under the client point anchor where it is; ZoomBy steps around the client area's
    // centre; ZoomToFit makes the whole picture fit the client area.
    int nZoom = 0;
    void SetZoom(int zoom, POINT anchor);
    void ZoomBy(int steps);
    void ZoomToFit();
    long ZoomedWidth() const;
    long ZoomedHeight() const;
    // The picture coordinates of client point p at the present zoom and scroll position (not
    // necessarily inside the picture; left of or above it negative).
    POINT ClientToPicture(POINT p) const;

    // The status line's readout of the picture point under client point p.
    void ShowReadout(POINT client);
    void WMReadoutMove(TMessage& msg);
    void WMMouseWheel(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TGenericPicWindow);

  protected:
    // Replaces the caption made from the picture's name (the zoom is shown after it).
    void SetCaptionText(const std::string& caption);
    // How a zoomed-out view reduces a block of samples to one pixel.
    virtual tarvik::ZoomReduce Reduction() const { return tarvik::ZoomReduce::Average; }
    // Samples shown in red at zooms other than 1 (w x h bytes, top-down), or null.
    virtual const BYTE* ZoomOverlay() { return nullptr; }
    // Called after the zoom has changed (the window is repainted afterwards).
    virtual void ZoomChanged() {}
    // The readout of picture point p (inside the picture) whose grey value is grey.
    virtual std::string ReadoutAt(POINT p, BYTE grey);
    // Where AdjustScroller puts the view: the top-left corner.
    virtual void StartScroll();
    // Draws the zoomed picture (locked in hpPixel) where ps asks for it.
    void PaintZoomed(HDC dc, const PAINTSTRUCT& ps);
    // Copies bytes from block hSrc to block hDst; when either cannot be locked, shows
    // lockFailure (caption "Tarvik - Error") and copies nothing. Both end unlocked.
    void CopyBlock(HGLOBAL hSrc, HGLOBAL hDst, std::size_t bytes, const char* lockFailure);
    // The frame's grey palette, selected by every paint.
    HPALETTE FramePalette() const;
    // The frame's menu, whose items follow the active child.
    HMENU FrameMenu() const;
    // The caption at zoom 1 (SetCaptionText replaces it).
    const std::string& BaseCaption() const { return szCaption; }

  private:
    HGLOBAL MakeClipboardCopy();
    void SetCaptionFrom(const char* name, int bBitmap);
    void ShowZoomInCaption();
    std::string szCaption;  // the caption at zoom 1
    void FitToFrame();
};
