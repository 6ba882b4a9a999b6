// The byte-level BMP format: checking the headers of an 8-bit device-independent bitmap,
// decoding what needs decoding (run-length encoded rows, top-down row order, short colour
// tables) and building the headers of the file we write. Everything works on bytes in memory;
// the file commands of the main window are a thin layer over it.
//
// The pictures of the program are 8-bit DIBs: a 40-byte BITMAPINFOHEADER and a 256-entry
// colour table (together a BITMAPINFO of 1064 bytes), then bottom-up rows of
// RowStride(width) bytes, each row padded to a multiple of 4.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "system/core/bmptypes.h"
#include "system/core/wintypes.h"
#include "tarvik/bmplayout.h"

namespace bmp {

// How the pixel data of a file is laid out, once its headers have been checked.
struct PixelLayout {
    LONG width = 0;
    LONG height = 0;         // always positive
    bool topDown = false;    // the file stores the top row first (negative biHeight)
    bool rle8 = false;       // the rows are run-length encoded (BI_RLE8)
    DWORD colorEntries = 0;  // colour-table entries the file holds (1..256)
    DWORD stride = 0;        // RowStride(width)
    DWORD imageSize = 0;     // stride * height: the bytes of the decoded rows
};

// A picture whose rows take more than kMaxShortClaim bytes and more than kMaxClaimRatio times
// the bytes of pixel data it actually has is damaged, not short, and is refused: no real
// picture packs that tightly (run-length encoding holds at most 255 pixels in 2 bytes), and
// taking the claim would fill the memory with rows of zeros.
constexpr DWORD kMaxShortClaim = 64u << 20;
constexpr DWORD kMaxClaimRatio = 128;
// Why such a picture is refused, to follow "Open: " or "Paste: ".
constexpr const char* kClaimRefusal = "Damaged bitmap: it claims far more pixel data than it holds";
// Empty when rows of imageSize bytes may be made from heldBytes bytes of pixel data, else
// kClaimRefusal.
std::string CheckPixelClaim(DWORD imageSize, DWORD heldBytes);

// Checks an info header read from a file or a clipboard block. Returns an empty string when
// the picture can be taken, else the reason in the program's words, to follow "Open: " or
// "Paste: " (e.g. "Picture size not supported..."). biBitCount must already be known to be 8.
std::string CheckInfoHeader(const BITMAPINFOHEADER& header, PixelLayout* layout);

// Number of colour-table entries that follow the info header in a file or block: biClrUsed
// when it is 1..255, else 256.
DWORD ColorEntriesOf(const BITMAPINFOHEADER& header);

// Where the pixel data begins in a file whose table has colorEntries entries: bfOffBits when it
// lies at or after the end of that table and within the file, else directly after the table.
DWORD PixelOffsetOf(DWORD bfOffBits, DWORD colorEntries, DWORD fileSize);

// The header the picture carries once it is in memory: bottom-up, uncompressed, a full
// 256-entry table (entries the file did not have are black), biSizeImage = stride * height,
// biClrUsed 0 when the table was short (the table now has all 256 entries) or when it claimed
// more than 256 colours; so the header always describes the pixels it comes with.
void NormaliseHeader(BITMAPINFO* info, const PixelLayout& layout);

// How Paste takes a clipboard block's picture: the 256-entry table and then uncompressed rows
// right after the 40-byte header, whatever biCompression and biClrUsed say; bottom-up, or
// top-down when biHeight is negative (as a file's). Empty, or kSizeRefusal.
std::string CheckPastedHeader(const BITMAPINFOHEADER& header, PixelLayout* layout);

// Reverses the order of height rows of stride bytes in place (top-down to bottom-up).
void FlipRows(BYTE* rows, DWORD stride, LONG height);

// Decodes BI_RLE8 data into bottom-up rows (out holds layout.imageSize bytes, zero-filled by
// the caller). Pixels the data leaves out stay 0. Never reads or writes out of bounds.
void DecodeRle8(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out);
// The same for BI_RLE4 data (File Import's BMP reader, bmpimport.h): one 4-bit index a byte.
void DecodeRle4(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out);

// ---- Reading a file -------------------------------------------------------------------------
// The one reader of BMP files. File Open runs its steps over the open file, one by one and in
// this order, showing its box after the step that refuses; DecodeFile runs the same steps over
// bytes in memory. Every size and offset is checked before it is used.

// Where the bytes of a file come from.
class Source {
  public:
    virtual ~Source() = default;
    // Copies up to bytes bytes from offset into out; returns how many there were.
    virtual DWORD Read(DWORD offset, void* out, DWORD bytes) = 0;
    virtual DWORD Size() = 0;
};

// A file already in memory.
class MemorySource : public Source {
  public:
    explicit MemorySource(std::span<const BYTE> bytes) : bytes_(bytes) {}
    DWORD Read(DWORD offset, void* out, DWORD bytes) override;
    DWORD Size() override { return static_cast<DWORD>(bytes_.size()); }

  private:
    std::span<const BYTE> bytes_;
};

// The reasons of the steps, to follow "Open: ".
constexpr const char* kNotWindows30 = "Not a Windows 3.0 bitmap file";
constexpr const char* kReadError = "Error reading file";
constexpr const char* kOnly8Bits = "Only 8 bits pr. pixel DIB format supported";

// Step 1: the file holds a 40-byte info header (else kNotWindows30).
bool HasInfoHeader(Source& file);
// Step 2: empty when the picture has 8 bits a pixel, else kReadError or kOnly8Bits.
std::string CheckBitCount(Source& file);
// Step 3: the info header and the colour table the file holds, checked (CheckInfoHeader) and
// normalised (NormaliseHeader); empty, or kReadError when the file ends before the table does,
// or the refusal of CheckInfoHeader. *layout says how the rows lie in the file.
std::string ReadInfo(Source& file, BITMAPINFO* info, PixelLayout* layout);

// Where the pixel data lies: from offset (PixelOffsetOf) to the end of the file.
struct PixelSpan {
    DWORD offset = 0;
    DWORD bytes = 0;
};
// Step 4, and the claim it must bear out (CheckPixelClaim).
PixelSpan FindPixels(Source& file, const PixelLayout& layout);
// Step 5: the pixel data decoded into rows (layout.imageSize bytes, zero-filled by the caller):
// uncompressed rows are read straight into rows and put bottom-up; run-length encoded data is
// read into packed (span.bytes bytes, only then needed) and decoded. Data the file does not
// have leaves its pixels 0: that is not an error.
void ReadRows(Source& file, const PixelLayout& layout, const PixelSpan& span, BYTE* packed,
              BYTE* rows);

// The 14-byte file header written in front of an info block with colorEntries entries whose
// rows take imageSize bytes.
BITMAPFILEHEADER MakeFileHeader(const BITMAPINFOHEADER& header);

// A whole file in memory: file header, the 1064-byte info block and the pixel rows
// (biHeight * stride bytes). Used for tests, the sample generator and the clipboard.
std::vector<BYTE> EncodeFile(const BITMAPINFO& info, const BYTE* rows);

// Runs the steps above over a whole file held in memory. On success error is empty, info holds
// the normalised header and rows the bottom-up rows.
struct Decoded {
    std::string error;
    BITMAPINFO info{};
    std::vector<BYTE> rows;
};
Decoded DecodeFile(std::span<const BYTE> file);

}  // namespace bmp
