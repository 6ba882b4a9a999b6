#include "tarvik/imageout.h"

#include <png.h>

#include <cstring>
#include <string>

namespace image {

namespace {

// The .npy header: magic, version 1.0, its length, then a Python dict padded with blanks so
// that the data starts on a multiple of 64 bytes, ended by a newline.
constexpr char kNpyMagic[] = "\x93NUMPY";
constexpr std::size_t kNpyMagicBytes = 6;
constexpr std::size_t kNpyAlignment = 64;

void PngWrite(png_structp png, png_bytep data, png_size_t bytes) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + bytes);
}

void PngFlush(png_structp) {}

// libpng's errors come back here through longjmp; rows is kept by the caller.
bool WritePng(png_structp png, png_infop info, std::vector<png_bytep>* rows, long width,
              long height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows->data());
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeGreyPng(const std::uint8_t* rows, std::size_t stride, long width,
                                        long height, bool bottomUp) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> pointers(static_cast<std::size_t>(height));
    for (long y = 0; y < height; ++y) {
        const long stored = bottomUp ? height - 1 - y : y;
        // libpng only reads the rows it is given.
        pointers[std::size_t(y)] = const_cast<png_bytep>(rows + std::size_t(stored) * stride);
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    if (!WritePng(png, info, &pointers, width, height)) {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeNpyComplex64(std::span<const float> values, long width,
                                             long height) {
    std::string dict = "{'descr': '<c8', 'fortran_order': False, 'shape': (" +
                       std::to_string(height) + ", " + std::to_string(width) + "), }";
    const std::size_t fixed = kNpyMagicBytes + 2 + 2;
    const std::size_t total =
        (fixed + dict.size() + 1 + kNpyAlignment - 1) / kNpyAlignment * kNpyAlignment;
    dict.append(total - fixed - dict.size() - 1, ' ');
    dict.push_back('\n');
    std::vector<std::uint8_t> out(total + values.size_bytes());
    std::memcpy(out.data(), kNpyMagic, kNpyMagicBytes);
    out[6] = 1;  // version 1.0
    out[7] = 0;
    out[8] = std::uint8_t(dict.size() & 0xFF);
    out[9] = std::uint8_t(dict.size() >> 8);
    std::memcpy(out.data() + fixed, dict.data(), dict.size());
    // Floats are stored little-endian, as the host keeps them.
    std::memcpy(out.data() + total, values.data(), values.size_bytes());
    return out;
}

}  // namespace image
