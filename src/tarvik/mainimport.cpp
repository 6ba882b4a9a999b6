// The frame's commands for the files of other programs: File Import reads a PNG, JPEG, TIFF,
// PGM/PPM or BMP picture of any kind into a grey picture window; File Export writes the active
// window's picture as a grey PNG and, for a spectrum window, its samples as a NumPy file.
//
// The decoders and encoders work on bytes (imagein.h, imageout.h); here the file is read whole
// or written whole, the latter beside its target and renamed into place only when every byte
// was written, as Save As does.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "system/core/bmptypes.h"
#include "tarvik/compwin.h"
#include "tarvik/guards.h"
#include "tarvik/imagein.h"
#include "tarvik/imageout.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"
#include "tarvik/resources.h"
#include "tarvik/safefile.h"

namespace {

// What the Import dialog lists at first: every kind of file it reads.
constexpr const char* kImportPattern =
    "*.png;*.jpg;*.jpeg;*.tif;*.tiff;*.pgm;*.ppm;*.pbm;*.pnm;*.bmp";
constexpr const char* kExportPattern = "*.png";
constexpr const char* kPngExtension = ".png";
constexpr const char* kNpyExtension = ".npy";
// Largest file Import reads: more than any picture it takes can need.
constexpr LONG kMaxImportFileBytes = 1L << 30;

void ImportError(HWND owner, const std::string& path, const std::string& reason) {
    const std::string text = "Import: " + path + "\n" + reason;
    MessageBox(owner, text.c_str(), kErrorCaption, MB_ICONEXCLAMATION);
}

// The whole file, or an empty vector and the reason.
std::vector<BYTE> ReadWholeFile(const char* path, std::string* reason) {
    std::vector<BYTE> bytes;
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        *reason = "Cannot open picture file";
        return bytes;
    }
    const LONG size = _llseek(file, 0, FILE_END);
    if (size < 0 || size > kMaxImportFileBytes) {
        *reason = size < 0 ? "Error reading file" : "File too large";
    } else if (_llseek(file, 0, FILE_BEGIN) == 0) {
        bytes.resize(std::size_t(size));
        DWORD done = 0;
        while (done < DWORD(size)) {
            const UINT chunk =
                DWORD(size) - done < kFileChunkSize ? DWORD(size) - done : kFileChunkSize;
            if (_lread(file, bytes.data() + done, chunk) != chunk) {
                *reason = "Error reading file";
                bytes.clear();
                break;
            }
            done += chunk;
        }
    }
    _lclose(file);
    return bytes;
}

// The header of a grey picture of width x height: 8 bits a pixel, the grey colour table.
BITMAPINFO* NewGreyInfo(LONG width, LONG height) {
    auto* info = new (std::nothrow) BITMAPINFO;
    if (info == nullptr) {
        return nullptr;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = bmp::kInfoHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = bmp::RowStride(width) * DWORD(height);
    for (int i = 0; i < 256; ++i) {
        info->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    return info;
}

// path with its extension (if any) replaced by extension.
std::string WithExtension(const std::string& path, const char* extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The spectrum's samples as numpy.fft.fft2 gives them for the picture it holds, rows from the
// top: the window keeps w times that transform, and w is a power of two, so the division is
// exact.
std::vector<float> SpectrumForNumpy(const prcomplex* samples, int w, int h) {
    std::vector<float> values(std::size_t(w) * h * 2);
    const double side = w;
    for (int y = 0; y < h; ++y) {
        const prcomplex* row = samples + tarvik::SampleIndex(0, y, w, h);
        float* out = values.data() + std::size_t(y) * w * 2;
        for (int x = 0; x < w; ++x) {
            out[2 * x] = float(double(row[x].real) / side);
            out[2 * x + 1] = float(double(row[x].imag) / side);
        }
    }
    return values;
}

}  // namespace

void TMainWindow::CMFileImport(TMessage&) {
    if (CheckForHelp(CM_FILEIMPORT)) {
        return;
    }
    char path[kPathBufferSize];
    // A name typed without an extension is taken as it is: Import reads by content.
    if (!RunPatternDialog(SD_FILEOPEN, path, kImportPattern, "")) {
        return;
    }
    tarvik::WaitCursor wait(hWaitCursor);
    ImportPictureFile(path);
}

int TMainWindow::ImportPictureFile(const char* path) {
    std::string reason;
    const std::vector<BYTE> file = ReadWholeFile(path, &reason);
    if (!reason.empty()) {
        ImportError(HWindow, path, reason);
        return 0;
    }
    image::Imported in = image::DecodeImage(file);
    if (!in.error.empty()) {
        ImportError(HWindow, path, in.error);
        return 0;
    }
    const LONG w = in.picture.width;
    const LONG h = in.picture.height;
    tarvik::PictureParts parts;
    parts.info = NewGreyInfo(w, h);
    GlobalCompact(kCompactAll);
    parts.bits = parts.info != nullptr
                     ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                   PictureBlockBytes(parts.info->bmiHeader.biSizeImage))
                     : 0;
    tarvik::BlockLock rows(parts.bits);
    if (!rows.ok()) {
        ImportError(HWindow, path, "Out of memory");
        return 0;
    }
    image::ToBlockRows(in.picture, rows.as<BYTE>(), bmp::RowStride(w));
    in.picture = image::GreyPicture{};
    BITMAPINFO* info = parts.info;
    HGLOBAL bits = parts.bits;
    parts.Release();
    // The window owns both from here, also when it cannot be made.
    CreateChild(path, info, bits);
    return 1;
}

void TMainWindow::CMFileExport(TMessage&) {
    if (CheckForHelp(CM_FILEEXPORT) || ActiveChild == nullptr) {
        return;
    }
    char path[kPathBufferSize];
    if (!RunPatternDialog(SD_FILESAVE, path, kExportPattern, kPngExtension)) {
        return;
    }
    tarvik::WaitCursor wait(hWaitCursor);
    ExportPictureFile(path);
}

int TMainWindow::ExportPictureFile(const char* path) {
    auto* child = dynamic_cast<TGenericPicWindow*>(ActiveChild);
    if (child == nullptr) {
        return 0;
    }
    const BITMAPINFOHEADER& header = child->bmpInfo->bmiHeader;
    std::vector<BYTE> png;
    {
        tarvik::BlockLock rows(child->hBits);
        if (!rows.ok()) {
            MessageBox(HWindow, "Export: Unable to lock bitmap", kErrorCaption, MB_ICONEXCLAMATION);
            return 0;
        }
        png = image::EncodeGreyPng(rows.as<BYTE>(), bmp::RowStride(header.biWidth), header.biWidth,
                                   header.biHeight, true);
    }
    if (png.empty()) {
        MessageBox(HWindow, "Export: Out of memory", kErrorCaption, MB_ICONEXCLAMATION);
        return 0;
    }
    // A kept picture file keeps its samples' file too: the user said no to this export.
    const tarvik::WriteOutcome picture = tarvik::WriteReplacing(HWindow, path, png, "Export");
    if (picture != tarvik::WriteOutcome::Written) {
        return picture == tarvik::WriteOutcome::Kept ? 1 : 0;
    }
    auto* spectrum = dynamic_cast<TComplexWindow*>(child);
    if (spectrum == nullptr) {
        return 1;
    }
    std::vector<BYTE> npy;
    {
        tarvik::BlockLock samples(spectrum->hComplex);
        if (!samples.ok()) {
            MessageBox(HWindow, "Export: Unable to lock complex picture", kErrorCaption,
                       MB_ICONEXCLAMATION);
            return 0;
        }
        const int w = int(header.biWidth);
        const int h = int(header.biHeight);
        npy = image::EncodeNpyComplex64(SpectrumForNumpy(samples.as<prcomplex>(), w, h), w, h);
    }
    const std::string npyPath = WithExtension(path, kNpyExtension);
    return tarvik::WriteReplacing(HWindow, npyPath.c_str(), npy, "Export") !=
                   tarvik::WriteOutcome::Failed
               ? 1
               : 0;
}
