// TGenericPicWindow: the MDI child that holds one bitmap picture (an 8-bit DIB), shows it with
// the frame's grey palette, scrolls it and gives the window its caption. Base of the picture
// window (TPictureWindow) and of the spectrum window (TComplexWindow), whose bitmap picture is
// its amplitude image.
#pragma once

#include <cstddef>

#include "owl/owl.h"
#include "system/system.h"

class TProgressDialog;

// Longest picture name kept, with its terminating zero, and longest caption.
constexpr int kPictureNameSize = 80;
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
    char szName[kPictureNameSize];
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

    DECLARE_RESPONSE_TABLE(TGenericPicWindow);

  protected:
    // Copies bytes from block hSrc to block hDst; when either cannot be locked, shows
    // lockFailure (caption "Tarvik - Error") and copies nothing. Both end unlocked.
    void CopyBlock(HGLOBAL hSrc, HGLOBAL hDst, std::size_t bytes, const char* lockFailure);
    // The frame's grey palette, selected by every paint.
    HPALETTE FramePalette() const;
    // The frame's menu, whose items follow the active child.
    HMENU FrameMenu() const;

  private:
    HGLOBAL MakeClipboardCopy();
    void SetCaptionFrom(const char* name, int bBitmap);
    void FitToFrame();
};
