// The clipboard: formats owned by the clipboard, the open/close protocol and the viewer chain.
#include "system/shell/clipboard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "system/core/bmptypes.h"
#include "system/core/files.h"
#include "system/core/memory.h"
#include "system/driver/driver.h"
#include "system/gdi/gdi.h"
#include "system/window/messages.h"
#include "system/window/send.h"
#include "system/window/window.h"

namespace sys {

namespace {

// The single state behind all clipboard calls. The formats list holds at most one entry per
// format, because SetClipboardData replaces an existing one. The changed flag covers one
// open/close session and decides whether CloseClipboard tells the viewer.
struct ClipboardState {
    std::vector<std::pair<UINT, HANDLE>> formats;  // in the order they were set
    bool open = false;
    bool changed = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    HWND firstViewer = nullptr;
    int refusals = 0;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

// Frees data the clipboard owns, the way its format says it was made.
void FreeData(UINT format, HANDLE data) {
    // Palettes and bitmaps are GDI objects, and every other format is taken to be a global memory
    // block. A new format holding another kind of handle needs its own case here.
    if (format == CF_PALETTE || format == CF_BITMAP) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(data));
    } else {
        GlobalFree(static_cast<HGLOBAL>(data));
    }
}

void FreeAll() {
    ClipboardState& s = State();
    for (auto& [format, data] : s.formats) {
        FreeData(format, data);
    }
    s.formats.clear();
}

// The iterator is valid only until the formats list changes, so callers use it at once and compare
// it with end().
auto FindFormat(UINT format) {
    auto& f = State().formats;
    return std::find_if(f.begin(), f.end(), [format](const auto& e) { return e.first == format; });
}

}  // namespace

void FailNextClipboardSets(int count) {
    // Replaces whatever count was left instead of adding to it, so 0 disarms the refusals.
    State().refusals = count;
}

std::string ClipboardFormatName(UINT format) {
    switch (format) {
        case CF_DIB:
            return "CF_DIB";
        case CF_PALETTE:
            return "CF_PALETTE";
        case CF_TEXT:
            return "CF_TEXT";
        case CF_BITMAP:
            return "CF_BITMAP";
        default:
            return "FORMAT " + std::to_string(format);
    }
}

void ResetClipboard() {
    // The handles must be freed before the state is overwritten, or the list that names them would
    // be lost. No window is sent a message.
    FreeAll();
    State() = ClipboardState{};
}

}  // namespace sys

BOOL OpenClipboard(HWND owner) {
    sys::ClipboardState& s = sys::State();
    // A second open fails even for the window that already holds the clipboard, so opens do not
    // nest.
    if (s.open) {
        return FALSE;
    }
    s.open = true;
    s.changed = false;
    s.opener = owner;
    return TRUE;
}

BOOL EmptyClipboard() {
    sys::ClipboardState& s = sys::State();
    if (!s.open) {
        return FALSE;
    }
    // Kept before s.owner is overwritten, because the old owner is told only after the clipboard
    // is empty and has its new owner. The message is skipped if the same window stays owner or the
    // old one no longer exists.
    HWND previousOwner = s.owner;
    sys::FreeAll();
    s.owner = s.opener;
    s.changed = true;
    if (previousOwner && previousOwner != s.owner && IsWindow(previousOwner)) {
        SendMessage(previousOwner, WM_DESTROYCLIPBOARD, 0, 0);
    }
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    sys::ClipboardState& s = sys::State();
    if (!s.open || data == 0) {
        return 0;
    }
    // Checked after the open and null tests, so a call that fails those does not use up a refusal.
    if (s.refusals > 0) {
        --s.refusals;
        return 0;
    }
    auto it = sys::FindFormat(format);
    if (it != s.formats.end()) {
        // Setting the same handle again must not free it, since it is about to be stored. A
        // replaced format keeps its place in the enumeration order.
        if (it->second != data) {
            sys::FreeData(format, it->second);
        }
        it->second = data;
    } else {
        s.formats.emplace_back(format, data);
    }
    s.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    sys::ClipboardState& s = sys::State();
    auto it = sys::FindFormat(format);
    return s.open && it != s.formats.end() ? it->second : 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return sys::FindFormat(format) != sys::State().formats.end();
}

BOOL CloseClipboard() {
    sys::ClipboardState& s = sys::State();
    if (!s.open) {
        return FALSE;
    }
    // The clipboard is marked closed before the viewer is told, so the viewer can open it while
    // handling WM_DRAWCLIPBOARD.
    s.open = false;
    s.opener = nullptr;
    // Without a live first viewer the change is simply dropped, and a viewer that joins later gets
    // no message about it.
    if (s.changed && s.firstViewer && IsWindow(s.firstViewer)) {
        s.changed = false;
        SendMessage(s.firstViewer, WM_DRAWCLIPBOARD, 0, 0);
    }
    s.changed = false;
    return TRUE;
}

int CountClipboardFormats() {
    return static_cast<int>(sys::State().formats.size());
}

// With CF_DIB set before CF_PALETTE, 0 gives 8, 8 gives 9 and 9 gives 0. A format that is not on
// the clipboard also gives 0, so the format passed in must still be present for a loop to go on.
UINT EnumClipboardFormats(UINT format) {
    auto& f = sys::State().formats;
    if (format == 0) {
        return f.empty() ? 0 : f.front().first;
    }
    auto it = sys::FindFormat(format);
    if (it == f.end() || ++it == f.end()) {
        return 0;
    }
    return it->first;
}

HWND GetClipboardOwner() {
    return sys::State().owner;
}

HWND GetOpenClipboardWindow() {
    sys::ClipboardState& s = sys::State();
    return s.open ? s.opener : nullptr;
}

HWND SetClipboardViewer(HWND hwnd) {
    sys::ClipboardState& s = sys::State();
    // Only the head is stored here. The rest of the chain lives in the windows themselves, so the
    // returned handle is the new head's only link to the others.
    HWND previous = s.firstViewer;
    s.firstViewer = hwnd;
    return previous;
}

HWND GetClipboardViewer() {
    return sys::State().firstViewer;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
    sys::ClipboardState& s = sys::State();
    if (!s.firstViewer) {
        return FALSE;
    }
    // When the head itself leaves, next takes its place and no message is sent. For any other
    // window the head gets WM_CHANGECBCHAIN, and TRUE then means that the message was sent, not
    // that the window was found in the chain.
    if (s.firstViewer == remove) {
        s.firstViewer = next;
        return TRUE;
    }
    if (!IsWindow(s.firstViewer)) {
        return FALSE;
    }
    SendMessage(s.firstViewer, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(remove),
                reinterpret_cast<LPARAM>(next));
    return TRUE;
}

// ---- The driver's `clipboard` command --------------------------------------------------------

namespace sys {

namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
// The largest file `clipboard load` reads: more than any picture the program can hold.
constexpr std::size_t kMaxLoadedFileBytes = std::size_t{1} << 30;

// A BMP file: the 'BM' mark, a file header and an info header that fits in the file.
bool LooksLikeBmp(const std::vector<unsigned char>& bytes) {
    // The size test comes first so that the reads of the mark and of the info header stay inside
    // the buffer. With the usual 14 and 40 byte headers, a file needs at least 54 bytes.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        return false;
    }
    BITMAPINFOHEADER h;
    // Copied out because the info header follows the file header directly and may not be aligned
    // for its type.
    std::memcpy(&h, bytes.data() + kFileHeaderSize, kInfoHeaderSize);
    // The height may be negative, which marks a top-down bitmap, but not zero.
    return h.biSize >= kInfoHeaderSize && h.biSize <= bytes.size() - kFileHeaderSize &&
           h.biWidth > 0 && h.biHeight != 0 && h.biPlanes == 1;
}

// Puts bytes on the clipboard as CF_DIB, as another program would.
std::string PutDib(const unsigned char* dib, std::size_t size) {
    // The block belongs to this function until SetClipboardData returns nonzero, so each failure
    // path after the allocation has to free it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        GlobalFree(h);
        return "clipboard load: out of memory";
    }
    std::memcpy(p, dib, size);
    GlobalUnlock(h);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(h);
        return "clipboard load: the clipboard is open";
    }
    // Emptying happens before the set, so a refused set leaves the clipboard empty. It also marks
    // the content changed, so CloseClipboard notifies the viewer in that case too.
    EmptyClipboard();
    bool taken = SetClipboardData(CF_DIB, h) != 0;
    CloseClipboard();
    if (!taken) {
        GlobalFree(h);
        return "clipboard load: the clipboard refused the data";
    }
    return "";
}

std::string LoadCommand(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadRegularFile(path, kMaxLoadedFileBytes, &bytes, &why)) {
        return "clipboard load: cannot read " + path + " (" + why + ")";
    }
    if (!LooksLikeBmp(bytes)) {
        return "clipboard load: " + path + " is not a BMP file";
    }
    // A packed DIB is a BMP file without its file header, so everything after that header goes
    // onto the clipboard.
    return PutDib(bytes.data() + kFileHeaderSize, bytes.size() - kFileHeaderSize);
}

// The file header of a packed DIB of size bytes; false when its headers do not fit.
bool FileHeaderFor(const unsigned char* dib, std::size_t size, BITMAPFILEHEADER* fh) {
    if (size < kInfoHeaderSize) {
        return false;
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, kInfoHeaderSize);
    // A colour count of zero means a full table at up to 8 bits per pixel and no table above that.
    // An 8-bit DIB gets 256 entries of 4 bytes, so with a 40 byte header the pixels start at 1064,
    // or 1078 in the file. The 64-bit sums keep a huge count from wrapping past the size test.
    std::uint64_t colours = h.biClrUsed;
    if (colours == 0 && h.biBitCount <= 8) {
        colours = std::uint64_t(1) << h.biBitCount;
    }
    std::uint64_t headers = std::uint64_t(h.biSize) + colours * sizeof(RGBQUAD);
    if (h.biSize < kInfoHeaderSize || headers > size) {
        return false;
    }
    fh->bfType = 0x4D42;  // "BM"
    fh->bfSize = static_cast<DWORD>(kFileHeaderSize + size);
    fh->bfOffBits = static_cast<DWORD>(kFileHeaderSize + headers);
    return true;
}

std::string SaveCommand(const std::string& path) {
    // The clipboard stays open until the file is written, because the block still belongs to it
    // and could otherwise be freed during the write. Errors after this point are collected in a
    // string so that the unlock and close below still run.
    if (!OpenClipboard(nullptr)) {
        return "clipboard save: the clipboard is open";
    }
    HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    DWORD size = GlobalSize(h);
    auto* dib = static_cast<const unsigned char*>(h ? GlobalLock(h) : nullptr);
    std::string error;
    BITMAPFILEHEADER fh;
    if (!dib) {
        error = "clipboard save: no CF_DIB on the clipboard";
    } else if (!FileHeaderFor(dib, size, &fh)) {
        error = "clipboard save: the DIB on the clipboard is damaged";
    } else if (struct stat st{}; stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A named pipe or a device would take the write and never let go.
        error = "clipboard save: " + path + " is not a regular file";
    } else {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), kFileHeaderSize);
        out.write(reinterpret_cast<const char*>(dib), size);
        error = out ? "" : "clipboard save: cannot write " + path;
    }
    if (dib) {
        GlobalUnlock(h);
    }
    // Nothing was set or emptied in this session, so closing sends no WM_DRAWCLIPBOARD.
    CloseClipboard();
    return error;
}

std::string FormatsCommand() {
    std::string line = "clipboard";
    // Enumeration and counting work on a closed clipboard, so nothing is opened here. The line
    // lists formats in the order they were set, such as "clipboard CF_DIB CF_PALETTE".
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        line += ' ';
        line += ClipboardFormatName(f);
    }
    DriverPrint(CountClipboardFormats() ? line : "clipboard empty");
    return "";
}

std::string ClipboardCommand(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "formats") {
        return FormatsCommand();
    }
    if (args.size() == 2 && args[0] == "load") {
        return LoadCommand(args[1]);
    }
    if (args.size() == 2 && args[0] == "save") {
        return SaveCommand(args[1]);
    }
    return "clipboard: expected load FILE, save FILE or formats";
}

// The initializer registers the command during static initialization, so no other code in this
// file has to call it.
const bool kClipboardCommandRegistered = RegisterDriverCommand("clipboard", &ClipboardCommand);

}  // namespace

}  // namespace sys
