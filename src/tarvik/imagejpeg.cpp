// JPEG files through libjpeg-turbo: grey files come in as they are decoded, colour files are
// decoded to RGB and made grey by the luma rule of imagein.h.
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "tarvik/imagein.h"

namespace image {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings pass silently, except the one for a file that ends in the middle of the picture:
// libjpeg would fill the rest with grey, and the user would take it for the picture.
void JpegWarning(j_common_ptr info, int level) {
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) {
        JpegErrorExit(info);
    }
}

// What the decoding needs beyond libjpeg's own structure; kept by the caller.
struct JpegBuffers {
    std::vector<std::uint8_t> row;
    std::vector<std::uint32_t> samples;
};

bool StartJpeg(jpeg_decompress_struct* info, Imported* out) {
    jpeg_read_header(info, TRUE);
    const J_COLOR_SPACE space = info->jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
        out->error = "CMYK JPEG files are not supported";
        return false;
    }
    info->out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    out->error = CheckImportSize(info->image_width, info->image_height);
    if (!out->error.empty()) {
        return false;
    }
    jpeg_start_decompress(info);
    return true;
}

// The decoding steps. libjpeg's errors leave them through longjmp, so no frame from here down
// holds an object with a destructor while libjpeg runs: they all live in the caller.
[[gnu::noinline]] bool ReadJpegSteps(jpeg_decompress_struct* info,
                                     std::span<const std::uint8_t> file, Imported* out,
                                     JpegBuffers* buffers) {
    jpeg_mem_src(info, file.data(), static_cast<unsigned long>(file.size()));
    if (!StartJpeg(info, out)) {
        return false;
    }
    const long width = long(info->output_width);
    const long height = long(info->output_height);
    const int channels = info->output_components;
    out->picture.width = width;
    out->picture.height = height;
    out->picture.pixels.assign(std::size_t(width) * height, 0);
    buffers->row.resize(std::size_t(width) * channels);
    buffers->samples.resize(std::size_t(width) * channels);
    while (info->output_scanline < info->output_height) {
        std::uint8_t* target =
            out->picture.pixels.data() + std::size_t(info->output_scanline) * width;
        JSAMPROW row = channels == 1 ? target : buffers->row.data();
        jpeg_read_scanlines(info, &row, 1);
        if (channels != 1) {
            for (std::size_t i = 0; i < buffers->row.size(); ++i) {
                buffers->samples[i] = buffers->row[i];
            }
            SamplesToGrey(buffers->samples.data(), channels, 255, width, target);
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

// Where libjpeg's errors come back to. The decompression object is made here, so that the
// caller destroys it whatever happens.
bool ReadJpeg(jpeg_decompress_struct* info, JpegError* error, std::span<const std::uint8_t> file,
              Imported* out, JpegBuffers* buffers) {
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_create_decompress(info);
    return ReadJpegSteps(info, file, out, buffers);
}

}  // namespace

Imported DecodeJpeg(std::span<const std::uint8_t> file) {
    Imported out;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegWarning;
    JpegBuffers buffers;
    const bool ok = ReadJpeg(&info, &error, file, &out, &buffers);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        if (out.error.empty()) {
            out.error = std::string("Damaged JPEG file (") + error.message + ")";
        }
        out.picture = GreyPicture{};
    }
    return out;
}

}  // namespace image
