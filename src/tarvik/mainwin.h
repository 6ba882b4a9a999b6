// TMainWindow: Tarvik's MDI frame. It owns every picture window, answers every menu and
// accelerator command (handing each to the active child), and holds what the children share:
// the grey-scale palette, the hourglass, the rubber-brush cursor and the surface it is drawn
// on, the clipboard-viewer link and the byte-to-complex table. It also runs the menu help mode
// (F1 on a highlighted menu item opens help instead of the item) and asks before the program
// ends while pictures are open. The BMP file commands live in mainfile.cpp.
#pragma once

#include <cstddef>
#include <string>

#include "owl/filedial.h"
#include "owl/mdi.h"
#include "owl/tmessage.h"
#include "system/core/files.h"
#include "system/core/wintypes.h"

struct BITMAPINFO;  // system/core/bmptypes.h
namespace bmp {
struct PixelLayout;  // tarvik/bmpcodec.h
}

class TComplexWindow;
class TGenericPicWindow;
class TPictureWindow;

// Room for a path chosen in the file dialogs (the dialogs' name field takes fewer characters).
constexpr std::size_t kPathBufferSize = 4096;
// Bytes moved by one read or write of pixel data.
constexpr DWORD kFileChunkSize = 16384;
// The rubber size when the program starts, in pixels.
constexpr short kInitialRubberSize = 10;

class TMainWindow : public TMDIFrame {
  public:
    // The frame titled title on the menu "TARVIK"; builds hByteToComplexTable (a box says so
    // when it cannot, and the frame runs without it).
    explicit TMainWindow(LPCSTR title);
    // Releases, in order, the cursor surface, the mask blocks, the viewer link, the palette,
    // the rubber cursor and the byte-to-complex table: each only if it was made.
    ~TMainWindow() override;

    HPALETTE hPalette = nullptr;      // the grey palette every picture window paints with
    HCURSOR hWaitCursor = nullptr;    // the system hourglass
    HCURSOR hRubberCursor = nullptr;  // the rubber brush, shown over spectrum windows
    HWND hWndNextViewer = nullptr;    // the next window in the clipboard-viewer chain
    short nRubberSize = 0;            // the rubber's size in pixels
    short bHelpMode = 0;              // 1 while the menu help mode is armed
    HDC hCursorDC = nullptr;          // memory context the cursor masks are drawn on
    short nCursorWidth = 0;           // the system cursor size, pixels
    short nCursorHeight = 0;
    short nMaskBytes = 0;                // bytes in one cursor mask
    HBITMAP hCursorBitmap = nullptr;     // monochrome bitmap of cursor size, in hCursorDC
    HBITMAP hOldCursorBitmap = nullptr;  // what hCursorDC held before
    HGLOBAL hAndMask = 0;                // the cursor's AND mask block, locked for life
    HGLOBAL hXorMask = 0;                // the cursor's XOR mask block, locked for life
    BYTE* lpAndMask = nullptr;
    BYTE* lpXorMask = nullptr;
    HBRUSH hWhiteBrush = nullptr;  // stock brushes (never deleted)
    HBRUSH hBlackBrush = nullptr;

    BOOL CanClose() override;
    void GetWindowClass(WNDCLASS& wc) override;
    LPCSTR GetClassName() override { return "Tarvik:MainWindow"; }
    void SetupWindow() override;

    // A new picture window on the picture (info from new, hBits a pixel block), which it owns
    // from now on, made through the application; null when it could not be made (the library
    // says so and the window object has freed both).
    virtual TWindowsObject* CreateChild(const char* name, BITMAPINFO* info, HGLOBAL hBits);
    // The same for a spectrum window, which owns the complex block hComplex as well.
    virtual TWindowsObject* CreateComplexChild(const char* name, HGLOBAL hComplex, BITMAPINFO* info,
                                               HGLOBAL hBits);

    // A new grey palette owned by the caller, or 0 after a box.
    HPALETTE CreateGrayscalePalette();
    // At the start of a command: if the help mode is armed, disarms it, opens the help index
    // and returns 1 (the command then does nothing more); else 0.
    int CheckForHelp(int id);

    // The rubber brush: its size in pixels (1 to 32) and the cursor that shows it.
    void SetRubberSize(int size);
    int GetRubberSize() const { return nRubberSize; }
    // Rebuilds hRubberCursor from nRubberSize and the rubber's shape. Without the mask blocks
    // it builds nothing (and keeps no cursor).
    void ChangeRubber();
    // The rubber cursor drawn at the size a rubber of nRubberSize samples has at zoom (see
    // zoom.h), at most the system cursor's size; hRubberCursor at zoom 0.
    HCURSOR ZoomedRubberCursor(int zoom);

    // The status line at the bottom of the frame (View Status bar): the readout of the
    // window under the mouse. The text is kept while the bar is hidden.
    HWND hStatusBar = nullptr;
    std::string szStatus;
    void SetStatusText(const std::string& text);
    // Places the MDI client and the status line in the frame's client area.
    void LayoutStatusBar();
    // Waits for the live preview of the active spectrum window and shows it (the driver's
    // `preview`).
    void SettlePreviews();
    // View Live preview on or off: the item's check mark follows; off closes every preview,
    // on shows the active spectrum's marks painted so far.
    void SetLivePreview(bool on);

    // File Open's work: reads the BMP file at path into a new picture window. 1 when the
    // picture went to a window, 0 after a box.
    int LoadBitmapFile(const char* path);
    // Reads the picture from the open file (its biSize already checked) and hands it to
    // CreateChild under path. 1 when handed on, 0 after a box.
    int OpenDIB(HFILE hFile, const char* path);
    // Reads the rows the file holds into the zero-filled block, decoded and bottom-up; what the
    // file lacks stays 0. 0 after a box when there is no room for run-length encoded data.
    int GetBitmapData(HFILE hFile, HGLOBAL hBits, const bmp::PixelLayout& layout);
    // Save As's work: writes the active child's picture to path. 0 when the file could not be
    // made or its headers not written, else 1 (also when the user kept the old file).
    int SaveBitmapFile(const char* path);
    // Writes size bytes of the block at the file's position, in chunks; a box when one fails.
    // Returns whether every chunk was written whole.
    int WriteBitmapData(HFILE hFile, HGLOBAL hBits, DWORD size);

    // Responses.
    void WMQueryNewPalette(TMessage& msg);
    void WMIdle(TMessage& msg);
    void WMDrawClipboard(TMessage& msg);
    void WMChangeCBChain(TMessage& msg);
    // Leaves the clipboard-viewer chain while the window still exists, then the library's.
    void WMDestroy(TMessage& msg);
    void CMFileOpen(TMessage& msg);
    void CMFileSaveAs(TMessage& msg);
    // File Import: a picture of any common format as a new grey picture window.
    void CMFileImport(TMessage& msg);
    // File Export: the active window's picture as a grey PNG (and a spectrum's samples as .npy).
    void CMFileExport(TMessage& msg);
    // Import's work: the picture file at path in a new picture window. 1 when handed on to the
    // window, 0 after a box.
    int ImportPictureFile(const char* path);
    // Export's work on the active child: path gets the grey PNG; for a spectrum window, path
    // with the extension ".npy" gets its samples. 0 after a box, else 1 (also when the user kept
    // an existing file).
    int ExportPictureFile(const char* path);
    void CMEditCut(TMessage& msg);
    void CMEditCopy(TMessage& msg);
    void CMEditPaste(TMessage& msg);
    // Paste's work: a new picture window from the clipboard's 8-bit DIB.
    void CreateClipboardChild();
    void CMTransformFFT(TMessage& msg);
    void CMTransformIFFT(TMessage& msg);
    void CMTransformInvert(TMessage& msg);
    void CMTransformPadded(TMessage& msg);
    void CMFilterLowpass(TMessage& msg);
    void CMFilterHighpass(TMessage& msg);
    void CMFilterBandpass(TMessage& msg);
    void CMFilterBandstop(TMessage& msg);
    void CMFilterBWLowpass(TMessage& msg);
    void CMFilterBWHighpass(TMessage& msg);
    void CMFilterFreehand(TMessage& msg);
    void CMFilterOptions(TMessage& msg);
    void CMViewZoomIn(TMessage& msg);
    void CMViewZoomOut(TMessage& msg);
    void CMViewActualSize(TMessage& msg);
    void CMViewFit(TMessage& msg);
    void CMViewStatusBar(TMessage& msg);
    void CMViewLivePreview(TMessage& msg);
    void WMSize(TMessage& msg);
    // Periodic noise: marks on the active spectrum window; a denoised copy of the active picture.
    void CMFilterFindNoise(TMessage& msg);
    void CMTransformRemoveNoise(TMessage& msg);
    void CMHelpIndex(TMessage& msg);
    void CMHelpAbout(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TMainWindow);

  private:
    bool bInViewerChain = false;            // joined in SetupWindow, left when the window goes
    HCURSOR hZoomedRubberCursor = nullptr;  // the last cursor ZoomedRubberCursor built
    int nZoomedRubberPixels = 0;
    short bZoomedRubberCircle = 1;

    void BuildByteToComplexTable();
    void MakeCursorSurface();
    void AllocateMasks();
    void DrawRubberMask(HBRUSH background, HBRUSH shape, BYTE* mask, int size);
    // The active child when it is a picture window (a spectrum window), else null.
    TPictureWindow* ActivePicture() const;
    TComplexWindow* ActiveComplex() const;
    TGenericPicWindow* ActivePictureWindow() const;
    // A filter command: the help test, then the kind into the active spectrum window and the
    // start of that filter (its dialog, or the freehand filter at once).
    void RunFilter(int kind, void (TComplexWindow::*start)());
    // Runs a file dialog on templateId for path; true when it closed with OK.
    bool RunFileDialog(int templateId, char* path);
    // The same starting from pattern, with extension as the default one ("" for none).
    bool RunPatternDialog(int templateId, char* path, const char* pattern, const char* extension);
    // Paste's work on the locked clipboard block (null when it could not be locked) of size
    // bytes: a new picture window, or a box saying why not.
    void PasteFrom(const BYTE* bytes, DWORD size);
    // A step of SaveBitmapFile.
    int WriteFile(HFILE hFile, const BITMAPINFO* info, HGLOBAL hBits);
};

// The file dialog of Open and Save As: the library's, with the default extension ".bmp".
class TTarvikFileDialog : public TFileDialog {
  public:
    // resourceId: SD_FILEOPEN or SD_FILESAVE; path: the caller's buffer of pathSize bytes,
    // holding the starting pattern and, after OK, the chosen path.
    TTarvikFileDialog(TWindowsObject* parent, int resourceId, char* path, std::size_t pathSize,
                      HINSTANCE module = nullptr);
    ~TTarvikFileDialog() override;
};

// The options shared by the frame and the spectrum windows: 1 while the rubber is a disc (0 a
// square), and 1 while new spectra are centred.
extern short bCircleRubber;
extern short bShiftCenter;
// 1 while FFT padded fills around the picture with its mirrored edges, 0 with its mean.
extern short bMirrorPadding;
// 1 while the frame shows its status line (at start unless the program was started with
// --no-status-bar).
extern short bStatusBar;
// 1 while the radius dialogs show a live preview of their filter (at start unless started with
// --no-live-preview).
extern short bLivePreview;
// 1 while every mark of the rubber is also drawn at its twin (the point-symmetric position, see
// MirrorMarkPixels), so a freehand filter keeps the spectrum that of a real picture; 0 at start.
extern short bMirrorMarks;
