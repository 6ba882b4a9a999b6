// TPictureWindow: the MDI child showing a bitmap picture, with Transform FFT, Invert, Remove
// periodic noise, Cut, Copy and Save as.
#pragma once

#include "tarvik/denoise.h"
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
    // Whether Transform FFT (and Remove periodic noise) can take this picture: square, with a
    // side that passes PowerOf2.
    bool CanTransform() const;
    // Transform Remove periodic noise: a new picture window, named after this one with
    // " (denoised)", without the sinusoids found in the spectrum; a box when none are.
    void RemovePeriodicNoise();
    // Whether Transform FFT padded takes this picture: one FFT does not take whose padded
    // square is one the transform takes.
    bool CanPadForFFT() const;
    // Transform FFT padded: the picture padded into its power-of-two square (the fill as the
    // option bMirrorPadding says), transformed in a new spectrum window that remembers where
    // the picture lies in the square.
    void PerformPaddedFFT();

    DECLARE_RESPONSE_TABLE(TPictureWindow);

  private:
    // The removal into the pixel block hOut; Cancelled also after a box of its own.
    tarvik::RemoveResult RemoveInto(HGLOBAL hOut);
};
