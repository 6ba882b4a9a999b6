// BMP files of every kind, for File Import: info headers of 12 (OS/2), 40, 52, 56, 64 (OS/2
// 2.x), 108 and 124 bytes; 1, 2, 4 and 8 bits with a colour table, 16 and 32 bits plain or with
// bit fields (and an alpha mask), 24 bits; run-length encoded (RLE4, RLE8) and top-down rows;
// and the JPEG or PNG picture a BMP file may carry instead of rows. The result is grey by the
// rule of imagein.h: a table entry or a pixel's colour fields are taken to 8 bits first, then
// their luma, then composited over black by the alpha field when the header gives one.
//
// File Open takes only the 8-bit files with a 40-byte header (bmpcodec.h); Import reads those
// through File Open's own reader, exactly as File Open does, and maps each index through the
// colour table to its grey. Every other kind is read here.
#pragma once

#include <cstdint>
#include <span>

#include "tarvik/bmpcodec.h"
#include "tarvik/imagein.h"

namespace bmp {

// Decodes a whole BMP file held in memory. A file of another kind than File Open's whose rows
// end before the picture does is refused as damaged, as are sizes that do not fit the file.
image::Imported DecodeAnyKind(std::span<const std::uint8_t> file);

}  // namespace bmp
