// A natural-looking grey test picture: soft light across the frame, a fractal texture (value
// noise over six octaves, so its spectrum falls off like a photograph's), and a few objects
// with anti-aliased edges of their own texture and shade. Deterministic: the same n and seed
// give the same picture everywhere. The grey levels stay inside 48 .. 208, so up to 47 levels
// of added noise never clip. Used by mksamples and the denoise benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace scene {

// A hash of a lattice point, in [0, 1).
inline double Lattice(int ix, int iy, std::uint32_t seed) {
    std::uint32_t v =
        std::uint32_t(ix) * 0x8da6b343u ^ std::uint32_t(iy) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return (v & 0xffffff) / double(0x1000000);
}

inline double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [-1, 1) at (x, y), lattice spacing `cell` pixels.
inline double ValueNoise(double x, double y, double cell, std::uint32_t seed) {
    const double u = x / cell, v = y / cell;
    const int iu = int(std::floor(u)), iv = int(std::floor(v));
    const double fu = Smooth(u - iu), fv = Smooth(v - iv);
    const double a = Lattice(iu, iv, seed), b = Lattice(iu + 1, iv, seed);
    const double c = Lattice(iu, iv + 1, seed), d = Lattice(iu + 1, iv + 1, seed);
    return 2 * ((a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv) - 1;
}

// Fractal texture: octaves from n / 4 pixels down to 2 pixels, each 0.6 times the last.
inline double Texture(double x, double y, int n, std::uint32_t seed) {
    double sum = 0, amplitude = 1;
    for (double cell = n / 4.0; cell >= 2.0; cell /= 2, amplitude *= 0.6) {
        sum += amplitude * ValueNoise(x, y, cell, seed++);
    }
    return sum;
}

struct Shape {
    double cx, cy, rx, ry;  // as fractions of the side
    int kind;               // 0 ellipse, 1 rectangle, 2 triangle
    double grey, texture;
};

inline bool Inside(const Shape& s, double u, double v) {
    const double dx = (u - s.cx) / s.rx, dy = (v - s.cy) / s.ry;
    switch (s.kind) {
        case 0:
            return dx * dx + dy * dy < 1;
        case 1:
            return std::fabs(dx) < 1 && std::fabs(dy) < 1;
        default:
            return dy < 1 && std::fabs(dx) < (dy + 1) / 2;
    }
}

// The picture as n * n grey levels, rows top to bottom.
inline std::vector<std::uint8_t> Picture(int n, std::uint32_t seed = 7) {
    const Shape shapes[] = {
        {0.30, 0.36, 0.17, 0.14, 0, 172, 10}, {0.70, 0.68, 0.16, 0.11, 1, 84, 14},
        {0.72, 0.26, 0.13, 0.15, 2, 190, 6},  {0.28, 0.76, 0.09, 0.13, 0, 70, 8},
        {0.52, 0.50, 0.05, 0.05, 1, 200, 4},
    };
    constexpr int kSub = 4;  // sub-samples per axis for the edges
    std::vector<std::uint8_t> out(std::size_t(n) * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double u = (x + 0.5) / n, v = (y + 0.5) / n;
            double g = 118 + 26 * (u - 0.5) - 18 * (v - 0.5) + 22 * Texture(x, y, n, seed);
            for (const Shape& s : shapes) {
                int inside = 0;
                for (int sy = 0; sy < kSub; ++sy) {
                    for (int sx = 0; sx < kSub; ++sx) {
                        inside +=
                            Inside(s, (x + (sx + 0.5) / kSub) / n, (y + (sy + 0.5) / kSub) / n);
                    }
                }
                if (inside > 0) {
                    const double own = s.grey + s.texture * Texture(x, y, n, seed + 100);
                    g += (own - g) * inside / double(kSub * kSub);
                }
            }
            g = g < 48 ? 48 : g > 208 ? 208 : g;
            out[std::size_t(y) * n + x] = std::uint8_t(std::lround(g));
        }
    }
    return out;
}

}  // namespace scene
