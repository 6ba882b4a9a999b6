/*
 * Draws both icons pixel by pixel from formulas and hands them to the system layer. Each drawing
 * function starts from an all-transparent square, fills the inside by formula, then lays the frame
 * over it, so the outermost ring of pixels stays transparent. RegisterIcons runs both and
 * registers the results under their names.
 */
#include "tarvik/icons.h"

#include <cmath>

#include "system/gdi/cursor.h"

namespace tarvik {

namespace {

constexpr int kSide = sys::kIconSize;

// Clamps g to 0..255 before packing, so callers may pass sums that overshoot.
std::uint32_t Grey(int g) {
    const auto v = static_cast<std::uint32_t>(g < 0 ? 0 : g > 255 ? 255 : g);
    return (v << 16) | (v << 8) | v;
}

bool OnFrame(int x, int y, int inset) {
    const int lo = inset, hi = kSide - 1 - inset;
    return (x == lo || x == hi) && y >= lo && y <= hi ? true
                                                      : (y == lo || y == hi) && x >= lo && x <= hi;
}

}  // namespace

std::vector<std::uint32_t> BmpIconPixels() {
    std::vector<std::uint32_t> px(kSide * kSide, sys::kIconTransparent);
    for (int y = 2; y < kSide - 2; ++y) {
        for (int x = 2; x < kSide - 2; ++x) {
            // Sky fading down to a grey mountain with a white peak, a dark ground below.
            int g = 200 - 3 * y;
            // The peak is at column 18, row 10, and the slope drops one row per column to either
            // side; the first three rows below the ridge are white.
            const int ridge = 10 + std::abs(x - 18);
            if (y >= ridge) {
                g = y < ridge + 3 ? 240 : 110;
            }
            // Comes after the mountain so that the ground covers its foot.
            if (y > 24) {
                g = 60;
            }
            px[y * kSide + x] = Grey(g);
        }
    }
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (OnFrame(x, y, 1) || OnFrame(x, y, 2)) {
                px[y * kSide + x] = OnFrame(x, y, 1) ? Grey(0) : Grey(230);
            }
        }
    }
    return px;
}

std::vector<std::uint32_t> ComplexIconPixels() {
    std::vector<std::uint32_t> px(kSide * kSide, sys::kIconTransparent);
    const double c = (kSide - 1) / 2.0;
    for (int y = 2; y < kSide - 2; ++y) {
        for (int x = 2; x < kSide - 2; ++x) {
            // A log-amplitude look: bright centre, faint rings, brighter axes.
            const double r = std::hypot(x - c, y - c);
            double g = 255 * std::exp(-r / 4.0) + 40 * (0.5 + 0.5 * std::cos(r * 1.3));
            // With 32 pixels the centre is 15.5, so each axis is two pixels wide (15 and 16). At
            // pixel (15, 15) the sum is about 305, which Grey cuts to 255.
            if (std::abs(x - c) < 1 || std::abs(y - c) < 1) {
                g += 60;
            }
            px[y * kSide + x] = Grey(int(g));
        }
    }
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (OnFrame(x, y, 1)) {
                px[y * kSide + x] = 0x0000A0u;  // a blue frame tells spectra from pictures
            }
        }
    }
    return px;
}

void RegisterIcons() {
    sys::RegisterIcon("BMP", BmpIconPixels());
    sys::RegisterIcon("COMPLEX", ComplexIconPixels());
}

}  // namespace tarvik
