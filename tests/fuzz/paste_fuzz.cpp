// Fuzz target: Edit Paste of an arbitrary clipboard block, through the program in-process. The
// bytes are the CF_DIB block another program put on the clipboard. A picture Paste accepts must
// describe its pixels (8 bits, uncompressed, at most 256 colours, biSizeImage the size of its
// rows); it is then copied back to the clipboard and inverted, and every block is freed when
// its window closes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/backends/backend.h"
#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/core/msgbox.h"
#include "system/core/screen.h"
#include "system/shell/clipboard.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "tarvik/bmpcodec.h"
#include "tarvik/genpwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

// Pictures larger than this are only checked, not copied and inverted, to keep the runs fast.
constexpr DWORD kLargestWorkedOn = 1 << 20;

// The application lives as long as the process: it is never destroyed, because the system
// layer's own statics may be gone by the time a static's destructor would run.
TTarvikApp*& App() {
    static TTarvikApp* app = nullptr;
    return app;
}

TMainWindow* Frame() {
    return dynamic_cast<TMainWindow*>(App()->MainWindow);
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int AnswerOk(HWND, LPCSTR, LPCSTR, UINT) {
    return IDOK;
}

void Command(int id) {
    SendMessage(Frame()->HWindow, WM_COMMAND, WPARAM(id), 0);
}

void PutOnClipboard(const std::uint8_t* data, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    if (h == 0) {
        return;
    }
    if (size > 0) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    OpenClipboard(nullptr);
    EmptyClipboard();
    if (SetClipboardData(CF_DIB, h) == 0) {
        GlobalFree(h);
    }
    CloseClipboard();
}

void CheckPicture(const TGenericPicWindow& child) {
    const BITMAPINFOHEADER& h = child.bmpInfo->bmiHeader;
    Check(h.biBitCount == 8 && h.biCompression == 0 && h.biClrUsed <= 256);
    Check(h.biWidth >= 1 && h.biHeight >= 1);
    Check(h.biSizeImage == bmp::RowStride(h.biWidth) * DWORD(h.biHeight));
    Check(GlobalSize(child.hBits) >= h.biSizeImage);
}

void MessageLoopOnce() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sys::CreateScreen(640, 480);
    sys::SetBackend(sys::CreateHeadlessBackend());
    tarvik::RegisterResources();
    char commandLine[] = "";
    App() =
        new TTarvikApp("Tarvik", tarvik::ProgramInstance(), nullptr, commandLine, SW_SHOWNORMAL);
    App()->InitInstance();
    // After the windows are up, which install the real message box: every box is answered OK
    // at once.
    sys::SetBoxPresenter(&AnswerOk);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int blocksBefore = sys::LiveBlockCount();
    PutOnClipboard(data, size);
    Command(CM_EDITPASTE);
    MessageLoopOnce();
    if (auto* child = dynamic_cast<TGenericPicWindow*>(Frame()->ActiveChild)) {
        CheckPicture(*child);
        if (child->bmpInfo->bmiHeader.biSizeImage <= kLargestWorkedOn) {
            Command(CM_EDITCOPY);
            Command(CM_TRANSFORMINVERT);
            MessageLoopOnce();
        }
    }
    Frame()->CloseChildren();
    MessageLoopOnce();
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    sys::ClearRecordedBoxes();
    Check(sys::LiveBlockCount() == blocksBefore);
    return 0;
}
