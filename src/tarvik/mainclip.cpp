// The Edit commands of the main frame: Cut, Copy and Paste through the clipboard.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "tarvik/genpwin.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"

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
    if (!bmp::SideFits(header.biWidth) || !bmp::SideFits(header.biHeight)) {
        return std::string("Paste: ") + bmp::kSizeRefusal;
    }
    return {};
}

// A new header and pixel block from a checked clipboard block of size bytes: the header and
// colour table unchanged but for biSizeImage, then every byte the block holds after them, plus
// zeros up to what the picture's size needs and 7 spare bytes. False, with nothing kept, when
// memory runs out; otherwise the caller owns both.
bool CopyPastedPicture(const BYTE* block, DWORD size, BITMAPINFO** info, HGLOBAL* bits) {
    std::unique_ptr<BITMAPINFO> header(new (std::nothrow) BITMAPINFO);
    if (header == nullptr) {
        return false;
    }
    std::memcpy(header.get(), block, bmp::kInfoSize);
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSizeImage = bmp::RowStride(h.biWidth) * DWORD(h.biHeight);
    const DWORD pixelBytes = size - bmp::kInfoSize;
    tarvik::PictureParts parts;
    parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                             PictureBlockBytes(std::max(pixelBytes, h.biSizeImage)));
    {
        tarvik::BlockLock out(parts.bits);
        if (!out.ok()) {
            return false;
        }
        std::memcpy(out.as<BYTE>(), block + bmp::kInfoSize, pixelBytes);
    }
    *info = header.release();
    *bits = parts.bits;
    parts.Release();
    return true;
}

}  // namespace

void TMainWindow::CreateClipboardChild() {
    OpenClipboard(HWindow);
    const HANDLE data = IsClipboardFormatAvailable(CF_DIB) ? GetClipboardData(CF_DIB) : 0;
    if (data == 0) {
        CloseClipboard();
        return;
    }
    tarvik::WaitCursor wait(hWaitCursor);
    {
        const auto block = static_cast<HGLOBAL>(data);
        tarvik::BlockLock lock(block);
        PasteFrom(lock.as<const BYTE>(), GlobalSize(block));
    }
    CloseClipboard();
}

void TMainWindow::PasteFrom(const BYTE* bytes, DWORD size) {
    bool warning = false;
    const std::string refusal =
        bytes != nullptr ? PasteRefusal(bytes, size, &warning) : "Paste: Unable to lock bitmap";
    if (!refusal.empty()) {
        MessageBox(HWindow, refusal.c_str(), warning ? kWarningCaption : kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    BITMAPINFO* info = nullptr;
    HGLOBAL bits = 0;
    if (!CopyPastedPicture(bytes, size, &info, &bits)) {
        MessageBox(HWindow, "Paste: Error allocating memory for clipboard data", kErrorCaption,
                   MB_OK);
        return;
    }
    CreateChild("<Clipboard>", info, bits);
}
