// File Import of a 4096 x 4096 PNG against libpng's own decode of the same bytes. libpng's
// decode is png_read_image with no transformation, into rows of the file's own format; the
// import is the whole road from the file's bytes to the rows of a picture block (decode, grey
// rule, bottom-up rows). Both work on the bytes in memory, so the disk takes no part.
// The import must stay within 1.5 times libpng's time: compare the two lines of each kind.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <random>
#include <vector>

#include "tarvik/imagein.h"
#include "tarvik/imageout.h"

namespace {

constexpr long kSide = 4096;

// A picture that compresses as photographs do, neither trivially nor not at all: a smooth
// pattern with noise on it.
std::vector<std::uint8_t> Pattern(int channels) {
    std::mt19937 random(19);
    std::vector<std::uint8_t> v(std::size_t(kSide) * kSide * channels);
    for (long y = 0; y < kSide; ++y) {
        for (long x = 0; x < kSide; ++x) {
            for (int c = 0; c < channels; ++c) {
                v[(std::size_t(y) * kSide + x) * channels + c] =
                    std::uint8_t((x / 16 + y / 8 + c * 50) % 256 + random() % 8);
            }
        }
    }
    return v;
}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG of the pattern in colour type grey (channels 1) or RGB (3).
std::vector<std::uint8_t> MakePng(int channels) {
    const std::vector<std::uint8_t> pixels = Pattern(channels);
    if (channels == 1) {
        return image::EncodeGreyPng(pixels.data(), kSide, kSide, kSide, false);
    }
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (long y = 0; y < kSide; ++y) {
        png_write_row(png, pixels.data() + std::size_t(y) * kSide * 3);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Reader {
    const std::vector<std::uint8_t>* file;
    std::size_t at;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    std::memcpy(out, r->file->data() + r->at, n);
    r->at += n;
}

void LibpngDecode(benchmark::State& state, int channels) {
    const std::vector<std::uint8_t> file = MakePng(channels);
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * channels);
    std::vector<png_bytep> rows(kSide);
    for (long y = 0; y < kSide; ++y) {
        rows[std::size_t(y)] = pixels.data() + std::size_t(y) * kSide * channels;
    }
    for (auto _ : state) {
        Reader reader{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, PngRead);
        png_read_info(png, info);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}

void TarvikImport(benchmark::State& state, int channels) {
    const std::vector<std::uint8_t> file = MakePng(channels);
    const std::size_t stride = (kSide + 3) & ~3;
    std::vector<std::uint8_t> block(stride * kSide);
    for (auto _ : state) {
        const image::Imported in = image::DecodeImage(file);
        image::ToBlockRows(in.picture, block.data(), stride);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}

void BM_LibpngDecodeGrey(benchmark::State& state) {
    LibpngDecode(state, 1);
}
void BM_TarvikImportGrey(benchmark::State& state) {
    TarvikImport(state, 1);
}
void BM_LibpngDecodeRgb(benchmark::State& state) {
    LibpngDecode(state, 3);
}
void BM_TarvikImportRgb(benchmark::State& state) {
    TarvikImport(state, 3);
}
BENCHMARK(BM_LibpngDecodeGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TarvikImportGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecodeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TarvikImportRgb)->Unit(benchmark::kMillisecond);

}  // namespace
