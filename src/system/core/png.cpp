// PNG files through libpng's simplified interface.
#include "system/core/png.h"

#include <png.h>

#include <algorithm>

#include "system/core/screen.h"

namespace sys {

namespace {

// One row of 0x00RRGGBB pixels as R, G, B bytes.
void PackRow(const std::uint32_t* row, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        // The casts keep the low eight bits, so 0x00123456 becomes 0x12, 0x34, 0x56 and the top
        // byte is dropped.
        out[3 * x] = std::uint8_t(row[x] >> 16);
        out[3 * x + 1] = std::uint8_t(row[x] >> 8);
        out[3 * x + 2] = std::uint8_t(row[x]);
    }
}

std::string ImageError(const png_image& image, const std::string& path) {
    return path + ": " + image.message;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              int stride, std::string* error) {
    // Must come before the unsigned casts below, which would turn a negative side into a huge one.
    if (width <= 0 || height <= 0) {
        *error = path + ": nothing to write (empty picture)";
        return false;
    }
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // The stride is used up here: packed rows follow each other without gaps, which the row
        // stride of 0 passed to libpng relies on.
        PackRow(pixels + std::size_t(y) * stride, width, rgb.data() + std::size_t(y) * width * 3);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        *error = ImageError(image, path);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool WriteScreenPng(const std::string& path, const RECT& area, std::string* error) {
    SettleScreen();
    const Screen& screen = TheScreen();
    RECT r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, screen.width()),
           std::min(area.bottom, screen.height())};
    // An area wholly outside comes out of the clipping inverted: columns 700 to 800 on a screen
    // 640 wide become 700 to 640.
    if (r.left >= r.right || r.top >= r.bottom) {
        *error = path + ": the area is not on the screen";
        return false;
    }
    // The screen's own stride goes along with this pointer, so each step down skips the pixels
    // outside the area.
    const std::uint32_t* first = screen.pixels() + std::size_t(r.top) * screen.stride() + r.left;
    return WritePng(path, first, r.right - r.left, r.bottom - r.top, screen.stride(), error);
}

bool ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height,
             std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = ImageError(image, path);
        return false;
    }
    // Only the header has been read so far, so an oversized picture is refused before its buffer
    // is allocated.
    if (image.width > png_uint_32(kMaxPngSide) || image.height > png_uint_32(kMaxPngSide)) {
        *error = path + ": the picture is too large";
        png_image_free(&image);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which computes from it; libpng then converts
    // to three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        *error = ImageError(image, path);
        png_image_free(&image);
        return false;
    }
    *width = int(image.width);
    *height = int(image.height);
    // The outputs change only after a complete decode, so a failed read leaves the caller's values
    // alone.
    pixels->resize(std::size_t(*width) * *height);
    for (std::size_t i = 0; i < pixels->size(); ++i) {
        (*pixels)[i] = (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) |
                       rgb[3 * i + 2];
    }
    return true;
}

}  // namespace sys
