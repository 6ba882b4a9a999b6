// The frame's BMP file commands: File Open and File Save As.
//
// Reading is reading outside input: every size and offset from the file is checked (by the
// codec in bmpcodec.h) before it is used, and a picture that cannot be taken is refused with a
// box naming the command. Saving writes a new file beside the target and renames it into place
// only when every byte was written and is on the disk, so a failed save never damages the file
// it would replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "owl/applicat.h"
#include "system/core/bmptypes.h"
#include "system/core/files.h"
#include "tarvik/bmpcodec.h"
#include "tarvik/genpwin.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"
#include "tarvik/safefile.h"

namespace {

constexpr const char* kOpenPattern = "*.bmp";
constexpr const char* kBmpExtension = ".bmp";

void OpenError(HWND owner, const std::string& text) {
    MessageBox(owner, text.c_str(), kErrorCaption, MB_ICONEXCLAMATION);
}

bool WriteWhole(HFILE file, const void* data, UINT bytes) {
    return _lwrite(file, data, bytes) == bytes;
}

}  // namespace

TTarvikFileDialog::TTarvikFileDialog(TWindowsObject* parent, int resourceId, char* path,
                                     std::size_t pathSize, HINSTANCE module)
    : TFileDialog(parent, resourceId, path, pathSize, module) {
    Extension = kBmpExtension;
}

TTarvikFileDialog::~TTarvikFileDialog() = default;

bool TMainWindow::RunFileDialog(int templateId, char* path) {
    return RunPatternDialog(templateId, path, kOpenPattern, kBmpExtension);
}

bool TMainWindow::RunPatternDialog(int templateId, char* path, const char* pattern,
                                   const char* extension) {
    std::strncpy(path, pattern, kPathBufferSize - 1);
    path[kPathBufferSize - 1] = '\0';
    auto* dialog = new TTarvikFileDialog(this, templateId, path, kPathBufferSize);
    dialog->Extension = extension;
    return GetApplication()->ExecDialog(dialog) == IDOK;
}

void TMainWindow::CMFileOpen(TMessage&) {
    if (CheckForHelp(CM_FILEOPEN)) {
        return;
    }
    char path[kPathBufferSize];
    if (!RunFileDialog(SD_FILEOPEN, path)) {
        return;
    }
    tarvik::WaitCursor wait(hWaitCursor);
    LoadBitmapFile(path);
}

void TMainWindow::CMFileSaveAs(TMessage&) {
    if (CheckForHelp(CM_FILESAVEAS) || ActiveChild == nullptr) {
        return;
    }
    char path[kPathBufferSize];
    if (!RunFileDialog(SD_FILESAVE, path)) {
        return;
    }
    tarvik::WaitCursor wait(hWaitCursor);
    SaveBitmapFile(path);
}

namespace {

// The open file as the BMP reader reads it, in chunks of at most kFileChunkSize bytes.
class FileSource : public bmp::Source {
  public:
    explicit FileSource(HFILE file) : file_(file) {}
    DWORD Read(DWORD offset, void* out, DWORD bytes) override {
        if (_llseek(file_, static_cast<LONG>(offset), FILE_BEGIN) != static_cast<LONG>(offset)) {
            return 0;
        }
        DWORD done = 0;
        while (done < bytes) {
            const UINT chunk = bytes - done < kFileChunkSize ? bytes - done : kFileChunkSize;
            const UINT got = _lread(file_, static_cast<BYTE*>(out) + done, chunk);
            if (got == static_cast<UINT>(HFILE_ERROR)) {
                break;
            }
            done += got;
            if (got < chunk) {
                break;  // the end of the file
            }
        }
        return done;
    }
    DWORD Size() override {
        const LONG end = _llseek(file_, 0, FILE_END);
        return end < 0 ? 0 : static_cast<DWORD>(end);
    }

  private:
    HFILE file_;
};

}  // namespace

int TMainWindow::LoadBitmapFile(const char* path) {
    const char* message = nullptr;
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        message = "Open: Cannot open bitmap file";
    } else {
        FileSource source(file);
        if (!bmp::HasInfoHeader(source)) {
            message = "Open: Not a Windows 3.0 bitmap file";
        } else if (OpenDIB(file, path) == 0) {
            message = "Open: Unable to create Windows 3.0 bitmap from file";
        }
        _lclose(file);
    }
    if (message != nullptr) {
        OpenError(HWindow, message);
        return 0;
    }
    return 1;
}

int TMainWindow::OpenDIB(HFILE hFile, const char* path) {
    FileSource source(hFile);
    std::string refusal = bmp::CheckBitCount(source);
    if (!refusal.empty()) {
        OpenError(HWindow, "Open: " + refusal);
        return 0;
    }
    tarvik::PictureParts parts;
    parts.info = new (std::nothrow) BITMAPINFO;
    if (parts.info == nullptr) {
        OpenError(HWindow, "Open: Out of memory");
        return 0;
    }
    bmp::PixelLayout layout;
    refusal = bmp::ReadInfo(source, parts.info, &layout);
    if (refusal.empty()) {
        refusal = bmp::CheckPixelClaim(layout.imageSize, bmp::FindPixels(source, layout).bytes);
    }
    if (!refusal.empty()) {
        OpenError(HWindow, "Open: " + refusal);
        return 0;
    }
    GlobalCompact(kCompactAll);
    parts.bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PictureBlockBytes(layout.imageSize));
    if (parts.bits == 0) {
        OpenError(HWindow, "Open: Out of memory");
        return 0;
    }
    if (!GetBitmapData(hFile, parts.bits, layout)) {
        return 0;
    }
    CreateChild(path, parts.info, parts.bits);
    parts.Release();
    return 1;
}

int TMainWindow::GetBitmapData(HFILE hFile, HGLOBAL hBits, const bmp::PixelLayout& layout) {
    FileSource source(hFile);
    const bmp::PixelSpan span = bmp::FindPixels(source, layout);
    if (!layout.rle8) {
        // A block that cannot be locked keeps its zeros, as a file that ends early does.
        tarvik::BlockLock rows(hBits);
        if (rows.ok()) {
            bmp::ReadRows(source, layout, span, nullptr, rows.as<BYTE>());
        }
        return 1;
    }
    // Run-length encoded data is read whole into a block of its own, then decoded.
    tarvik::OwnedBlock packed(GlobalAlloc(GMEM_MOVEABLE, PictureBlockBytes(span.bytes)));
    tarvik::BlockLock data(packed.get());
    tarvik::BlockLock rows(hBits);
    if (!data.ok() || !rows.ok()) {
        OpenError(HWindow, "Open: Out of memory");
        return 0;
    }
    bmp::ReadRows(source, layout, span, data.as<BYTE>(), rows.as<BYTE>());
    return 1;
}

int TMainWindow::SaveBitmapFile(const char* path) {
    switch (tarvik::AskBeforeReplacing(HWindow, path)) {
        case tarvik::TargetAnswer::Keep:
            return 1;
        case tarvik::TargetAnswer::NotWritable:
            // There, but we may not write it: it stays as it is.
            MessageBox(HWindow, "Save: Could not create output file", kErrorCaption, MB_OK);
            return 0;
        case tarvik::TargetAnswer::Absent:
        case tarvik::TargetAnswer::Replace:
            break;
    }
    tarvik::FileBeside out(path);
    if (out.file() == HFILE_ERROR) {
        MessageBox(HWindow, "Save: Could not create output file", kErrorCaption, MB_OK);
        return 0;
    }
    int written = 0;
    bool committed = false;
    {
        tarvik::WaitCursor wait(hWaitCursor);
        auto* child = dynamic_cast<TGenericPicWindow*>(ActiveChild);
        written = child != nullptr ? WriteFile(out.file(), child->bmpInfo, child->hBits) : 0;
        committed = out.Place(written == 1);
    }
    if (written == 0 || (written == 1 && !committed)) {
        MessageBox(HWindow, "Save: Write to disk failed", kErrorCaption, MB_OK);
        return 0;
    }
    return 1;
}

// Writes the file header, the picture's header and colour table and its rows. 1 when all of
// it was written, 0 when a header write failed (nothing more is written), 2 when the rows
// failed (WriteBitmapData has said so).
int TMainWindow::WriteFile(HFILE hFile, const BITMAPINFO* info, HGLOBAL hBits) {
    const BITMAPFILEHEADER fileHeader = bmp::MakeFileHeader(info->bmiHeader);
    // Every picture is 8 bits a pixel: the header and its 256-entry table are one BITMAPINFO.
    const UINT infoBytes = sizeof(BITMAPINFO);
    // Both headers are written even when the first write fails, as a plain save would.
    bool ok = WriteWhole(hFile, &fileHeader, bmp::kFileHeaderSize);
    ok = WriteWhole(hFile, info, infoBytes) && ok;
    if (!ok) {
        return 0;
    }
    return WriteBitmapData(hFile, hBits, info->bmiHeader.biSizeImage) ? 1 : 2;
}

int TMainWindow::WriteBitmapData(HFILE hFile, HGLOBAL hBits, DWORD size) {
    tarvik::BlockLock lock(hBits);
    const auto* block = lock.as<const BYTE>();
    bool failed = !lock.ok();
    for (DWORD done = 0; !failed && done < size; done += kFileChunkSize) {
        const DWORD chunk = size - done < kFileChunkSize ? size - done : kFileChunkSize;
        failed = !WriteWhole(hFile, block + done, chunk);
    }
    if (failed) {
        MessageBox(HWindow, "Save: Write to disk failed (disk full?).", kErrorCaption, MB_OK);
    }
    return failed ? 0 : 1;
}
