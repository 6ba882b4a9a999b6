// Periodic noise on the windows: Find periodic noise marks the peaks of a spectrum window as the
// rubber would, and Remove periodic noise makes a new picture window without the sinusoids.
#include <string>

#include "system/core/bmptypes.h"
#include "system/gdi/gdi.h"
#include "system/window/paint.h"
#include "tarvik/compwin.h"
#include "tarvik/denoise.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/pictwin.h"
#include "tarvik/tarvikdb.h"

namespace {

constexpr const char* kNothingFound = "No periodic noise found";
constexpr const char* kDenoisedSuffix = " (denoised)";

// Zero-filled and movable, with the slack added to dataBytes; 0 when there is no memory, which
// each caller tests before locking.
HGLOBAL NewBlock(DWORD dataBytes) {
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(dataBytes));
}

HCURSOR WaitCursorOf(TWindowsObject* parent) {
    auto* frame = dynamic_cast<TMainWindow*>(parent);
    return frame != nullptr ? frame->hWaitCursor : nullptr;
}

}  // namespace

// ---- Find periodic noise ----------------------------------------------------------------------

int TComplexWindow::SearchPeriodicNoise(tarvik::NoisePeaks* peaks) {
    // A 0 from here means the search did not complete, and the caller then stops without a word of
    // its own. A completed search that found nothing is told apart by peaks->count being 0.
    const short w = Side();
    const short h = short(bmpInfo->bmiHeader.biHeight);
    GlobalCompact(kCompactAll);
    // One float a sample: a 512 x 512 spectrum takes 262144 * 4 = 1048576 bytes, plus the slack.
    // The block is declared before its lock, so on every return the lock goes first and the block
    // after it.
    tarvik::OwnedBlock power(NewBlock(DWORD(w) * DWORD(h) * sizeof(float)));
    if (power.get() == 0) {
        MessageBox(HWindow, "Find periodic noise: Out of memory", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    tarvik::BlockLock powers(power.get());
    // LockComplex comes last in the test: when it fails or is not reached, there is no samples
    // lock to undo, and the unlock guard below is set up only once it has succeeded.
    if (!powers.ok() || !LockComplex()) {
        MessageBox(HWindow, "TComplexWindow::FindPeriodicNoise lock failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return 0;
    }
    tarvik::AtScopeEnd unlock([this] { UnlockComplex(); });
    tarvik::WaitCursor wait(WaitCursorOf(Parent));
    tarvik::ProgressScope dialog(this, "Finding periodic noise", &pProgress);
    if (!dialog.ok()) {
        return 0;
    }
    tarvik::DialogProgress progress(dialog.dialog());
    progress.SetText("Searching the spectrum..");
    return tarvik::FindNoisePeaks(prComplex, w, h, bCentered != 0, powers.as<float>(), peaks,
                                  progress);
}

void TComplexWindow::FindPeriodicNoise() {
    tarvik::NoisePeaks peaks;
    if (!SearchPeriodicNoise(&peaks)) {
        return;
    }
    if (peaks.count == 0) {
        MessageBox(HWindow, kNothingFound, kWarningCaption, MB_OK);
        return;
    }
    // With a zoom set, the marks surface must exist before any mark is drawn; without it the peaks
    // found are dropped and the window stays as it was.
    if (nZoom != 0 && !MakeMarksSurface()) {
        return;
    }
    // What the progress dialog covered is repainted first, or that repaint would wipe the marks.
    UpdateWindow(HWindow);
    // Taken only after UpdateWindow, and set to picture coordinates because the peaks are
    // positions in the picture, not in the window. The old pen and brush go back before the
    // release, so the window's own filter pen and brush do not stay selected in a context it has
    // given up.
    HDC dc = GetDC(HWindow);
    UsePictureCoordinates(dc);
    HGDIOBJ oldPen = SelectObject(dc, hFilterPen);
    HGDIOBJ oldBrush = SelectObject(dc, hFilterBrush);
    for (int i = 0; i < peaks.count; ++i) {
        DrawMark(dc, peaks.peak[i].x, peaks.peak[i].y, true);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    ReleaseDC(HWindow, dc);
}

// ---- Remove periodic noise --------------------------------------------------------------------

tarvik::RemoveResult TPictureWindow::RemoveInto(HGLOBAL hOut) {
    // Writes the cleaned picture into hOut, which stays the caller's. Failures of memory or
    // locking show their box here and return Cancelled, the result on which the caller shows
    // nothing more, so the user sees one box and not two.
    const int w = int(bmpInfo->bmiHeader.biWidth);
    const int h = int(bmpInfo->bmiHeader.biHeight);
    const DWORD samples = DWORD(w) * DWORD(h);
    tarvik::OwnedBlock work(NewBlock(samples * sizeof(prcomplex)));
    tarvik::OwnedBlock power(NewBlock(samples * sizeof(float)));
    tarvik::OwnedBlock table(NewBlock(DWORD(tarvik::NoiseTableBytes(w))));
    tarvik::ScratchRows rows(w);
    if (work.get() == 0 || power.get() == 0 || table.get() == 0 || !rows.ok()) {
        MessageBox(HWindow, "Remove periodic noise: Out of memory", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return tarvik::RemoveResult::Cancelled;
    }
    // Declared after the blocks they lock, so they are undone first; hOut too is unlocked again by
    // the time the caller hands it on.
    tarvik::BlockLock workSamples(work.get()), powers(power.get()), sums(table.get()), out(hOut);
    if (!workSamples.ok() || !powers.ok() || !sums.ok() || !out.ok() || !LockBMP()) {
        MessageBox(HWindow, "TPictureWindow::RemovePeriodicNoise lock failed", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return tarvik::RemoveResult::Cancelled;
    }
    tarvik::AtScopeEnd unlock([this] { UnlockBMP(); });
    tarvik::WaitCursor wait(WaitCursorOf(Parent));
    tarvik::ProgressScope dialog(this, "Removing periodic noise", &pProgress);
    if (!dialog.ok()) {
        return tarvik::RemoveResult::Cancelled;
    }
    tarvik::DialogProgress progress(dialog.dialog());
    tarvik::NoiseModel model;
    // Holds bare pointers into the blocks locked above, so it is good only while those locks and
    // rows last.
    const tarvik::RemoveScratch scratch{workSamples.as<prcomplex>(), rows.a(), rows.b(),
                                        powers.as<float>(), sums.as<double>()};
    // Rows are addressed by their padded length, not w: a picture 510 wide has rows of 512 bytes.
    return tarvik::RemovePeriodicNoise(hpPixel, out.as<BYTE>(), DWORD(PixelStride(short(w))), w, h,
                                       scratch, &model, progress);
}

void TPictureWindow::RemovePeriodicNoise() {
    GlobalCompact(kCompactAll);
    tarvik::PictureParts parts;
    // The same size as the source's pixel block, since the result keeps its width, height and row
    // padding.
    parts.bits = NewBlock(bmpInfo->bmiHeader.biSizeImage);
    if (parts.bits == 0) {
        MessageBox(HWindow, "Remove periodic noise: Out of memory", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    // Only Removed goes on to make a window; every other result ends the command with the source
    // picture's window left as the only one.
    switch (RemoveInto(parts.bits)) {
        case tarvik::RemoveResult::KernelFailed:
            MessageBox(HWindow, "FFT: Transform failed. Out of memory", kErrorCaption,
                       MB_ICONEXCLAMATION);
            return;
        case tarvik::RemoveResult::NothingFound:
            MessageBox(HWindow, kNothingFound, kWarningCaption, MB_OK);
            return;
        case tarvik::RemoveResult::Cancelled:
            return;
        case tarvik::RemoveResult::Removed:
            break;
    }
    // The header is copied only now, so a cancelled or fruitless run never makes one.
    parts.info = MakeDuplicateBMPInfo(bmpInfo);
    auto* frame = dynamic_cast<TMainWindow*>(Parent);
    if (parts.info == nullptr || frame == nullptr) {
        MessageBox(HWindow, "Remove periodic noise: Out of memory", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    // The new window owns the header and the pixels from here, also when it cannot be made.
    frame->CreateChild((std::string(szName) + kDenoisedSuffix).c_str(), parts.info, parts.bits);
    // Must follow the handover: parts would otherwise still hold the header and pixels that the
    // new window now owns.
    parts.Release();
}
