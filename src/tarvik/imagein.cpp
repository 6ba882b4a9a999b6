/*
 * Recognises a picture file by its first bytes, passes it to the matching decoder and holds the
 * grey conversion shared by decoders, together with the PNG decoder itself. A PNG goes through
 * three levels: DecodePng owns every object, ReadPng sets the jump target, and ReadPngSteps drives
 * libpng. The PngReader is shared by the read and error callbacks, so it carries both the position
 * in the file and the failure text. Size checks come before the pixel buffers are allocated, and
 * the buffers before the rows are read.
 */
#include "tarvik/imagein.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "tarvik/bmpimport.h"

namespace image {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr std::uint8_t kTiffLittle[] = {'I', 'I', 42, 0};
constexpr std::uint8_t kTiffBig[] = {'M', 'M', 0, 42};

bool StartsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> magic) {
    // The length test must come first: std::equal reads as many bytes of the file as magic has,
    // which a shorter or empty file lacks.
    return file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
}

}  // namespace

Format SniffFormat(std::span<const std::uint8_t> file) {
    if (StartsWith(file, kPngSignature)) {
        return Format::Png;
    }
    if (StartsWith(file, kJpegSignature)) {
        return Format::Jpeg;
    }
    if (StartsWith(file, kTiffLittle) || StartsWith(file, kTiffBig)) {
        return Format::Tiff;
    }
    // Only the digits 1 to 6 count, so a file starting with "P7" ends up as Unknown.
    if (file.size() >= 2 && file[0] == 'P' && file[1] >= '1' && file[1] <= '6') {
        return Format::Pnm;
    }
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        return Format::Bmp;
    }
    return Format::Unknown;
}

Imported DecodeImage(std::span<const std::uint8_t> file) {
    switch (SniffFormat(file)) {
        case Format::Png:
            return DecodePng(file);
        case Format::Jpeg:
            return DecodeJpeg(file);
        case Format::Tiff:
            return DecodeTiff(file);
        case Format::Pnm:
            return DecodePnm(file);
        case Format::Bmp:
            return bmp::DecodeAnyKind(file);
        case Format::Unknown:
            break;
    }
    Imported out;
    out.error = "Not a picture file Tarvik knows (PNG, JPEG, TIFF, PGM/PPM or BMP)";
    return out;
}

std::string CheckImportSize(std::uint64_t width, std::uint64_t height) {
    // Testing the sides first also keeps the product below from overflowing: it is at most 32767 *
    // 32767. 8192 x 8192 is exactly the limit and passes, 8193 x 8192 is refused.
    if (width < 1 || height < 1 || width > std::uint64_t(kMaxImportSide) ||
        height > std::uint64_t(kMaxImportSide)) {
        return "Picture size not supported (width and height must be 1 to 32767 pixels)";
    }
    if (width * height > kMaxImportPixels) {
        return "Picture too large (at most 67108864 pixels)";
    }
    return {};
}

// Turns the picture upside down: with height 3, row 0 lands in block row 2 and row 2 in block row
// 0. The block must hold height * stride bytes, and stride must be at least the width.
void ToBlockRows(const GreyPicture& picture, std::uint8_t* rows, std::size_t stride) {
    const std::size_t width = std::size_t(picture.width);
    for (long y = 0; y < picture.height; ++y) {
        std::memcpy(rows + std::size_t(picture.height - 1 - y) * stride,
                    picture.pixels.data() + std::size_t(y) * width, width);
    }
}

void SamplesToGrey(const std::uint32_t* samples, int channels, std::uint32_t max, long width,
                   std::uint8_t* out) {
    // Alpha is the last sample of a pixel, at index 1 for grey and 3 for colour.
    const bool alpha = channels == 2 || channels == 4;
    const bool colour = channels >= 3;
    for (long x = 0; x < width; ++x) {
        const std::uint32_t* s = samples + std::size_t(x) * channels;
        std::uint32_t v = colour ? Luma(s[0], s[1], s[2]) : s[0];
        if (alpha) {
            // Done at full sample depth, before the scaling to 8 bits. With max 255, a value of
            // 200 and alpha 128 give (25600 + 127) / 255 = 100.
            v = Composite(v, s[channels - 1], max);
        }
        out[x] = max == 255 ? std::uint8_t(v) : ScaleTo8(v, max);
    }
}

// ---- PNG ----------------------------------------------------------------------------------------

namespace {

struct PngReader {
    std::span<const std::uint8_t> file;
    std::size_t position = 0;
    std::string error;
};

void PngRead(png_structp png, png_bytep out, png_size_t bytes) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // position never passes the end, so the subtraction cannot wrap. png_error does not return, so
    // the copy below runs only when all the bytes are there.
    if (reader->file.size() - reader->position < bytes) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, reader->file.data() + reader->position, bytes);
    reader->position += bytes;
}

void PngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    // Copied into the reader, which lives in DecodePng and so is still there after the jump.
    // libpng requires that this handler never returns.
    reader->error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; with a null handler libpng would print them itself.
void PngWarning(png_structp, png_const_charp) {}

// The channels and bit depth of the rows libpng hands over once the transformations are set:
// palettes and low bit depths are expanded to 8 bits, transparency to an alpha channel.
void SetPngTransforms(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    png_set_interlace_handling(png);
    // Must follow all the png_set calls: from here on libpng's channel count, bit depth and row
    // size describe the converted rows, which PrepareRows and ReadPngSteps rely on.
    png_read_update_info(png, info);
}

// One decoded row (big-endian samples of depth bits) into grey values.
void PngRowToGrey(const png_byte* row, int channels, int depth, long width,
                  std::vector<std::uint32_t>& samples, std::uint8_t* out) {
    const std::size_t count = std::size_t(width) * channels;
    if (depth == 8 && channels == 3) {
        // The common colour kind, without the round trip through samples: the same rule.
        for (long x = 0; x < width; ++x) {
            const png_byte* p = row + 3 * std::size_t(x);
            out[x] = std::uint8_t(Luma(p[0], p[1], p[2]));
        }
        return;
    }
    if (depth == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = row[i];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // High byte first: the bytes 0x12 0x34 become 4660, which ScaleTo8 turns into 18.
            samples[i] = std::uint32_t(row[2 * i]) << 8 | row[2 * i + 1];
        }
    }
    SamplesToGrey(samples.data(), channels, depth == 8 ? 255 : 65535, width, out);
}

// What the decoding needs beyond libpng's own structures; kept by the caller.
struct PngBuffers {
    std::vector<png_byte> native;
    std::vector<std::uint32_t> samples;
    std::vector<png_bytep> rows;
};

// Sets the buffers for a picture of the size in info: 8-bit grey rows go straight into the
// picture, every other kind into whole native rows (every pass of an interlaced file touches
// every row).
bool PrepareRows(png_structp png, png_infop info, Imported* out, PngBuffers* buffers) {
    // Leaves its reason in out->error, by which DecodePng tells a refused size from a damaged
    // file.
    out->error = CheckImportSize(png_get_image_width(png, info), png_get_image_height(png, info));
    if (!out->error.empty()) {
        return false;
    }
    SetPngTransforms(png, info);
    const long width = long(png_get_image_width(png, info));
    const long height = long(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    const bool direct = png_get_bit_depth(png, info) == 8 && channels == 1;
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    out->picture.width = width;
    out->picture.height = height;
    out->picture.pixels.assign(std::size_t(width) * height, 0);
    buffers->samples.resize(std::size_t(width) * channels);
    if (!direct) {
        buffers->native.resize(rowBytes * std::size_t(height));
    }
    buffers->rows.resize(std::size_t(height));
    for (long y = 0; y < height; ++y) {
        // These pointers go to libpng, so neither the picture's pixels nor the native buffer may
        // be resized after this.
        buffers->rows[std::size_t(y)] = direct ? out->picture.pixels.data() + std::size_t(y) * width
                                               : buffers->native.data() + std::size_t(y) * rowBytes;
    }
    return true;
}

// The decoding steps. libpng's errors leave them through longjmp, so no frame from here down
// holds an object with a destructor while libpng runs: they all live in the caller.
[[gnu::noinline]] bool ReadPngSteps(png_structp png, png_infop info, Imported* out,
                                    PngBuffers* buffers) {
    png_set_read_fn(png, png_get_error_ptr(png), PngRead);
    // Has to precede png_read_info, which checks the header's size against these limits.
    png_set_user_limits(png, kMaxImportSide, kMaxImportSide);
    png_read_info(png, info);
    if (!PrepareRows(png, info, out, buffers)) {
        return false;
    }
    png_read_image(png, buffers->rows.data());
    // Reads on to the end of the file's chunks, so a file cut off after its pixel data also fails.
    png_read_end(png, nullptr);
    // An empty native buffer means that libpng wrote straight into the picture and nothing is left
    // to convert.
    if (!buffers->native.empty()) {
        const int channels = png_get_channels(png, info);
        const int depth = png_get_bit_depth(png, info);
        const long width = out->picture.width;
        for (long y = 0; y < out->picture.height; ++y) {
            PngRowToGrey(buffers->rows[std::size_t(y)], channels, depth, width, buffers->samples,
                         out->picture.pixels.data() + std::size_t(y) * width);
        }
    }
    return true;
}

// Where libpng's errors come back to.
bool ReadPng(png_structp png, png_infop info, Imported* out, PngBuffers* buffers) {
    // Set before any reading starts. This frame must stay active while the steps run, since a jump
    // into a function that has returned is undefined.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    return ReadPngSteps(png, info, out, buffers);
}

}  // namespace

Imported DecodePng(std::span<const std::uint8_t> file) {
    Imported out;
    PngReader reader{file, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Also true when png itself could not be made, as info is then null too.
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        out.error = "Out of memory";
        return out;
    }
    PngBuffers buffers;
    const bool ok = ReadPng(png, info, &out, &buffers);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // Keeps a reason already set by the size check; otherwise libpng's message is wrapped.
        if (out.error.empty()) {
            out.error = "Damaged PNG file (" + reader.error + ")";
        }
        // A failure midway can leave a sized, partly filled picture, which is cleared so that an
        // error comes with an empty one.
        out.picture = GreyPicture{};
    }
    return out;
}

}  // namespace image
