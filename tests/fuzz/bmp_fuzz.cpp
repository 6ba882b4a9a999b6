// Fuzz target: the BMP decoder on arbitrary bytes. A file it takes must come out as a picture
// whose header describes its pixels (8 bits, uncompressed, bottom-up, at most 256 colours,
// biSizeImage its rows); encoding that picture and decoding the file again must give the same
// header and the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "system/core/bmptypes.h"
#include "tarvik/bmpcodec.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bmp::Decoded first = bmp::DecodeFile(std::span<const BYTE>(data, size));
    if (!first.error.empty()) {
        return 0;
    }
    const BITMAPINFOHEADER& h = first.info.bmiHeader;
    Check(h.biBitCount == 8 && h.biCompression == BI_RGB && h.biClrUsed <= 256);
    Check(h.biWidth >= 1 && h.biHeight >= 1);
    Check(h.biSizeImage == bmp::RowStride(h.biWidth) * DWORD(h.biHeight));
    Check(first.rows.size() == h.biSizeImage);
    const std::vector<BYTE> file = bmp::EncodeFile(first.info, first.rows.data());
    const bmp::Decoded again = bmp::DecodeFile(file);
    Check(again.error.empty());
    Check(std::memcmp(&again.info, &first.info, sizeof first.info) == 0);
    Check(again.rows == first.rows);
    return 0;
}
