// Decoding the picture files users commonly have into one 8-bit grey picture: PNG (libpng),
// JPEG (libjpeg-turbo), TIFF (libtiff), PGM/PPM/PBM (our own reader) and BMP of every kind
// (our own reader, see bmpimport.h). Every decoder works on the bytes of a whole file in memory;
// File Import is a thin layer that reads the file and makes a picture window of the result.
//
// One rule for every format, so a picture means the same whatever it came in:
// - colour becomes grey by the Rec. 709 luma of the stored values, rounded half up:
//   (2126 R + 7152 G + 722 B + 5000) / 10000 in integers;
// - samples of more than 8 bits become 8 bits by rounding v * 255 / max (max = 65535 for 16-bit
//   samples, the file's maximum for PNM), half up;
// - an alpha channel is composited over black (v * alpha / max, rounded) before that scaling;
// - an 8-bit grey picture comes in with its values unchanged.
//
// Files are outside input: every size in a file is checked before anything is allocated from it,
// and a picture larger than kMaxImportSide or kMaxImportPixels is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace image {

// Largest side of a picture: positions in the program travel as 16-bit signed numbers.
constexpr long kMaxImportSide = 32767;
// Largest number of pixels: 64 Mi (8192 x 8192), so that an absurd header cannot make the
// program ask for gigabytes.
constexpr std::uint64_t kMaxImportPixels = std::uint64_t(1) << 26;

// An 8-bit grey picture: rows top-down, width bytes each, no padding.
struct GreyPicture {
    long width = 0;
    long height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(long x, long y) const { return pixels[std::size_t(y) * width + x]; }
};

// What a decoder gives: an empty error and the picture, or the reason in the program's words
// (to follow "Import: ", e.g. "Damaged PNG file (CRC error)").
struct Imported {
    std::string error;
    GreyPicture picture;
};

enum class Format { Unknown, Png, Jpeg, Tiff, Pnm, Bmp };

// The format a file is in, by its first bytes (never by its name).
Format SniffFormat(std::span<const std::uint8_t> file);

// Decodes a file of any format SniffFormat knows.
Imported DecodeImage(std::span<const std::uint8_t> file);

Imported DecodePng(std::span<const std::uint8_t> file);
Imported DecodeJpeg(std::span<const std::uint8_t> file);
Imported DecodeTiff(std::span<const std::uint8_t> file);
Imported DecodePnm(std::span<const std::uint8_t> file);

// Copies the picture into the rows of a picture block: bottom-up, stride bytes each (the bytes
// past the width are left as they are).
void ToBlockRows(const GreyPicture& picture, std::uint8_t* rows, std::size_t stride);

// The conversions of the rule above, for the decoders and their tests.
inline std::uint32_t Luma(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (2126 * r + 7152 * g + 722 * b + 5000) / 10000;
}
inline std::uint32_t Composite(std::uint32_t v, std::uint32_t alpha, std::uint32_t max) {
    return std::uint32_t((std::uint64_t(v) * alpha + max / 2) / max);
}
inline std::uint8_t ScaleTo8(std::uint32_t v, std::uint32_t max) {
    return std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max);
}

// Why a picture of this size is refused, or empty when it may be made.
std::string CheckImportSize(std::uint64_t width, std::uint64_t height);

// One row of interleaved samples (channels 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; each sample
// from 0 to max) into grey values by the rule above.
void SamplesToGrey(const std::uint32_t* samples, int channels, std::uint32_t max, long width,
                   std::uint8_t* out);

}  // namespace image
