// The Edit commands of the main frame: Cut, Copy and Paste through the clipboard.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "system/core/bmptypes.h"
#include "system/shell/clipboard.h"
#include "system/window/messages.h"
#include "system/window/send.h"
#include "tarvik/bmpcodec.h"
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
// before anything is read from it. *layout says how its rows lie.
std::string PasteRefusal(const BYTE* block, DWORD size, bool* warning, bmp::PixelLayout* layout) {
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
    std::string refusal = bmp::CheckPastedHeader(header, layout);
    if (refusal.empty()) {
        refusal = bmp::CheckPixelClaim(layout->imageSize, size - bmp::kInfoSize);
    }
    return refusal.empty() ? refusal : "Paste: " + refusal;
}

// A new header and pixel block from a checked clipboard block of size bytes: the header and
// colour table, saying what the picture now is (bottom-up, uncompressed, biSizeImage its rows),
// then every byte the block holds after them, turned bottom-up, plus zeros up to what the
// picture's size needs and 7 spare bytes. False, with nothing kept, when memory runs out;
// otherwise the caller owns both.
bool CopyPastedPicture(const BYTE* block, DWORD size, const bmp::PixelLayout& layout,
                       BITMAPINFO** info, HGLOBAL* bits) {
    std::unique_ptr<BITMAPINFO> header(new (std::nothrow) BITMAPINFO);
    if (header == nullptr) {
        return false;
    }
    std::memcpy(header.get(), block, bmp::kInfoSize);
    bmp::NormaliseHeader(header.get(), layout);
    const DWORD pixelBytes = size - bmp::kInfoSize;
    tarvik::PictureParts parts;
    parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                             PictureBlockBytes(std::max(pixelBytes, layout.imageSize)));
    {
        tarvik::BlockLock out(parts.bits);
        if (!out.ok()) {
            return false;
        }
        std::memcpy(out.as<BYTE>(), block + bmp::kInfoSize, pixelBytes);
        if (layout.topDown) {
            bmp::FlipRows(out.as<BYTE>(), layout.stride, layout.height);
        }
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
    bmp::PixelLayout layout;
    const std::string refusal = bytes != nullptr ? PasteRefusal(bytes, size, &warning, &layout)
                                                 : "Paste: Unable to lock bitmap";
    if (!refusal.empty()) {
        MessageBox(HWindow, refusal.c_str(), warning ? kWarningCaption : kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    BITMAPINFO* info = nullptr;
    HGLOBAL bits = 0;
    if (!CopyPastedPicture(bytes, size, layout, &info, &bits)) {
        MessageBox(HWindow, "Paste: Error allocating memory for clipboard data", kErrorCaption,
                   MB_OK);
        return;
    }
    CreateChild("<Clipboard>", info, bits);
}
