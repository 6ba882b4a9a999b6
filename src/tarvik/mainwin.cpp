/*
 * Runs the application's MDI frame window: it builds the menu state, grey palette, status line and
 * rubber cursor, then passes menu commands on to the active child window. The response table at
 * the end maps messages to methods. Typically a command first asks CheckForHelp whether the click
 * was a request for help, then casts ActiveChild to the window type it needs and does nothing when
 * the cast fails. The constructor makes what needs no window handle and SetupWindow makes the
 * rest, in an order that matters because the cursor masks depend on the cursor surface. Both
 * rubber cursors are drawn through that one surface and one pair of masks.
 */
#include "tarvik/mainwin.h"

#include <algorithm>
#include <new>
#include <vector>

#include "owl/applicat.h"
#include "system/controls/ctlstyles.h"
#include "system/core/bmptypes.h"
#include "system/core/keys.h"
#include "system/driver/driver.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/shell/clipboard.h"
#include "system/shell/help.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"
#include "tarvik/compwin.h"
#include "tarvik/guards.h"
#include "tarvik/miscfunc.h"
#include "tarvik/pictwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvikdb.h"

// Nonzero draws the rubber as an ellipse, zero as a rectangle. ZoomedRubberCursor notices a change
// by itself, but hRubberCursor keeps its old shape until ChangeRubber runs.
short bCircleRubber = 1;
short bShiftCenter = 1;
// SetupWindow copies this start value and that of bLivePreview into the menu check marks. Later
// changes must update the check mark too, as CMViewStatusBar and SetLivePreview do.
short bStatusBar = 1;
short bLivePreview = 1;
short bMirrorMarks = 0;

namespace {

// The commands that apply to an active child, grayed while there is none.
constexpr UINT kChildCommands[] = {
    CM_TRANSFORMFFT,         CM_TRANSFORMIFFT,   CM_TRANSFORMINVERT,
    CM_FILTERLOWPASS,        CM_FILTERHIGHPASS,  CM_FILTERBANDPASS,
    CM_FILTERBANDSTOP,       CM_FILTERBWLOWPASS, CM_FILTERBWHIGHPASS,
    CM_FILTERFREEHAND,       CM_EDITCOPY,        CM_EDITCUT,
    CM_FILESAVEAS,           CM_VIEWZOOMIN,      CM_VIEWZOOMOUT,
    CM_VIEWACTUALSIZE,       CM_VIEWFIT,         CM_FILTERFINDNOISE,
    CM_TRANSFORMREMOVENOISE, CM_FILEEXPORT,      CM_TRANSFORMPADDED,
};

constexpr int kStatusBarId = 730;
// The status line is one line of the system font with this much room above and below.
constexpr int kStatusBarPadding = 3;

constexpr int kPaletteEntries = 256;
constexpr WORD kPaletteVersion = 0x300;
// The 4 bytes are the two WORD fields, version and entry count, that stand before the entries in a
// LOGPALETTE.
constexpr UINT kPaletteBlockSize = 4 + kPaletteEntries * sizeof(PALETTEENTRY);  // 1032
// One complex number for each value a byte can have: 256 entries of 8 bytes.
constexpr DWORD kByteToComplexTableSize = 256 * sizeof(prcomplex);              // 2048

// The frame the driver's commands `status` and `preview` look at.
TMainWindow* theFrame = nullptr;

// The returned text is the error message, and an empty one means success. Without a frame the
// command still succeeds and prints an empty quoted status.
std::string StatusCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        return "status takes no arguments";
    }
    sys::DriverPrint("status " + sys::QuoteText(theFrame != nullptr ? theFrame->szStatus : ""));
    return "";
}

// Lets a driver script bring the active spectrum's preview to a settled state before it goes on.
// With no frame, or no spectrum active, it succeeds without doing anything.
std::string PreviewCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        return "preview takes no arguments";
    }
    if (theFrame != nullptr) {
        theFrame->SettlePreviews();
    }
    return "";
}

// The initialiser runs during static initialisation, so the commands are registered without a call
// from elsewhere. Because of the &&, preview is registered only if status was.
const bool registered = sys::RegisterDriverCommand("status", &StatusCommand) &&
                        sys::RegisterDriverCommand("preview", &PreviewCommand);

}  // namespace

void TMainWindow::SettlePreviews() {
    if (TComplexWindow* spectrum = ActiveComplex()) {
        spectrum->SettlePreview();
    }
}

// Nothing here may use HWindow, since the window does not exist yet; such work belongs in
// SetupWindow. The wait cursor is a shared system cursor, which is why the destructor does not
// destroy it.
TMainWindow::TMainWindow(LPCSTR title) : TMDIFrame(title, "TARVIK") {
    ChildMenuPos = tarvik::kWindowMenuPos;
    bHelpMode = 0;
    nRubberSize = kInitialRubberSize;
    hRubberCursor = nullptr;
    hWaitCursor = LoadCursor(nullptr, IDC_WAIT);
    BuildByteToComplexTable();
}

// Allocates and fills the byte-to-complex table. On failure the handle stays 0 and the frame
// carries on, so users of the table must check it.
void TMainWindow::BuildByteToComplexTable() {
    hByteToComplexTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kByteToComplexTableSize);
    if (hByteToComplexTable == 0) {
        // There is no window yet to own the box.
        MessageBox(nullptr, "TMainWindow::TMainWindow hByteToRealTable==NULL", kErrorCaption,
                   MB_OK);
        return;
    }
    // If the block cannot be locked, the table stays all zeros from GMEM_ZEROINIT. The lock ends
    // with the function, so the block is held unlocked between uses.
    tarvik::BlockLock table(hByteToComplexTable);
    if (table.ok()) {
        FillByteToComplexTable(table.as<prcomplex>());
    }
}

TMainWindow::~TMainWindow() {
    // The driver commands read theFrame at any later time, so it must not outlive the frame. The
    // comparison leaves the pointer alone if another frame has since taken it.
    if (theFrame == this) {
        theFrame = nullptr;
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first and hCursorBitmap is deleted after the context.
    if (hCursorDC != nullptr) {
        SelectObject(hCursorDC, hOldCursorBitmap);
        DeleteDC(hCursorDC);
    }
    if (hCursorBitmap != nullptr) {
        DeleteObject(hCursorBitmap);
    }
    // AllocateMasks leaves both blocks locked for the frame's whole life, hence the unlock before
    // each free.
    for (HGLOBAL mask : {hAndMask, hXorMask}) {
        if (mask != 0) {
            GlobalUnlock(mask);
            GlobalFree(mask);
        }
    }
    // Normally WMDestroy has already left the chain and cleared the flag; this covers a frame
    // destroyed without passing through it.
    if (bInViewerChain && HWindow != nullptr) {
        ChangeClipboardChain(HWindow, hWndNextViewer);
    }
    if (hPalette != nullptr) {
        DeleteObject(hPalette);
    }
    if (hRubberCursor != nullptr) {
        DestroyCursor(hRubberCursor);
    }
    if (hZoomedRubberCursor != nullptr) {
        DestroyCursor(hZoomedRubberCursor);
    }
    if (hByteToComplexTable != 0) {
        GlobalFree(hByteToComplexTable);
        hByteToComplexTable = 0;
    }
}

void TMainWindow::GetWindowClass(WNDCLASS& wc) {
    TMDIFrame::GetWindowClass(wc);
    wc.hIcon = LoadIcon(owl::AppInstance(), "COMPLEX");
}

// Completes the frame once its window exists. The last three calls must keep their order:
// MakeCursorSurface computes nMaskBytes, AllocateMasks allocates that many bytes, and
// SetRubberSize draws into the result.
void TMainWindow::SetupWindow() {
    HMENU menu = GetMenu(HWindow);
    // No child exists at the start, so the commands that need one begin grayed.
    for (UINT id : kChildCommands) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    }
    TMDIFrame::SetupWindow();
    // From here the frame gets WM_DRAWCLIPBOARD and must pass it to the returned window.
    // bInViewerChain records that the frame has to leave the chain again.
    hWndNextViewer = SetClipboardViewer(HWindow);
    bInViewerChain = true;
    EnableMenuItem(menu, CM_EDITPASTE,
                   MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_DIB) ? MF_ENABLED : MF_GRAYED));
    hPalette = CreateGrayscalePalette();
    theFrame = this;
    // For a child window the menu argument of CreateWindow carries the control id. The line is
    // made with no size and without WS_VISIBLE; LayoutStatusBar places it and shows or hides it.
    hStatusBar = CreateWindow("STATIC", "", WS_CHILD | SS_SIMPLE, 0, 0, 0, 0, HWindow,
                              reinterpret_cast<HMENU>(kStatusBarId), owl::AppInstance(), nullptr);
    CheckMenuItem(menu, CM_VIEWSTATUSBAR, MF_BYCOMMAND | (bStatusBar ? MF_CHECKED : MF_UNCHECKED));
    LayoutStatusBar();
    CheckMenuItem(menu, CM_VIEWLIVEPREVIEW,
                  MF_BYCOMMAND | (bLivePreview ? MF_CHECKED : MF_UNCHECKED));
    MakeCursorSurface();
    AllocateMasks();
    SetRubberSize(nRubberSize);
}

// Makes a monochrome bitmap of the system cursor size and a memory context to draw on it. If
// either is missing, ChangeRubber finds the null handle and builds no cursor.
void TMainWindow::MakeCursorSurface() {
    nCursorWidth = static_cast<short>(GetSystemMetrics(SM_CXCURSOR));
    nCursorHeight = static_cast<short>(GetSystemMetrics(SM_CYCURSOR));
    hCursorBitmap = CreateBitmap(nCursorWidth, nCursorHeight, 1, 1, nullptr);
    HDC dc = GetDC(HWindow);
    hCursorDC = CreateCompatibleDC(dc);
    ReleaseDC(HWindow, dc);
    if (hCursorDC != nullptr && hCursorBitmap != nullptr) {
        hOldCursorBitmap = static_cast<HBITMAP>(SelectObject(hCursorDC, hCursorBitmap));
    }
    // One bit a pixel: a 32 x 32 cursor needs 32 / 8 = 4 bytes a row, times 32 rows = 128 bytes.
    // This matches the bitmap's own rows, which are padded to 16 bits, as long as the width is a
    // multiple of 16.
    nMaskBytes = static_cast<short>((nCursorWidth / 8) * nCursorHeight);
}

// Both masks are locked here and stay so, which keeps lpAndMask and lpXorMask valid between cursor
// builds. If the second allocation fails the first is kept for the destructor to free, and the
// null lpXorMask stops any cursor from being built. The brushes are stock objects and need no
// deletion.
void TMainWindow::AllocateMasks() {
    hAndMask = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(nMaskBytes));
    if (hAndMask != 0) {
        lpAndMask = static_cast<BYTE*>(GlobalLock(hAndMask));
        hXorMask = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(nMaskBytes));
        if (hXorMask != 0) {
            lpXorMask = static_cast<BYTE*>(GlobalLock(hXorMask));
            hWhiteBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            hBlackBrush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        }
    }
    if (hAndMask == 0 || hXorMask == 0) {
        MessageBox(HWindow, "Error allocating memory for rubber cursor..", kErrorCaption,
                   MB_ICONEXCLAMATION);
    }
}

// Builds a palette in which entry i is the grey (i, i, i), so an 8-bit grey value is also its
// palette index. The LOGPALETTE is a temporary block, freed on success and failure alike; the
// palette belongs to the frame, which deletes it in its destructor. A failed lock ends in the same
// message as a failed CreatePalette.
HPALETTE TMainWindow::CreateGrayscalePalette() {
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, kPaletteBlockSize);
    if (block == 0) {
        MessageBox(HWindow, "TMainWindow::CreateGrayscalePalette LocalAlloc(Palette)==NULL",
                   kErrorCaption, MB_ICONEXCLAMATION);
        return nullptr;
    }
    HPALETTE palette = nullptr;
    if (auto* logical = static_cast<LOGPALETTE*>(LocalLock(block))) {
        logical->palVersion = kPaletteVersion;
        logical->palNumEntries = kPaletteEntries;
        PALETTEENTRY* entries = logical->palPalEntry;
        for (int i = 0; i < kPaletteEntries; ++i) {
            const BYTE grey = static_cast<BYTE>(i);
            entries[i] = PALETTEENTRY{grey, grey, grey, 0};
        }
        palette = CreatePalette(logical);
        LocalUnlock(block);
    }
    LocalFree(block);
    if (palette == nullptr) {
        MessageBox(HWindow, "CreateGrayScalePalette failed..", kErrorCaption, MB_OK);
    }
    return palette;
}

void TMainWindow::SetRubberSize(int size) {
    nRubberSize = static_cast<short>(size);
    ChangeRubber();
}

// Draws one mask on the shared bitmap and copies its bits out. The AND mask has a white ground and
// black shape, the XOR mask the reverse: outside, 1 then 0 leaves the screen as it is; inside, 0
// then 1 gives white. The black pen puts 0 in both masks along the edge, so the rubber is a white
// shape with a black outline. The surface and masks must exist; callers check that.
void TMainWindow::DrawRubberMask(HBRUSH background, HBRUSH shape, BYTE* mask, int s) {
    SelectObject(hCursorDC, background);
    PatBlt(hCursorDC, 0, 0, nCursorWidth, nCursorHeight, PATCOPY);
    SelectObject(hCursorDC, shape);
    SelectObject(hCursorDC, GetStockObject(BLACK_PEN));
    if (bCircleRubber) {
        Ellipse(hCursorDC, 0, 0, s, s);
    } else {
        Rectangle(hCursorDC, 0, 0, s, s);
    }
    GetBitmapBits(hCursorBitmap, nMaskBytes, mask);
}

// Rebuilds the unzoomed cursor from nRubberSize and bCircleRubber. The old cursor is destroyed
// first, so after a failure hRubberCursor is null rather than stale.
void TMainWindow::ChangeRubber() {
    if (hRubberCursor != nullptr) {
        DestroyCursor(hRubberCursor);
        hRubberCursor = nullptr;
    }
    // Without the masks (or the surface) there is nothing to build a cursor from: the spectrum
    // windows then show none.
    if (lpAndMask == nullptr || lpXorMask == nullptr || hCursorDC == nullptr ||
        hCursorBitmap == nullptr) {
        return;
    }
    DrawRubberMask(hWhiteBrush, hBlackBrush, lpAndMask, nRubberSize);
    DrawRubberMask(hBlackBrush, hWhiteBrush, lpXorMask, nRubberSize);
    // The shape is drawn from the top left corner, so its middle, and thus the hot spot, is at
    // half its size: for a 16-pixel rubber at (8, 8), not at the middle of the cursor bitmap.
    hRubberCursor = CreateCursor(owl::AppInstance(), nRubberSize / 2, nRubberSize / 2, nCursorWidth,
                                 nCursorHeight, lpAndMask, lpXorMask);
}

// The new window takes over info and hBits, so a caller must let go of both, as OpenDIB and
// ImportPictureFile do with parts.Release, and not free them.
TWindowsObject* TMainWindow::CreateChild(const char* name, BITMAPINFO* info, HGLOBAL hBits) {
    return GetApplication()->MakeWindow(new TPictureWindow(this, name, info, hBits));
}

TWindowsObject* TMainWindow::CreateComplexChild(const char* name, HGLOBAL hComplex,
                                                BITMAPINFO* info, HGLOBAL hBits) {
    return GetApplication()->MakeWindow(new TComplexWindow(this, name, hComplex, info, hBits));
}

// Returns 1 when the menu choice was made with F1, after opening the help index; the command must
// then do nothing. The mode is cleared here, so it swallows a single command. The id has no
// influence: the same index opens for each command.
int TMainWindow::CheckForHelp(int /*id*/) {
    if (bHelpMode == 0) {
        return 0;
    }
    bHelpMode = 0;
    WinHelp(HWindow, tarvik::kHelpFile, HELP_INDEX, 0);
    return 1;
}

// Asks before exit whenever a child window is active, whether or not its picture was changed.
// Without one the frame closes at once.
BOOL TMainWindow::CanClose() {
    if (ActiveChild == nullptr) {
        return TRUE;
    }
    return MessageBox(HWindow,
                      "Any changes not saved will be lost.\nDo you really want to exit Tarvik?",
                      kWarningCaption, MB_OKCANCEL) == IDOK;
}

// Realizes the grey palette as the foreground palette when the frame is about to get the focus.
// RealizePalette returns how many entries were mapped anew; if there were some, pixels on the
// screen may show wrong greys, so the window is repainted. The result tells the system whether a
// palette was realized.
void TMainWindow::WMQueryNewPalette(TMessage& msg) {
    HDC dc = GetDC(HWindow);
    SelectPalette(dc, hPalette, FALSE);
    const UINT changed = RealizePalette(dc);
    ReleaseDC(HWindow, dc);
    if (changed != 0) {
        InvalidateRect(HWindow, nullptr, TRUE);
    }
    msg.Result = changed != 0;
}

// WM_ENTERIDLE arrives while a menu is open. If F1 is down (the high bit of its key state), help
// mode is set and a Return key is posted, so the menu chooses the highlighted item itself. That
// item's command then reaches CheckForHelp, which opens help instead of running it.
void TMainWindow::WMIdle(TMessage& msg) {
    if (msg.WParam == MSGF_MENU && (GetKeyState(VK_F1) & 0x8000) != 0) {
        bHelpMode = 1;
        PostMessage(HWindow, WM_KEYDOWN, VK_RETURN, 0);
    }
    DefWndProc(msg);
}

// Each viewer must hand the message on, or those after it in the chain miss the change. Paste is
// then enabled only if the clipboard holds a DIB.
void TMainWindow::WMDrawClipboard(TMessage& msg) {
    if (hWndNextViewer != nullptr) {
        SendMessage(hWndNextViewer, WM_DRAWCLIPBOARD, msg.WParam, msg.LParam);
    }
    EnableMenuItem(GetMenu(HWindow), CM_EDITPASTE,
                   MF_BYCOMMAND | (IsClipboardFormatAvailable(CF_DIB) ? MF_ENABLED : MF_GRAYED));
}

// WParam is the window leaving and LParam the one after it. If the chain is frame, A, B and A
// leaves, the frame takes B as its next and the message stops here; a removal further along is
// passed on.
void TMainWindow::WMChangeCBChain(TMessage& msg) {
    if (reinterpret_cast<HWND>(msg.WParam) == hWndNextViewer) {
        hWndNextViewer = reinterpret_cast<HWND>(msg.LParam);
    } else if (hWndNextViewer != nullptr) {
        SendMessage(hWndNextViewer, WM_CHANGECBCHAIN, msg.WParam, msg.LParam);
    }
}

void TMainWindow::WMDestroy(TMessage& msg) {
    // The chain must lose the frame before its handle dies; the destructor runs only after.
    if (bInViewerChain) {
        ChangeClipboardChain(HWindow, hWndNextViewer);
        // Keeps the destructor from leaving the chain a second time.
        bInViewerChain = false;
    }
    TMDIFrame::WMDestroy(msg);
}

// Null both when no child is active and when the active one is of another type; the callers treat
// the two alike and do nothing.
TPictureWindow* TMainWindow::ActivePicture() const {
    return dynamic_cast<TPictureWindow*>(ActiveChild);
}

TComplexWindow* TMainWindow::ActiveComplex() const {
    return dynamic_cast<TComplexWindow*>(ActiveChild);
}

void TMainWindow::CMTransformFFT(TMessage&) {
    if (CheckForHelp(CM_TRANSFORMFFT)) {
        return;
    }
    if (TPictureWindow* picture = ActivePicture()) {
        picture->PerformFFT();
    }
}

void TMainWindow::CMTransformIFFT(TMessage&) {
    if (CheckForHelp(CM_TRANSFORMIFFT)) {
        return;
    }
    if (TComplexWindow* spectrum = ActiveComplex()) {
        spectrum->PerformIFFT();
    }
}

// The filter commands differ only in the kind they store and the dialog they open.
void TMainWindow::RunFilter(int kind, void (TComplexWindow::*start)()) {
    if (CheckForHelp(kind)) {
        return;
    }
    if (TComplexWindow* spectrum = ActiveComplex()) {
        // The start methods take no arguments, so this field is how the kind reaches them and it
        // must be set before the call. The kind is the menu command id itself, cut to a short.
        spectrum->nFilterType = short(kind);
        (spectrum->*start)();
    }
}

void TMainWindow::CMFilterLowpass(TMessage&) {
    RunFilter(CM_FILTERLOWPASS, &TComplexWindow::ExecuteSmallDialog);
}
void TMainWindow::CMFilterHighpass(TMessage&) {
    RunFilter(CM_FILTERHIGHPASS, &TComplexWindow::ExecuteSmallDialog);
}
// The two band filters start through the large dialog; the low-pass and high-pass kinds use the
// small one.
void TMainWindow::CMFilterBandpass(TMessage&) {
    RunFilter(CM_FILTERBANDPASS, &TComplexWindow::ExecuteLargeDialog);
}
void TMainWindow::CMFilterBandstop(TMessage&) {
    RunFilter(CM_FILTERBANDSTOP, &TComplexWindow::ExecuteLargeDialog);
}
void TMainWindow::CMFilterBWLowpass(TMessage&) {
    RunFilter(CM_FILTERBWLOWPASS, &TComplexWindow::ExecuteSmallDialog);
}
void TMainWindow::CMFilterBWHighpass(TMessage&) {
    RunFilter(CM_FILTERBWHIGHPASS, &TComplexWindow::ExecuteSmallDialog);
}
// Passes PrepareToExecuteFilter directly, where the other filter commands pass a dialog method.
void TMainWindow::CMFilterFreehand(TMessage&) {
    RunFilter(CM_FILTERFREEHAND, &TComplexWindow::PrepareToExecuteFilter);
}

void TMainWindow::CMFilterOptions(TMessage&) {
    if (CheckForHelp(CM_FILTEROPTIONS)) {
        return;
    }
    auto* options = new (std::nothrow) TOptions(this, "RUBBER");
    if (options == nullptr) {
        MessageBox(HWindow, "TMainWindow::CMFilterOptions tdOptions==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    GetApplication()->ExecDialog(options);
}

void TMainWindow::CMFilterFindNoise(TMessage&) {
    if (CheckForHelp(CM_FILTERFINDNOISE)) {
        return;
    }
    if (TComplexWindow* spectrum = ActiveComplex()) {
        spectrum->FindPeriodicNoise();
    }
}

void TMainWindow::CMTransformRemoveNoise(TMessage&) {
    if (CheckForHelp(CM_TRANSFORMREMOVENOISE)) {
        return;
    }
    if (TPictureWindow* picture = ActivePicture()) {
        picture->RemovePeriodicNoise();
    }
}

void TMainWindow::CMTransformInvert(TMessage&) {
    if (CheckForHelp(CM_TRANSFORMINVERT)) {
        return;
    }
    if (TPictureWindow* picture = ActivePicture()) {
        tarvik::WaitCursor wait(hWaitCursor);
        picture->Invert();
    }
}

// Wider than ActivePicture: spectrum windows match as well, so the view commands work on both.
TGenericPicWindow* TMainWindow::ActivePictureWindow() const {
    return dynamic_cast<TGenericPicWindow*>(ActiveChild);
}

void TMainWindow::CMViewZoomIn(TMessage&) {
    if (CheckForHelp(CM_VIEWZOOMIN)) {
        return;
    }
    if (TGenericPicWindow* window = ActivePictureWindow()) {
        window->ZoomBy(1);
    }
}

void TMainWindow::CMViewZoomOut(TMessage&) {
    if (CheckForHelp(CM_VIEWZOOMOUT)) {
        return;
    }
    if (TGenericPicWindow* window = ActivePictureWindow()) {
        window->ZoomBy(-1);
    }
}

void TMainWindow::CMViewActualSize(TMessage&) {
    if (CheckForHelp(CM_VIEWACTUALSIZE)) {
        return;
    }
    if (TGenericPicWindow* window = ActivePictureWindow()) {
        // Zoom is a signed level with 0 as actual size, so stepping by the negated level returns
        // there: from level 2 the step is -2.
        window->ZoomBy(-window->nZoom);
    }
}

void TMainWindow::CMViewFit(TMessage&) {
    if (CheckForHelp(CM_VIEWFIT)) {
        return;
    }
    if (TGenericPicWindow* window = ActivePictureWindow()) {
        window->ZoomToFit();
    }
}

void TMainWindow::CMViewStatusBar(TMessage&) {
    if (CheckForHelp(CM_VIEWSTATUSBAR)) {
        return;
    }
    bStatusBar = bStatusBar ? 0 : 1;
    CheckMenuItem(GetMenu(HWindow), CM_VIEWSTATUSBAR,
                  MF_BYCOMMAND | (bStatusBar ? MF_CHECKED : MF_UNCHECKED));
    LayoutStatusBar();
}

void TMainWindow::CMViewLivePreview(TMessage&) {
    if (CheckForHelp(CM_VIEWLIVEPREVIEW)) {
        return;
    }
    SetLivePreview(!bLivePreview);
}

// Switching on refreshes just the active spectrum, while switching off closes the previews of all
// spectrum children. The flag and check mark are set before any window is called.
void TMainWindow::SetLivePreview(bool on) {
    bLivePreview = on ? 1 : 0;
    CheckMenuItem(GetMenu(HWindow), CM_VIEWLIVEPREVIEW,
                  MF_BYCOMMAND | (bLivePreview ? MF_CHECKED : MF_UNCHECKED));
    if (on) {
        if (TComplexWindow* spectrum = ActiveComplex()) {
            spectrum->UpdateFreehandPreview();  // the marks painted so far, if any
        }
        return;
    }
    // The windows are gathered first and their previews closed afterwards, because closing one may
    // change the child list that GetWindow is walking.
    std::vector<TComplexWindow*> spectra;
    if (ClientWnd != nullptr) {
        for (HWND h = GetWindow(ClientWnd->HWindow, GW_CHILD); h != nullptr;
             h = GetWindow(h, GW_HWNDNEXT)) {
            if (auto* spectrum = dynamic_cast<TComplexWindow*>(TWindowsObject::FromHandle(h))) {
                spectra.push_back(spectrum);
            }
        }
    }
    for (TComplexWindow* spectrum : spectra) {
        spectrum->ClosePreview();
    }
}

// The text is stored even when there is no status line, since the driver's status command reads
// szStatus. An unchanged text returns early, which spares a needless redraw.
void TMainWindow::SetStatusText(const std::string& text) {
    if (text == szStatus) {
        return;
    }
    szStatus = text;
    if (hStatusBar != nullptr) {
        SetWindowText(hStatusBar, szStatus.c_str());
    }
}

// Divides the frame's client area between the MDI client above and the status line below. It does
// nothing before both windows exist or while the frame is an icon. With a font height of 16 the
// line is 16 + 2 * 3 = 22 pixels, so in an area 400 high it starts at 378 and the MDI client gets
// the 378 above.
void TMainWindow::LayoutStatusBar() {
    HWND client = ClientWnd != nullptr ? ClientWnd->HWindow : nullptr;
    if (HWindow == nullptr || client == nullptr || IsIconic(HWindow)) {
        return;
    }
    RECT r;
    GetClientRect(HWindow, &r);
    int height = 0;
    if (bStatusBar && hStatusBar != nullptr) {
        HDC dc = GetDC(hStatusBar);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        ReleaseDC(hStatusBar, dc);
        // Limited to the area's own height, so a very low frame gives the line all of it and the
        // MDI client a height of 0, not a negative one.
        height = std::min<int>(tm.tmHeight + 2 * kStatusBarPadding, r.bottom);
        MoveWindow(hStatusBar, 0, r.bottom - height, r.right, height, TRUE);
        ShowWindow(hStatusBar, SW_SHOW);
    } else if (hStatusBar != nullptr) {
        ShowWindow(hStatusBar, SW_HIDE);
    }
    MoveWindow(client, 0, 0, r.right, r.bottom - height, TRUE);
}

void TMainWindow::WMSize(TMessage& msg) {
    // The base class goes first because default MDI frame handling sizes the client to the full
    // area; LayoutStatusBar then takes back the room for the line.
    TMDIFrame::WMSize(msg);
    if (msg.WParam != SIZEICONIC) {
        LayoutStatusBar();
    }
}

// Returns the rubber cursor for a zoom level, or null if none can be built. The frame keeps
// ownership: a later call for another size or shape destroys the cursor returned earlier, so
// callers should ask again rather than store it.
HCURSOR TMainWindow::ZoomedRubberCursor(int zoom) {
    if (zoom == 0) {
        return hRubberCursor;
    }
    // Each level doubles or halves the size: a rubber of 8 becomes 32 at level 2 and 2 at level
    // -2. The clamp keeps at least one pixel and at most the cursor's width, so 20 at level 1
    // gives 32, not 40, on a 32-pixel cursor.
    const long zoomed = zoom > 0 ? long(nRubberSize) << zoom : long(nRubberSize) >> -zoom;
    const int pixels = int(std::clamp<long>(zoomed, 1, nCursorWidth));
    // The cache is keyed by the resulting pixels and shape, not by the zoom, so levels that clamp
    // to the same size share one cursor and a changed nRubberSize is noticed without a reset.
    if (hZoomedRubberCursor != nullptr && pixels == nZoomedRubberPixels &&
        bCircleRubber == bZoomedRubberCircle) {
        return hZoomedRubberCursor;
    }
    if (hZoomedRubberCursor != nullptr) {
        DestroyCursor(hZoomedRubberCursor);
        hZoomedRubberCursor = nullptr;
    }
    if (lpAndMask == nullptr || lpXorMask == nullptr || hCursorDC == nullptr ||
        hCursorBitmap == nullptr) {
        return nullptr;
    }
    DrawRubberMask(hWhiteBrush, hBlackBrush, lpAndMask, pixels);
    DrawRubberMask(hBlackBrush, hWhiteBrush, lpXorMask, pixels);
    hZoomedRubberCursor = CreateCursor(owl::AppInstance(), pixels / 2, pixels / 2, nCursorWidth,
                                       nCursorHeight, lpAndMask, lpXorMask);
    nZoomedRubberPixels = pixels;
    bZoomedRubberCircle = bCircleRubber;
    return hZoomedRubberCursor;
}

void TMainWindow::CMHelpIndex(TMessage&) {
    WinHelp(HWindow, tarvik::kHelpFile, HELP_INDEX, 0);
}

void TMainWindow::CMHelpAbout(TMessage&) {
    auto* about = new (std::nothrow) TDialog(this, "ABOUT");
    if (about == nullptr) {
        MessageBox(HWindow, "TMainWindow::CMHelpAbout tdAbout==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    GetApplication()->ExecDialog(about);
}

// Window messages are listed by their own number, menu commands as CM_FIRST plus the id; menu
// calls such as EnableMenuItem take the bare id. A new command needs an entry here, and one in
// kChildCommands if it should start grayed until a child is active.
DEFINE_RESPONSE_TABLE(
    TMainWindow, TMDIFrame, owl::Respond<&TMainWindow::WMQueryNewPalette>(WM_QUERYNEWPALETTE),
    owl::Respond<&TMainWindow::WMIdle>(WM_ENTERIDLE),
    owl::Respond<&TMainWindow::WMDrawClipboard>(WM_DRAWCLIPBOARD),
    owl::Respond<&TMainWindow::WMChangeCBChain>(WM_CHANGECBCHAIN),
    owl::Respond<&TMainWindow::WMDestroy>(WM_DESTROY),
    owl::Respond<&TMainWindow::CMFileOpen>(CM_FIRST + CM_FILEOPEN),
    owl::Respond<&TMainWindow::CMFileSaveAs>(CM_FIRST + CM_FILESAVEAS),
    owl::Respond<&TMainWindow::CMEditCut>(CM_FIRST + CM_EDITCUT),
    owl::Respond<&TMainWindow::CMEditCopy>(CM_FIRST + CM_EDITCOPY),
    owl::Respond<&TMainWindow::CMEditPaste>(CM_FIRST + CM_EDITPASTE),
    owl::Respond<&TMainWindow::CMTransformFFT>(CM_FIRST + CM_TRANSFORMFFT),
    owl::Respond<&TMainWindow::CMTransformIFFT>(CM_FIRST + CM_TRANSFORMIFFT),
    owl::Respond<&TMainWindow::CMTransformInvert>(CM_FIRST + CM_TRANSFORMINVERT),
    owl::Respond<&TMainWindow::CMFilterLowpass>(CM_FIRST + CM_FILTERLOWPASS),
    owl::Respond<&TMainWindow::CMFilterHighpass>(CM_FIRST + CM_FILTERHIGHPASS),
    owl::Respond<&TMainWindow::CMFilterBandpass>(CM_FIRST + CM_FILTERBANDPASS),
    owl::Respond<&TMainWindow::CMFilterBandstop>(CM_FIRST + CM_FILTERBANDSTOP),
    owl::Respond<&TMainWindow::CMFilterBWLowpass>(CM_FIRST + CM_FILTERBWLOWPASS),
    owl::Respond<&TMainWindow::CMFilterBWHighpass>(CM_FIRST + CM_FILTERBWHIGHPASS),
    owl::Respond<&TMainWindow::CMFilterFreehand>(CM_FIRST + CM_FILTERFREEHAND),
    owl::Respond<&TMainWindow::CMFilterOptions>(CM_FIRST + CM_FILTEROPTIONS),
    owl::Respond<&TMainWindow::CMFilterFindNoise>(CM_FIRST + CM_FILTERFINDNOISE),
    owl::Respond<&TMainWindow::CMTransformRemoveNoise>(CM_FIRST + CM_TRANSFORMREMOVENOISE),
    owl::Respond<&TMainWindow::CMViewZoomIn>(CM_FIRST + CM_VIEWZOOMIN),
    owl::Respond<&TMainWindow::CMViewZoomOut>(CM_FIRST + CM_VIEWZOOMOUT),
    owl::Respond<&TMainWindow::CMViewActualSize>(CM_FIRST + CM_VIEWACTUALSIZE),
    owl::Respond<&TMainWindow::CMViewFit>(CM_FIRST + CM_VIEWFIT),
    owl::Respond<&TMainWindow::CMViewStatusBar>(CM_FIRST + CM_VIEWSTATUSBAR),
    owl::Respond<&TMainWindow::CMViewLivePreview>(CM_FIRST + CM_VIEWLIVEPREVIEW),
    owl::Respond<&TMainWindow::WMSize>(WM_SIZE),
    owl::Respond<&TMainWindow::CMHelpIndex>(CM_FIRST + CM_HELPINDEX),
    owl::Respond<&TMainWindow::CMHelpAbout>(CM_FIRST + CM_HELPABOUT),
    owl::Respond<&TMainWindow::CMFileImport>(CM_FIRST + CM_FILEIMPORT),
    owl::Respond<&TMainWindow::CMFileExport>(CM_FIRST + CM_FILEEXPORT),
    owl::Respond<&TMainWindow::CMTransformPadded>(CM_FIRST + CM_TRANSFORMPADDED))
