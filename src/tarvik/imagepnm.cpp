// The Netpbm formats, our own reader: PBM (P1 plain, P4 raw), PGM (P2, P5) and PPM (P3, P6), with
// any maximum from 1 to 65535 (raw samples of two bytes, most significant first, above 255).
// A bitmap's 1 is black.
#include <cctype>
#include <cstring>

#include "tarvik/imagein.h"

namespace image {

namespace {

constexpr std::uint32_t kMaxPnmValue = 65535;

class PnmReader {
  public:
    explicit PnmReader(std::span<const std::uint8_t> file) : file_(file) {}

    // The next decimal number after white space and comments; false when there is none.
    bool Number(std::uint64_t* value) {
        SkipSpace();
        if (pos_ >= file_.size() || !std::isdigit(file_[pos_])) {
            return false;
        }
        std::uint64_t v = 0;
        while (pos_ < file_.size() && std::isdigit(file_[pos_])) {
            v = v * 10 + (file_[pos_++] - '0');
            if (v > 0xFFFFFFFFu) {
                return false;
            }
        }
        *value = v;
        return true;
    }
    // A plain bitmap's digit, which needs no space after it.
    bool Bit(std::uint32_t* value) {
        SkipSpace();
        if (pos_ >= file_.size() || (file_[pos_] != '0' && file_[pos_] != '1')) {
            return false;
        }
        *value = file_[pos_++] - '0';
        return true;
    }
    // After the header: exactly one white-space byte, then the raster.
    bool StartRaster() {
        if (pos_ >= file_.size() || !std::isspace(file_[pos_])) {
            return false;
        }
        ++pos_;
        return true;
    }
    std::span<const std::uint8_t> Rest() const { return file_.subspan(pos_); }

  private:
    void SkipSpace() {
        while (pos_ < file_.size()) {
            if (file_[pos_] == '#') {
                while (pos_ < file_.size() && file_[pos_] != '\n' && file_[pos_] != '\r') {
                    ++pos_;
                }
            } else if (std::isspace(file_[pos_])) {
                ++pos_;
            } else {
                return;
            }
        }
    }
    std::span<const std::uint8_t> file_;
    std::size_t pos_ = 2;  // after the magic number
};

// The samples of the raster, max their maximum (1 for a bitmap, whose 1 is black); false when
// the file ends early or holds a sample above the maximum.
bool ReadRaster(PnmReader& reader, char kind, long width, long height, int channels,
                std::uint32_t max, GreyPicture* picture) {
    std::vector<std::uint32_t> s(std::size_t(width) * channels);
    const bool plain = kind <= '3';
    const int bytes = max > 255 ? 2 : 1;
    std::span<const std::uint8_t> raw = reader.Rest();
    std::size_t at = 0;
    const std::size_t rawRow =
        kind == '4' ? (std::size_t(width) + 7) / 8 : std::size_t(width) * channels * bytes;
    for (long y = 0; y < height; ++y) {
        if (!plain && raw.size() - at < rawRow) {
            return false;
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            std::uint64_t v = 0;
            if (kind == '1') {
                std::uint32_t bit = 0;
                if (!reader.Bit(&bit)) {
                    return false;
                }
                v = bit;
            } else if (plain) {
                if (!reader.Number(&v)) {
                    return false;
                }
            } else if (kind == '4') {
                v = (raw[at + i / 8] >> (7 - i % 8)) & 1;
            } else {
                const std::uint8_t* p = raw.data() + at + i * bytes;
                v = bytes == 2 ? std::uint32_t(p[0]) << 8 | p[1] : p[0];
            }
            if (v > max) {
                return false;
            }
            s[i] = kind == '1' || kind == '4' ? 1 - std::uint32_t(v) : std::uint32_t(v);
        }
        at += plain ? 0 : rawRow;
        SamplesToGrey(s.data(), channels, max, width,
                      picture->pixels.data() + std::size_t(y) * width);
    }
    return true;
}

}  // namespace

Imported DecodePnm(std::span<const std::uint8_t> file) {
    Imported out;
    const char kind = file.size() >= 2 ? char(file[1]) : 0;
    const bool bitmap = kind == '1' || kind == '4';
    const int channels = kind == '3' || kind == '6' ? 3 : 1;
    PnmReader reader(file);
    std::uint64_t width = 0, height = 0, max = 1;
    bool ok = reader.Number(&width) && reader.Number(&height) && (bitmap || reader.Number(&max));
    if (ok && (max < 1 || max > kMaxPnmValue)) {
        out.error = "Damaged PGM/PPM file (the maximum value must be 1 to 65535)";
        return out;
    }
    if (ok) {
        out.error = CheckImportSize(width, height);
        if (!out.error.empty()) {
            return out;
        }
    }
    // A plain bitmap's digits may follow the header without a space.
    ok = ok && (kind == '1' || reader.StartRaster());
    if (ok) {
        out.picture.width = long(width);
        out.picture.height = long(height);
        out.picture.pixels.assign(std::size_t(width) * height, 0);
        ok = ReadRaster(reader, kind, long(width), long(height), channels, std::uint32_t(max),
                        &out.picture);
    }
    if (!ok) {
        out.error = "Damaged PGM/PPM file (header or samples missing or out of range)";
        out.picture = GreyPicture{};
    }
    return out;
}

}  // namespace image
