// The Edit commands of the main frame: Cut, Copy and Paste through the clipboard.
#include <algorithm>
#include <cstring>
#include <new>

#include "tarvik/genpwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"

namespace {

const char* const kWarningCaption = "Tarvik - Warning";

}  // namespace

void TMainWindow::CMEditCut(TMessage&) {
    if (CheckForHelp(CM_EDITCUT)) {
        return;
    }
    if (auto* child = dynamic_cast<TGenericPicWindow*>(ActiveChild)) {
        child->EditCopy();
        // The child closes without a question, also when the copy failed.
        SendMessage(child->HWindow, WM_CLOSE, 0, 0);
    }
}

void TMainWindow::CMEditCopy(TMessage&) {
    if (CheckForHelp(CM_EDITCOPY)) {
        return;
    }
    if (auto* child = dynamic_cast<TGenericPicWindow*>(ActiveChild)) {
        child->EditCopy();
    }
}

void TMainWindow::CMEditPaste(TMessage&) {
    if (CheckForHelp(CM_EDITPASTE)) {
        return;
    }
    CreateClipboardChild();
}

namespace {

// Why a clipboard block cannot be taken as an 8-bit picture, or an empty string. The block is
// outside input: it must hold the whole header and colour table, and its size must make sense,
// before anything is read from it.
std::string PasteRefusal(const BYTE* block, DWORD size, bool* warning) {
    *warning = false;
    if (size < sizeof(BITMAPINFOHEADER)) {
        return "Paste: The clipboard's bitmap is damaged (too short)";
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    if (header.biBitCount != 8) {
        *warning = true;
        return "Paste: Sorry, only 8 bits pr. pixel DIB format supported.";
    }
    if (size < bmp::kInfoSize) {
        return "Paste: The clipboard's bitmap is damaged (too short)";
    }
    // Only the size is checked: the rows are taken as they lie, whatever biCompression says.
    const auto fits = [](LONG side) { return side >= 1 && side <= bmp::kMaxSide; };
    if (!fits(header.biWidth) || !fits(header.biHeight)) {
        return "Paste: Picture size not supported (width and height must be 1 to 32767 pixels)";
    }
    return {};
}

}  // namespace

void TMainWindow::CreateClipboardChild() {
    OpenClipboard(HWindow);
    const HANDLE data = IsClipboardFormatAvailable(CF_DIB) ? GetClipboardData(CF_DIB) : 0;
    if (data == 0) {
        CloseClipboard();
        return;
    }
    HCURSOR previous = SetCursor(hWaitCursor);
    const auto block = static_cast<HGLOBAL>(data);
    const DWORD size = GlobalSize(block);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    auto finish = [&] {
        if (bytes != nullptr) {
            GlobalUnlock(block);
        }
        CloseClipboard();
        SetCursor(previous);
    };
    bool warning = false;
    const std::string refusal =
        bytes != nullptr ? PasteRefusal(bytes, size, &warning) : "Paste: Unable to lock bitmap";
    if (!refusal.empty()) {
        MessageBox(HWindow, refusal.c_str(), warning ? kWarningCaption : kErrorCaption,
                   MB_ICONEXCLAMATION);
        finish();
        return;
    }
    auto* info = new (std::nothrow) BITMAPINFO;
    HGLOBAL bits = 0;
    if (info != nullptr) {
        std::memcpy(info, bytes, bmp::kInfoSize);
        BITMAPINFOHEADER& h = info->bmiHeader;
        h.biSizeImage = bmp::RowStride(h.biWidth) * DWORD(h.biHeight);
        // The pixel data and 7 spare bytes: all the block holds, or what the size needs.
        const DWORD n = std::max(size - bmp::kInfoSize, h.biSizeImage);
        bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 7);
    }
    if (bits == 0) {
        delete info;
        MessageBox(HWindow, "Paste: Error allocating memory for clipboard data", kErrorCaption,
                   MB_OK);
        finish();
        return;
    }
    if (auto* out = static_cast<BYTE*>(GlobalLock(bits))) {
        std::memcpy(out, bytes + bmp::kInfoSize, size - bmp::kInfoSize);
        GlobalUnlock(bits);
    }
    CreateChild("<Clipboard>", info, bits);
    finish();
}
