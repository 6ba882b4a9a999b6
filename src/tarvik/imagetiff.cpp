// TIFF files through libtiff. Grey (1 to 16 bits, black or white as zero), palette and RGB
// pictures of unsigned samples, in strips or tiles, with any compression libtiff decodes, are
// read sample by sample and made grey by the rule of imagein.h; every other kind libtiff can
// turn into 8-bit RGBA (YCbCr, CMYK, LAB ...) goes through that conversion first.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "tarvik/imagein.h"

namespace image {

namespace {

// The file in memory, as libtiff's client procedures see it.
struct TiffMemory {
    std::span<const std::uint8_t> file;
    toff_t position = 0;
    std::string error;
};

tsize_t TiffRead(thandle_t handle, tdata_t out, tsize_t bytes) {
    auto* m = static_cast<TiffMemory*>(handle);
    const toff_t left = m->position < m->file.size() ? m->file.size() - m->position : 0;
    const toff_t count = std::min<toff_t>(left, toff_t(bytes));
    std::memcpy(out, m->file.data() + m->position, count);
    m->position += count;
    return tsize_t(count);
}

tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(handle);
    const toff_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->file.size() : 0;
    m->position = base + offset;
    return m->position;
}

int TiffClose(thandle_t) {
    return 0;
}

toff_t TiffSize(thandle_t handle) {
    return static_cast<TiffMemory*>(handle)->file.size();
}

int TiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void TiffUnmap(thandle_t, tdata_t, toff_t) {}

int TiffErrorHandler(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* m = static_cast<TiffMemory*>(user);
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        m->error = text;
    }
    return 1;  // handled: nothing goes to the terminal
}

int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// How the samples of a file lie, from its tags.
struct TiffLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 1;
    std::uint16_t channels = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t* red = nullptr;  // the colour map of a palette file (2^bits entries each)
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
};

TiffLayout ReadLayout(TIFF* tif) {
    TiffLayout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.channels);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.format);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) {
        l.photometric = l.channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    if (l.photometric == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(tif, TIFFTAG_COLORMAP, &l.red, &l.green, &l.blue)) {
        l.red = l.green = l.blue = nullptr;
    }
    return l;
}

// Whether we read the samples ourselves (else libtiff's RGBA conversion does).
bool ReadDirectly(const TiffLayout& l) {
    if (l.format != SAMPLEFORMAT_UINT || l.planar != PLANARCONFIG_CONTIG) {
        return false;
    }
    const bool lowBits = l.bits == 1 || l.bits == 2 || l.bits == 4;
    switch (l.photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            return (l.channels == 1 || l.channels == 2) && (lowBits || l.bits == 8 || l.bits == 16);
        case PHOTOMETRIC_RGB:
            return (l.channels == 3 || l.channels == 4) && (l.bits == 8 || l.bits == 16);
        case PHOTOMETRIC_PALETTE:
            return l.channels == 1 && l.red != nullptr && (lowBits || l.bits == 8);
        default:
            return false;
    }
}

// Sample i of a packed row of l.bits-bit samples (most significant bits first; 16-bit samples
// in the host's order, as libtiff hands them over).
std::uint32_t SampleAt(const std::uint8_t* row, std::size_t i, int bits) {
    if (bits == 8) {
        return row[i];
    }
    if (bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    }
    const std::size_t bit = i * bits;
    const int shift = 8 - bits - int(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

// One native row into grey values.
void TiffRowToGrey(const TiffLayout& l, const std::uint8_t* row, std::vector<std::uint32_t>& s,
                   std::uint8_t* out) {
    const std::uint32_t max = (std::uint32_t(1) << l.bits) - 1;
    const std::size_t count = std::size_t(l.width) * l.channels;
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        for (std::size_t x = 0; x < l.width; ++x) {
            const std::uint32_t i = SampleAt(row, x, l.bits);
            s[3 * x] = l.red[i];
            s[3 * x + 1] = l.green[i];
            s[3 * x + 2] = l.blue[i];
        }
        SamplesToGrey(s.data(), 3, 65535, long(l.width), out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        s[i] = SampleAt(row, i, l.bits);
    }
    if (l.photometric == PHOTOMETRIC_MINISWHITE) {
        for (std::size_t i = 0; i < count; i += l.channels) {
            s[i] = max - s[i];
        }
    }
    SamplesToGrey(s.data(), l.channels, max, long(l.width), out);
}

// Reads every row of a file in strips, or the rows of every band of tiles, into grey values.
bool ReadNativeRows(TIFF* tif, const TiffLayout& l, GreyPicture* picture) {
    std::vector<std::uint32_t> samples(std::size_t(l.width) * std::max<int>(l.channels, 3));
    const std::size_t rowBytes = (std::size_t(l.width) * l.channels * l.bits + 7) / 8;
    if (!TIFFIsTiled(tif)) {
        if (TIFFScanlineSize64(tif) < rowBytes) {
            return false;
        }
        std::vector<std::uint8_t> row(TIFFScanlineSize64(tif));
        for (std::uint32_t y = 0; y < l.height; ++y) {
            if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
                return false;
            }
            TiffRowToGrey(l, row.data(), samples,
                          picture->pixels.data() + std::size_t(y) * l.width);
        }
        return true;
    }
    std::uint32_t tileWidth = 0;
    std::uint32_t tileLength = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    const std::size_t tileRowBytes = (std::size_t(tileWidth) * l.channels * l.bits + 7) / 8;
    if (tileWidth == 0 || tileLength == 0 || tileWidth % 8 != 0 ||
        TIFFTileSize64(tif) < tileRowBytes * tileLength) {
        return false;
    }
    std::vector<std::uint8_t> tile(TIFFTileSize64(tif));
    // A band holds tileLength whole rows, tiles laid side by side (a tile's width is a multiple
    // of 8 pixels, so its rows start on whole bytes).
    const std::size_t bandRowBytes = tileRowBytes * ((l.width + tileWidth - 1) / tileWidth);
    std::vector<std::uint8_t> band(bandRowBytes * tileLength);
    for (std::uint32_t top = 0; top < l.height; top += tileLength) {
        for (std::uint32_t left = 0, i = 0; left < l.width; left += tileWidth, ++i) {
            if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0) {
                return false;
            }
            for (std::uint32_t r = 0; r < tileLength; ++r) {
                std::memcpy(band.data() + r * bandRowBytes + i * tileRowBytes,
                            tile.data() + r * tileRowBytes, tileRowBytes);
            }
        }
        for (std::uint32_t r = 0; r < tileLength && top + r < l.height; ++r) {
            TiffRowToGrey(l, band.data() + r * bandRowBytes, samples,
                          picture->pixels.data() + std::size_t(top + r) * l.width);
        }
    }
    return true;
}

// Every other kind: libtiff's own conversion to 8-bit RGBA, then the grey rule.
bool ReadThroughRgba(TIFF* tif, const TiffLayout& l, GreyPicture* picture, std::string* error) {
    char reason[1024] = "";
    if (!TIFFRGBAImageOK(tif, reason)) {
        *error = std::string("TIFF picture kind not supported (") + reason + ")";
        return false;
    }
    std::vector<std::uint32_t> rgba(std::size_t(l.width) * l.height);
    if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
        return false;
    }
    std::uint32_t s[4];
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = rgba[i];
        s[0] = TIFFGetR(p), s[1] = TIFFGetG(p), s[2] = TIFFGetB(p), s[3] = TIFFGetA(p);
        SamplesToGrey(s, 4, 255, 1, &picture->pixels[i]);
    }
    return true;
}

}  // namespace

Imported DecodeTiff(std::span<const std::uint8_t> file) {
    Imported out;
    TiffMemory memory{file, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffErrorHandler, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarningHandler, &memory);
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &memory, TiffRead, TiffWrite, TiffSeek,
                                  TiffClose, TiffSize, TiffMap, TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    bool ok = tif != nullptr;
    if (ok) {
        const TiffLayout layout = ReadLayout(tif);
        out.error = CheckImportSize(layout.width, layout.height);
        if (out.error.empty()) {
            out.picture.width = long(layout.width);
            out.picture.height = long(layout.height);
            out.picture.pixels.assign(std::size_t(layout.width) * layout.height, 0);
            ok = ReadDirectly(layout) ? ReadNativeRows(tif, layout, &out.picture)
                                      : ReadThroughRgba(tif, layout, &out.picture, &out.error);
        }
        TIFFClose(tif);
    }
    if (!ok || !out.error.empty()) {
        if (out.error.empty()) {
            out.error = "Damaged TIFF file (" +
                        (memory.error.empty() ? std::string("unreadable") : memory.error) + ")";
        }
        out.picture = GreyPicture{};
    }
    return out;
}

}  // namespace image
