// Writes a few 8-bit grey sample pictures, so a new user has something to open:
//   mksamples DIR
// zoneplate (a chirp whose spectrum fills the plane), shapes with periodic stripe noise laid
// over them (two sharp peaks to paint out with the freehand filter), a sinusoidal grating (two
// peaks), and a checkerboard; each 256 x 256 and 512 x 512.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "system/core/bmptypes.h"
#include "tarvik/bmpcodec.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Shader = std::function<double(double x, double y, int n)>;  // grey 0..255 at (x, y)

BYTE Clamp(double v) {
    return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

double ZonePlate(double x, double y, int n) {
    const double dx = x - n / 2.0, dy = y - n / 2.0;
    return 127.5 + 127.5 * std::cos(kPi * (dx * dx + dy * dy) / n);
}

double Shapes(double x, double y, int n) {
    const double u = x / n, v = y / n;
    double g = 40;
    if ((u - 0.35) * (u - 0.35) + (v - 0.4) * (v - 0.4) < 0.04) {
        g = 200;  // a disc
    }
    if (u > 0.55 && u < 0.85 && v > 0.55 && v < 0.8) {
        g = 140;  // a rectangle
    }
    if (v > 0.15 && v < 0.3 && u > 0.6 && u < 0.6 + (0.3 - v)) {
        g = 230;  // a triangle
    }
    // Periodic stripe noise: 16 cycles across the picture, at an angle.
    return g + 30 * std::sin(2 * kPi * (16 * u + 8 * v));
}

double Grating(double x, double, int n) {
    return 127.5 + 100 * std::sin(2 * kPi * 8 * x / n);
}

double Checker(double x, double y, int n) {
    const int cell = n / 8;
    return ((int(x) / cell + int(y) / cell) % 2) ? 220 : 35;
}

bool Write(const std::filesystem::path& path, int n, const Shader& shade) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = n;
    info.bmiHeader.biHeight = n;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biSizeImage = bmp::RowStride(n) * n;
    for (int i = 0; i < 256; ++i) {
        info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    const DWORD stride = bmp::RowStride(n);
    std::vector<BYTE> rows(std::size_t(stride) * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Rows are stored bottom-up: storage row 0 is the bottom of the picture.
            rows[std::size_t(n - 1 - y) * stride + x] = Clamp(shade(x, y, n));
        }
    }
    const std::vector<BYTE> file = bmp::EncodeFile(info, rows.data());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksamples DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::pair<const char*, Shader> pictures[] = {
        {"zoneplate", ZonePlate}, {"stripes", Shapes}, {"grating", Grating}, {"checker", Checker}};
    for (int n : {256, 512}) {
        for (const auto& [name, shade] : pictures) {
            const auto path = dir / (std::string(name) + std::to_string(n) + ".bmp");
            if (!Write(path, n, shade)) {
                std::fprintf(stderr, "mksamples: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
