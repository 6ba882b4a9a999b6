/*
 * Turns the bytes of an 8-bit BMP into checked, bottom-up rows of indices, and builds the bytes of
 * a file from such rows. DecodeFile runs the reading steps in order and stops at the first
 * refusal, which travels as a text where empty means success. CheckInfoHeader records the header's
 * claims in a PixelLayout, and the later steps work from that layout because NormaliseHeader then
 * overwrites the fields it came from. Nothing is kept between calls: state lives in the layout,
 * the span and the buffers the caller passes along.
 */
#include "tarvik/bmpcodec.h"
#include "system/core/bmptypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace bmp {

namespace {

// The escape codes of BI_RLE8: a zero count followed by one of these.
constexpr BYTE kRleEndOfLine = 0;
constexpr BYTE kRleEndOfBitmap = 1;
constexpr BYTE kRleDelta = 2;

// File offsets of the fields read on their own.
constexpr DWORD kOffBitsOffset = 10;
// 14 + 14 = 28: biBitCount lies 14 bytes into the info header, so it can be tested before the
// header is read as a whole.
constexpr DWORD kBitCountOffset = kFileHeaderSize + 14;

// Reads a whole field at offset; false when the file ends first. The file layout is the
// host's (little-endian).
template <typename T>
bool ReadField(Source& file, DWORD offset, T* out) {
    return file.Read(offset, out, sizeof(T)) == sizeof(T);
}

}  // namespace

// Writes to *layout only after all the tests have passed, so a refusal leaves it as it was.
std::string CheckInfoHeader(const BITMAPINFOHEADER& header, PixelLayout* layout) {
    const LONG width = header.biWidth;
    const LONG height = header.biHeight;
    // biHeight may be negative (top-down rows); INT32_MIN has no positive counterpart.
    const LONG rows = height < -kMaxSide ? 0 : (height < 0 ? -height : height);
    if (!SideFits(width) || !SideFits(rows)) {
        return kSizeRefusal;
    }
    if (header.biCompression != BI_RGB && header.biCompression != BI_RLE8) {
        return "Compressed bitmap format not supported";
    }
    // ReadRows flips only uncompressed rows, so run-length encoded data has to be bottom-up
    // already.
    if (header.biCompression == BI_RLE8 && height < 0) {
        return "Compressed top-down bitmap not supported";
    }
    layout->width = width;
    layout->height = height < 0 ? -height : height;
    layout->topDown = height < 0;
    layout->rle8 = header.biCompression == BI_RLE8;
    // Must be taken here, while biClrUsed still has the file's value; NormaliseHeader may set it
    // to 0.
    layout->colorEntries = ColorEntriesOf(header);
    layout->stride = RowStride(width);
    // At most 32768 * 32767 bytes: fits 32 bits with room for the 7 spare bytes of a block.
    layout->imageSize = layout->stride * static_cast<DWORD>(layout->height);
    return {};
}

std::string CheckPixelClaim(DWORD imageSize, DWORD heldBytes) {
    // The product is taken in 64 bits because heldBytes * 128 passes 32 bits from 32 MiB on. For
    // an imageSize of 100,000,000, 781,250 held bytes just suffice (781,250 * 128 = 100,000,000)
    // and one byte fewer is refused.
    const bool damaged =
        imageSize > kMaxShortClaim && std::uint64_t{heldBytes} * kMaxClaimRatio < imageSize;
    return damaged ? kClaimRefusal : std::string();
}

std::string CheckPastedHeader(const BITMAPINFOHEADER& header, PixelLayout* layout) {
    const LONG height = header.biHeight;
    const LONG rows = height < -kMaxSide ? 0 : (height < 0 ? -height : height);
    if (!SideFits(header.biWidth) || !SideFits(rows)) {
        return kSizeRefusal;
    }
    *layout = PixelLayout{};
    layout->width = header.biWidth;
    layout->height = rows;
    layout->topDown = height < 0;
    // Fixed at 256 rather than taken from ColorEntriesOf, since a pasted block is read as having
    // the full table.
    layout->colorEntries = 256;
    layout->stride = RowStride(header.biWidth);
    layout->imageSize = layout->stride * static_cast<DWORD>(rows);
    return {};
}

DWORD ColorEntriesOf(const BITMAPINFOHEADER& header) {
    return header.biClrUsed >= 1 && header.biClrUsed < 256 ? header.biClrUsed : 256;
}

DWORD PixelOffsetOf(DWORD bfOffBits, DWORD colorEntries, DWORD fileSize) {
    // With 16 entries the table ends at 14 + 40 + 64 = 118: a bfOffBits of 0 gives 118, while 1078
    // is kept if the file is at least that long. The result can still equal fileSize, leaving no
    // pixel data.
    const DWORD tableEnd = kFileHeaderSize + kInfoHeaderSize + 4 * colorEntries;
    return bfOffBits >= tableEnd && bfOffBits <= fileSize ? bfOffBits : tableEnd;
}

void NormaliseHeader(BITMAPINFO* info, const PixelLayout& layout) {
    for (DWORD i = layout.colorEntries; i < 256; ++i) {
        info->bmiColors[i] = RGBQUAD{};
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biHeight = layout.height;
    h.biCompression = BI_RGB;
    h.biSizeImage = layout.imageSize;
    // A biClrUsed of 0 or 256 already describes the full table and is left alone. A value of 16
    // becomes 0, because entries 16 to 255 were just filled with black.
    if (layout.colorEntries < 256 || h.biClrUsed > 256) {
        h.biClrUsed = 0;
        h.biClrImportant = std::min<DWORD>(h.biClrImportant, 256);
    }
}

void FlipRows(BYTE* rows, DWORD stride, LONG height) {
    std::vector<BYTE> tmp(stride);
    // Swaps pairs from the outside in. With 5 rows it swaps 0 with 4 and 1 with 3, and the middle
    // row stays.
    for (LONG top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = rows + std::size_t(top) * stride;
        BYTE* b = rows + std::size_t(bottom) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

namespace {

// Run-length encoded indices of 8 or 4 bits. A run repeats the index in its byte (8 bits) or
// alternates the two indices of its byte, high nibble first (4 bits); absolute mode carries
// its indices one or two a byte, padded to an even number of bytes.
void DecodeRle(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out, int bits) {
    std::size_t i = 0;
    LONG x = 0;
    LONG y = 0;  // storage row: 0 is the bottom row
    // Pixels beyond the right edge are dropped, but x still advances: an overlong run doesn't
    // wrap, and the next row starts only at an end-of-line code or a delta.
    auto put = [&](BYTE value) {
        if (x < layout.width && y < layout.height) {
            out[std::size_t(y) * layout.stride + x] = value;
        }
        ++x;
    };
    // At 4 bits the byte 0x12 yields 1, 2, 1, 2 for k = 0 to 3; at 8 bits k has no effect.
    auto index = [bits](BYTE b, int k) -> BYTE {
        return bits == 8 ? b : BYTE(k % 2 == 0 ? b >> 4 : b & 0x0F);
    };
    const int perByte = 8 / bits;
    // Codes come in pairs, so a lone last byte is ignored. Data that stops without an
    // end-of-bitmap code simply ends the picture.
    while (i + 1 < data.size() && y < layout.height) {
        const BYTE count = data[i];
        const BYTE value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                put(index(value, k));
            }
        } else if (value == kRleEndOfLine) {
            x = 0;
            ++y;
        } else if (value == kRleEndOfBitmap) {
            return;
        } else if (value == kRleDelta) {
            if (i + 1 >= data.size()) {
                return;
            }
            // A delta moves only right and up, by unsigned bytes. The pixels it skips are not
            // written and keep what the caller put in out.
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            // Here value is 3 or more, as 0 to 2 were taken as escapes, and it counts pixels, not
            // bytes. A run cut off by the end of the data yields the pixels that are there.
            for (int k = 0; k < value && i + k / perByte < data.size(); ++k) {
                put(index(data[i + k / perByte], k));
            }
            // Five pixels take 5 bytes at 8 bits and 3 at 4 bits; the padding moves i on by 6 and
            // 4. If i passes the end of the data, the loop stops.
            const std::size_t bytes = (std::size_t(value) + perByte - 1) / perByte;
            i += bytes + (bytes & 1);
        }
    }
}

}  // namespace

void DecodeRle8(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out) {
    DecodeRle(data, layout, out, 8);
}

void DecodeRle4(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out) {
    DecodeRle(data, layout, out, 4);
}

// Expects the positive biHeight that NormaliseHeader leaves. An 8-bit picture 5 wide and 2 high
// has 8-byte rows after 14 + 40 + 1024 = 1078 bytes, so bfSize is 1094.
BITMAPFILEHEADER MakeFileHeader(const BITMAPINFOHEADER& header) {
    const DWORD offBits = kFileHeaderSize + kInfoHeaderSize + 4 * (1u << header.biBitCount);
    const DWORD stride = RowBytes(header.biWidth, header.biBitCount);
    BITMAPFILEHEADER file;
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(header.biHeight) * stride + offBits;
    file.bfOffBits = offBits;
    return file;
}

// The header must be an 8-bit one, so that bfOffBits agrees with kPixelOffset, and rows must hold
// biHeight full strides.
std::vector<BYTE> EncodeFile(const BITMAPINFO& info, const BYTE* rows) {
    const BITMAPFILEHEADER file = MakeFileHeader(info.bmiHeader);
    std::vector<BYTE> out(file.bfSize);
    std::memcpy(out.data(), &file, kFileHeaderSize);
    std::memcpy(out.data() + kFileHeaderSize, &info, kInfoSize);
    std::memcpy(out.data() + kPixelOffset, rows, file.bfSize - kPixelOffset);
    return out;
}

DWORD MemorySource::Read(DWORD offset, void* out, DWORD bytes) {
    // Tested first because the unsigned subtraction below would wrap for an offset past the end.
    if (offset >= bytes_.size()) {
        return 0;
    }
    const DWORD got = std::min<DWORD>(bytes, static_cast<DWORD>(bytes_.size() - offset));
    std::memcpy(out, bytes_.data() + offset, got);
    return got;
}

// The header's first field is its own size, so other header kinds are told apart by it. A file too
// short to hold the field also gives false.
bool HasInfoHeader(Source& file) {
    DWORD infoSize = 0;
    return ReadField(file, kFileHeaderSize, &infoSize) && infoSize == kInfoHeaderSize;
}

std::string CheckBitCount(Source& file) {
    WORD bitCount = 0;
    if (!ReadField(file, kBitCountOffset, &bitCount)) {
        return kReadError;
    }
    return bitCount == 8 ? std::string() : kOnly8Bits;
}

std::string ReadInfo(Source& file, BITMAPINFO* info, PixelLayout* layout) {
    BITMAPINFOHEADER& header = info->bmiHeader;
    bool read = ReadField(file, kFileHeaderSize, &header);
    if (read) {
        // ColorEntriesOf never gives more than 256, so the read fits bmiColors even though the
        // header has not been checked yet.
        const DWORD tableBytes = 4 * ColorEntriesOf(header);
        read =
            file.Read(kFileHeaderSize + kInfoHeaderSize, info->bmiColors, tableBytes) == tableBytes;
    }
    if (!read) {
        return kReadError;
    }
    std::string refusal = CheckInfoHeader(header, layout);
    if (refusal.empty()) {
        NormaliseHeader(info, *layout);
    }
    return refusal;
}

PixelSpan FindPixels(Source& file, const PixelLayout& layout) {
    DWORD offBits = 0;
    // The result can be ignored: if the read fails, offBits stays 0 and PixelOffsetOf falls back
    // to the end of the table.
    ReadField(file, kOffBitsOffset, &offBits);
    const DWORD size = file.Size();
    PixelSpan span;
    span.offset = PixelOffsetOf(offBits, layout.colorEntries, size);
    span.bytes = span.offset < size ? size - span.offset : 0;
    return span;
}

void ReadRows(Source& file, const PixelLayout& layout, const PixelSpan& span, BYTE* packed,
              BYTE* rows) {
    if (layout.rle8) {
        const DWORD got = file.Read(span.offset, packed, span.bytes);
        // Decodes got bytes, not span.bytes, so a short read doesn't feed unread buffer contents
        // to the decoder.
        DecodeRle8(std::span<const BYTE>(packed, got), layout, rows);
        return;
    }
    // The file may hold more bytes after the pixels than rows has room for, hence the smaller of
    // the two sizes.
    file.Read(span.offset, rows, std::min(span.bytes, layout.imageSize));
    if (layout.topDown) {
        FlipRows(rows, layout.stride, layout.height);
    }
}

Decoded DecodeFile(std::span<const BYTE> bytes) {
    MemorySource file(bytes);
    Decoded result;
    PixelLayout layout;
    if (!HasInfoHeader(file)) {
        result.error = kNotWindows30;
    } else if (result.error = CheckBitCount(file); result.error.empty()) {
        result.error = ReadInfo(file, &result.info, &layout);
    }
    if (!result.error.empty()) {
        return result;
    }
    const PixelSpan span = FindPixels(file, layout);
    // Has to come before the buffers are made, since imageSize is so far only the header's claim.
    result.error = CheckPixelClaim(layout.imageSize, span.bytes);
    if (!result.error.empty()) {
        return result;
    }
    std::vector<BYTE> packed(layout.rle8 ? span.bytes : 0);
    result.rows.assign(layout.imageSize, 0);
    ReadRows(file, layout, span, packed.data(), result.rows.data());
    return result;
}

}  // namespace bmp
