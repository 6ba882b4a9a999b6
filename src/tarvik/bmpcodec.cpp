#include "tarvik/bmpcodec.h"

#include <algorithm>
#include <cstring>

namespace bmp {

namespace {

// The escape codes of BI_RLE8: a zero count followed by one of these.
constexpr BYTE kRleEndOfLine = 0;
constexpr BYTE kRleEndOfBitmap = 1;
constexpr BYTE kRleDelta = 2;

template <typename T>
T ReadLittle(const BYTE* p) {
    T value{};
    std::memcpy(&value, p, sizeof value);  // the file layout is the host's (little-endian)
    return value;
}

}  // namespace

std::string CheckInfoHeader(const BITMAPINFOHEADER& header, PixelLayout* layout) {
    const LONG width = header.biWidth;
    const LONG height = header.biHeight;
    // biHeight may be negative (top-down rows); INT32_MIN has no positive counterpart.
    if (width < 1 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) {
        return "Picture size not supported (width and height must be 1 to 32767 pixels)";
    }
    if (header.biCompression != BI_RGB && header.biCompression != BI_RLE8) {
        return "Compressed bitmap format not supported";
    }
    if (header.biCompression == BI_RLE8 && height < 0) {
        return "Compressed top-down bitmap not supported";
    }
    layout->width = width;
    layout->height = height < 0 ? -height : height;
    layout->topDown = height < 0;
    layout->rle8 = header.biCompression == BI_RLE8;
    layout->colorEntries = ColorEntriesOf(header);
    layout->stride = RowStride(width);
    // At most 32768 * 32767 bytes: fits 32 bits with room for the 7 spare bytes of a block.
    layout->imageSize = layout->stride * static_cast<DWORD>(layout->height);
    return {};
}

DWORD ColorEntriesOf(const BITMAPINFOHEADER& header) {
    return header.biClrUsed >= 1 && header.biClrUsed < 256 ? header.biClrUsed : 256;
}

DWORD PixelOffsetOf(DWORD bfOffBits, DWORD colorEntries, DWORD fileSize) {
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
    if (layout.colorEntries < 256) {
        h.biClrUsed = 0;
        h.biClrImportant = std::min<DWORD>(h.biClrImportant, 256);
    }
}

void FlipRows(BYTE* rows, DWORD stride, LONG height) {
    std::vector<BYTE> tmp(stride);
    for (LONG top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = rows + std::size_t(top) * stride;
        BYTE* b = rows + std::size_t(bottom) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

void DecodeRle8(std::span<const BYTE> data, const PixelLayout& layout, BYTE* out) {
    std::size_t i = 0;
    LONG x = 0;
    LONG y = 0;  // storage row: 0 is the bottom row
    auto put = [&](BYTE value) {
        if (x < layout.width && y < layout.height) {
            out[std::size_t(y) * layout.stride + x] = value;
        }
        ++x;
    };
    while (i + 1 < data.size() && y < layout.height) {
        const BYTE count = data[i];
        const BYTE value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                put(value);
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
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            // Absolute mode: value literal bytes, padded to an even count.
            for (int k = 0; k < value && i < data.size(); ++k) {
                put(data[i++]);
            }
            i += value & 1;
        }
    }
}

BITMAPFILEHEADER MakeFileHeader(const BITMAPINFOHEADER& header) {
    const DWORD offBits = kFileHeaderSize + kInfoHeaderSize + 4 * (1u << header.biBitCount);
    const DWORD stride = static_cast<DWORD>(((header.biWidth * header.biBitCount + 31) / 32) * 4);
    BITMAPFILEHEADER file;
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(header.biHeight) * stride + offBits;
    file.bfOffBits = offBits;
    return file;
}

std::vector<BYTE> EncodeFile(const BITMAPINFO& info, const BYTE* rows) {
    const BITMAPFILEHEADER file = MakeFileHeader(info.bmiHeader);
    std::vector<BYTE> out(file.bfSize);
    std::memcpy(out.data(), &file, kFileHeaderSize);
    std::memcpy(out.data() + kFileHeaderSize, &info, kInfoSize);
    std::memcpy(out.data() + kPixelOffset, rows, file.bfSize - kPixelOffset);
    return out;
}

Decoded DecodeFile(std::span<const BYTE> file) {
    Decoded result;
    if (file.size() < kFileHeaderSize + kInfoHeaderSize ||
        ReadLittle<DWORD>(file.data() + kFileHeaderSize) != kInfoHeaderSize) {
        result.error = "Not a Windows 3.0 bitmap file";
        return result;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, file.data() + kFileHeaderSize, kInfoHeaderSize);
    if (header.biBitCount != 8) {
        result.error = "Only 8 bits pr. pixel DIB format supported";
        return result;
    }
    PixelLayout layout;
    result.error = CheckInfoHeader(header, &layout);
    if (!result.error.empty()) {
        return result;
    }
    const DWORD size = static_cast<DWORD>(file.size());
    const DWORD tableBytes = 4 * layout.colorEntries;
    result.info.bmiHeader = header;
    const DWORD tableStart = kFileHeaderSize + kInfoHeaderSize;
    std::memcpy(result.info.bmiColors, file.data() + tableStart,
                std::min(tableBytes, size - tableStart));
    NormaliseHeader(&result.info, layout);
    const DWORD offset =
        PixelOffsetOf(ReadLittle<DWORD>(file.data() + 10), layout.colorEntries, size);
    std::span<const BYTE> pixels = file.subspan(std::min(offset, size));
    result.rows.assign(layout.imageSize, 0);
    if (layout.rle8) {
        DecodeRle8(pixels, layout, result.rows.data());
    } else {
        std::memcpy(result.rows.data(), pixels.data(),
                    std::min<std::size_t>(pixels.size(), layout.imageSize));
        if (layout.topDown) {
            FlipRows(result.rows.data(), layout.stride, layout.height);
        }
    }
    return result;
}

}  // namespace bmp
