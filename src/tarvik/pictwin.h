// TPictureWindow: the MDI child showing a bitmap picture, with Transform FFT, Invert, Cut,
// Copy and Save as.
#pragma once

#include "tarvik/genpwin.h"

class TPictureWindow : public TGenericPicWindow {
  public:
    TPictureWindow(TWindowsObject* parent, const char* name, BITMAPINFO* info, HGLOBAL hBits);
    ~TPictureWindow() override;

    LPCSTR GetClassName() override { return "Tarvik:PictureWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;

    void WMMDIActivate(TMessage& msg);
    // Enables (MF_ENABLED) or grays (MF_GRAYED) the commands that apply to this window.
    void SetMenuItems(UINT flag);
    // Every grey value g becomes 255 - g, in place.
    void Invert();
    // Transform FFT: a new spectrum window from this picture.
    void PerformFFT();
    // Whether Transform FFT padded takes this picture: one FFT does not take (not square, or
    // the side not a power of two) whose padded square is one the transform takes.
    bool CanPadForFFT() const;
    // Transform FFT padded: the picture padded into its power-of-two square (the fill as the
    // option bMirrorPadding says), transformed in a new spectrum window that remembers where
    // the picture lies in the square.
    void PerformPaddedFFT();

    DECLARE_RESPONSE_TABLE(TPictureWindow);
};
