/*
 * Decodes a BMP held in memory into 8-bit grey pixels, top row first and without row padding.
 * ReadHeader fills one Header that steers all later steps, and CheckKind runs before masks or
 * table are read, so those steps can rely on the depth and compression. ReadMasks must come before
 * ReadTable, because both move tableEnd forward and PixelOffset falls back on its final value. The
 * pixel bytes then go to DecodeRows, to DecodeRle or, for an embedded file, to the general image
 * decoder; files of File Open's kind go whole to its reader. Errors travel as text, empty on
 * success.
 */
#include "tarvik/bmpimport.h"
#include "system/core/bmptypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace bmp {

namespace {

// Info header sizes: OS/2 1.x, Windows 3.0, the two with colour masks, OS/2 2.x, V4 and V5.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kV2HeaderSize = 52;
constexpr std::uint32_t kV3HeaderSize = 56;
constexpr std::uint32_t kOs2HeaderSize = 64;
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
// Compressions beyond BI_RGB, BI_RLE8 and BI_RLE4.
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitFields = 6;

// Reads four bytes, lowest first, without a bounds check: the caller must know that at + 4 lies
// within f. Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as
// an int would reach the sign bit.
std::uint32_t U32(std::span<const std::uint8_t> f, std::size_t at) {
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> f, std::size_t at) {
    return std::uint16_t(f[at] | f[at + 1] << 8);
}

// One colour field of a pixel: where it lies and its largest value.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Field(std::uint32_t m = 0) : mask(m) {
        // Counts the zeros below the mask: 0x03E0 has five, so shift is 5 and max is 31. A zero
        // mask is handled apart because countr_zero gives 32 for it, and shifting a 32-bit value
        // that far is undefined.
        shift = m == 0 ? 0 : std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t Of(std::uint32_t pixel) const {
        return max == 0 ? 0 : image::ScaleTo8((pixel & mask) >> shift, max);
    }
};

// What the headers say, checked.
struct Header {
    std::uint32_t size = 0;
    long width = 0;
    // The number of rows without its sign; a negative height in the file is recorded in topDown.
    long height = 0;
    bool topDown = false;
    int bits = 0;
    // Stays BI_RGB for the 12-byte header, which has no compression field.
    std::uint32_t compression = BI_RGB;
    // Used only above 8 bits a pixel; an alpha mask of 0 means the pixels carry no alpha.
    Field red, green, blue, alpha;
    std::vector<std::uint8_t> greyOfEntry;  // the grey value of each colour-table entry
    std::uint32_t tableEnd = 0;             // where the colour table (or the masks) end
};

std::string ReadMasks(std::span<const std::uint8_t> file, Header* h) {
    const bool inHeader = h->size >= kV2HeaderSize && h->size != kOs2HeaderSize;
    // Offset 54 serves both layouts: masks that follow a 40-byte header start exactly where the
    // larger headers hold theirs.
    const std::uint32_t at = kFileHeaderSize + kInfoHeaderSize;
    const bool bitFields = h->compression == kBitFields || h->compression == kAlphaBitFields;
    if (bitFields) {
        const std::uint32_t count = h->compression == kAlphaBitFields || inHeader ? 4 : 3;
        if (file.size() < at + 4 * count) {
            return "Damaged BMP file (the colour masks are missing)";
        }
        h->red = Field(U32(file, at));
        h->green = Field(U32(file, at + 4));
        h->blue = Field(U32(file, at + 8));
        // A 52-byte header ends after the blue mask, so its alpha mask is taken as 0.
        h->alpha = Field(
            count == 4 && (inHeader ? h->size >= kV3HeaderSize : true) ? U32(file, at + 12) : 0);
        // Masks outside the header push back what follows: after a 40-byte header tableEnd moves
        // from 54 to 66 for three masks, or to 70 for four.
        if (!inHeader) {
            h->tableEnd += 4 * count;
        }
    } else if (h->bits == 16) {
        // Without bit fields a 16-bit pixel is 5-5-5 with its top bit ignored, even if a larger
        // header has mask fields.
        h->red = Field(0x7C00), h->green = Field(0x03E0), h->blue = Field(0x001F);
    } else {
        h->red = Field(0xFF0000), h->green = Field(0xFF00), h->blue = Field(0xFF);
    }
    return {};
}

// The colour table of a picture of 8 bits or fewer, as grey values; entries the file does not
// hold are black.
void ReadTable(std::span<const std::uint8_t> file, std::uint32_t colorsUsed, Header* h) {
    const std::uint32_t full = 1u << h->bits;
    // A count of 0 means a full table, and one too large for the depth is cut to it: at 4 bits, 0
    // and 20 both give 16 entries, while 10 gives 10.
    const std::uint32_t entries = colorsUsed >= 1 && colorsUsed < full ? colorsUsed : full;
    const std::uint32_t entryBytes = h->size == kCoreHeaderSize ? 3 : 4;
    // Sized by depth rather than by entries, so that an index DecodeRows takes from a pixel cannot
    // fall outside it.
    h->greyOfEntry.assign(full, 0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = h->tableEnd + std::size_t(i) * entryBytes;
        // Only the three colour bytes (blue, green, red) are needed, so a last entry cut off
        // before its fourth byte still counts.
        if (at + 3 > file.size()) {
            break;
        }
        h->greyOfEntry[i] = std::uint8_t(image::Luma(file[at + 2], file[at + 1], file[at]));
    }
    // Moves by the declared entries even when the file ended early, so tableEnd may lie past the
    // end of the file; DecodeAnyKind clamps the offset for that reason.
    h->tableEnd += entries * entryBytes;
}

// Must pass before the size is added to an offset: in 32-bit arithmetic 14 + 0xFFFFFFF8 would wrap
// to 6 and get past the length check in ReadHeader.
bool KnownHeaderSize(std::uint32_t size) {
    for (std::uint32_t known : {kCoreHeaderSize, kInfoHeaderSize, kV2HeaderSize, kV3HeaderSize,
                                kOs2HeaderSize, kV4HeaderSize, kV5HeaderSize}) {
        if (size == known) {
            return true;
        }
    }
    return false;
}

// Returns an empty string for a kind the decoders handle. DecodeRows depends on the depths allowed
// here: 1, 2, 4 and 8 bits never straddle a byte, and the larger ones are whole bytes.
std::string CheckKind(const Header& h) {
    const int b = h.bits;
    switch (h.compression) {
        case BI_RGB:
            if (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32) {
                return {};
            }
            break;
        case BI_RLE8:
        case BI_RLE4:
            if (b != (h.compression == BI_RLE8 ? 8 : 4) || h.size == kCoreHeaderSize) {
                break;
            }
            // DecodeRle flips the rows without looking at topDown, so such a file has to stop
            // here.
            if (h.topDown) {
                return "Compressed top-down bitmap not supported";
            }
            return {};
        case kJpeg:
        case kPng:
            return {};
        case kBitFields:
        case kAlphaBitFields:
            if ((b == 16 || b == 32) && h.size != kOs2HeaderSize) {
                return {};
            }
            break;
        default:
            break;
    }
    return "BMP kind not supported (" + std::to_string(b) + " bits a pixel, compression " +
           std::to_string(h.compression) + ")";
}

std::string ReadHeader(std::span<const std::uint8_t> file, Header* h) {
    if (file.size() < kFileHeaderSize + 4) {
        return "Damaged BMP file (the headers are missing)";
    }
    h->size = U32(file, kFileHeaderSize);
    if (!KnownHeaderSize(h->size)) {
        return "BMP header kind not supported (" + std::to_string(h->size) + " bytes)";
    }
    if (file.size() < kFileHeaderSize + h->size) {
        return "Damaged BMP file (the headers are missing)";
    }
    const std::size_t at = kFileHeaderSize + 4;
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    if (h->size == kCoreHeaderSize) {
        h->width = U16(file, at);
        height = U16(file, at + 2);
        h->bits = U16(file, at + 6);
    } else {
        h->width = std::int32_t(U32(file, at));
        height = std::int32_t(U32(file, at + 4));
        h->bits = U16(file, at + 10);
        h->compression = U32(file, at + 12);
        colorsUsed = U32(file, at + 28);
    }
    h->topDown = height < 0;
    // The sign is dropped in 64 bits, because negating the lowest 32-bit value would overflow an
    // int32.
    h->height = long(height < 0 ? -height : height);
    std::string error =
        h->width < 1 ? "Picture size not supported (width and height must be 1 "
                       "to 32767 pixels)"
                     : image::CheckImportSize(std::uint64_t(h->width), std::uint64_t(h->height));
    if (error.empty()) {
        error = CheckKind(*h);
    }
    // An embedded picture brings its own colours, so masks and table are skipped and tableEnd
    // stays 0.
    if (!error.empty() || h->compression == kJpeg || h->compression == kPng) {
        return error;
    }
    h->tableEnd = kFileHeaderSize + h->size;
    error = ReadMasks(file, h);
    if (error.empty() && h->bits <= 8) {
        ReadTable(file, colorsUsed, h);
    }
    return error;
}

// Where the rows begin: bfOffBits when it lies after the headers and inside the file, else
// right after the colour table.
std::uint32_t PixelOffset(std::span<const std::uint8_t> file, const Header& h) {
    // With a 40-byte header and a full 4-bit table, an offset of 0 in the file gives way to 14 +
    // 40 + 64 = 118.
    const std::uint32_t offBits = U32(file, 10);
    return offBits >= kFileHeaderSize + h.size && offBits < file.size() ? offBits : h.tableEnd;
}

// Rows of bits-bit pixels, stored bottom-up unless topDown, into grey values.
std::string DecodeRows(std::span<const std::uint8_t> data, const Header& h,
                       image::GreyPicture* out) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const std::uint64_t rowBytes = (std::uint64_t(h.width) * h.bits + 31) / 32 * 4;
    // This one check covers every read in the loops below, which test no bounds themselves.
    if (data.size() < rowBytes * std::uint64_t(h.height)) {
        return "Damaged BMP file (the pixel data ends early)";
    }
    for (long stored = 0; stored < h.height; ++stored) {
        const std::uint8_t* row = data.data() + std::size_t(stored) * rowBytes;
        const long y = h.topDown ? stored : h.height - 1 - stored;
        std::uint8_t* grey = out->pixels.data() + std::size_t(y) * h.width;
        for (long x = 0; x < h.width; ++x) {
            if (h.bits <= 8) {
                // The leftmost pixel sits in the highest bits: at 2 bits, x = 3 starts at bit 6,
                // so shift is 0 and the lowest two bits are taken.
                const std::size_t bit = std::size_t(x) * h.bits;
                const int shift = 8 - h.bits - int(bit % 8);
                grey[x] = h.greyOfEntry[(row[bit / 8] >> shift) & ((1u << h.bits) - 1)];
                continue;
            }
            const std::uint8_t* p = row + std::size_t(x) * (h.bits / 8);
            const std::uint32_t v = h.bits == 16   ? std::uint32_t(p[0] | p[1] << 8)
                                    : h.bits == 24 ? std::uint32_t(p[0] | p[1] << 8 | p[2] << 16)
                                                   : U32(std::span(p, 4), 0);
            std::uint32_t g = image::Luma(h.red.Of(v), h.green.Of(v), h.blue.Of(v));
            // Without this test a picture that has no alpha mask would get alpha 0 everywhere and
            // come out black.
            if (h.alpha.mask != 0) {
                g = image::Composite(g, h.alpha.Of(v), 255);
            }
            grey[x] = std::uint8_t(g);
        }
    }
    return {};
}

// Run-length encoded rows into grey values.
void DecodeRle(std::span<const std::uint8_t> data, const Header& h, image::GreyPicture* out) {
    PixelLayout layout;
    layout.width = h.width;
    layout.height = h.height;
    layout.stride = RowStride(h.width);
    layout.imageSize = layout.stride * DWORD(h.height);
    // Starts at index 0, which is what pixels left unwritten by the run decoder keep.
    std::vector<BYTE> indices(layout.imageSize, 0);
    if (h.compression == BI_RLE8) {
        DecodeRle8(data, layout, indices.data());
    } else {
        DecodeRle4(data, layout, indices.data());
    }
    for (long y = 0; y < h.height; ++y) {
        // The decoded rows are bottom-up and padded to the stride: with 3 rows, picture row 0
        // comes from stored row 2.
        const BYTE* row = indices.data() + std::size_t(h.height - 1 - y) * layout.stride;
        std::uint8_t* grey = out->pixels.data() + std::size_t(y) * h.width;
        for (long x = 0; x < h.width; ++x) {
            grey[x] = h.greyOfEntry[row[x]];
        }
    }
}

// The kind File Open takes: an 8-bit picture with the 40-byte header, plain or RLE8.
bool TakenByFileOpen(const Header& h) {
    return h.size == kInfoHeaderSize && h.bits == 8 &&
           (h.compression == BI_RGB || h.compression == BI_RLE8);
}

// Such a picture comes in through File Open's own reader, with its repairs (a short file's
// missing rows are index 0), and then the grey of each pixel's table entry.
image::Imported ThroughFileOpensReader(std::span<const std::uint8_t> file) {
    image::Imported out;
    // The reader parses the file afresh, so nothing from the Header is passed on; if it fails, its
    // message is returned with an empty picture.
    const Decoded d = DecodeFile(file);
    if (!d.error.empty()) {
        out.error = d.error;
        return out;
    }
    const LONG w = d.info.bmiHeader.biWidth;
    const LONG h = d.info.bmiHeader.biHeight;
    std::uint8_t grey[256];
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& c = d.info.bmiColors[i];
        grey[i] = std::uint8_t(image::Luma(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    out.picture.width = w;
    out.picture.height = h;
    out.picture.pixels.resize(std::size_t(w) * h);
    for (LONG y = 0; y < h; ++y) {
        // Source rows advance by the padded stride, while the grey rows are packed at exactly w
        // bytes.
        const BYTE* row = d.rows.data() + std::size_t(h - 1 - y) * RowStride(w);
        std::uint8_t* to = out.picture.pixels.data() + std::size_t(y) * w;
        for (LONG x = 0; x < w; ++x) {
            to[x] = grey[row[x]];
        }
    }
    return out;
}

}  // namespace

image::Imported DecodeAnyKind(std::span<const std::uint8_t> file) {
    image::Imported out;
    Header h;
    out.error = ReadHeader(file, &h);
    if (!out.error.empty()) {
        return out;
    }
    if (TakenByFileOpen(h)) {
        return ThroughFileOpensReader(file);
    }
    const std::uint32_t offset = PixelOffset(file, h);
    // The clamp is needed because subspan must not start beyond the end; an offset past it gives
    // empty data, which the steps below then receive.
    const std::span<const std::uint8_t> data =
        file.subspan(std::min<std::size_t>(offset, file.size()));
    if (h.compression == kJpeg || h.compression == kPng) {
        // The picture is a whole JPEG or PNG file of its own.
        const image::Format inner = image::SniffFormat(data);
        // The content must match the declared compression, so a PNG labelled as JPEG is refused
        // too.
        if (inner != (h.compression == kJpeg ? image::Format::Jpeg : image::Format::Png)) {
            out.error = "Damaged BMP file (the embedded picture is missing)";
            return out;
        }
        // Size and pixels come from the embedded file; the BMP header's width and height are not
        // compared with them.
        return image::DecodeImage(data);
    }
    out.picture.width = h.width;
    out.picture.height = h.height;
    out.picture.pixels.assign(std::size_t(h.width) * h.height, 0);
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        DecodeRle(data, h, &out.picture);
    } else {
        out.error = DecodeRows(data, h, &out.picture);
    }
    if (!out.error.empty()) {
        // Drops the picture allocated above, so that an error never comes with pixels.
        out.picture = image::GreyPicture{};
    }
    return out;
}

}  // namespace bmp
