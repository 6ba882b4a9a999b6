#include "tarvik/readout.h"

#include <cmath>
#include <cstdio>

#include "tarvik/spectrum.h"

namespace tarvik {

namespace {

constexpr double kPi = 3.14159265358979323846;

// d relative to the zero frequency at z in a period of n, wrapped into [-n / 2, n / 2).
int Wrapped(int d, int n) {
    int m = ((d % n) + n) % n;
    return m >= n - n / 2 ? m - n : m;
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

Frequency FrequencyAt(int x, int y, int w, int h, bool centred) {
    Frequency f;
    if (centred) {
        f.u = x - w / 2;
        f.v = y - h / 2;
    } else {
        f.u = Wrapped(x, w);
        f.v = Wrapped(y, h);
    }
    f.radius = std::sqrt(double(f.u) * f.u + double(f.v) * f.v);
    f.cycles = w > 0 ? f.radius / w : 0;
    f.period = f.radius > 0 ? w / f.radius : 0;
    f.angle = f.radius > 0 ? std::atan2(double(-f.v), double(f.u)) * 180 / kPi : 0;
    return f;
}

std::string PictureReadout(int x, int y, int grey) {
    return "x " + std::to_string(x) + "  y " + std::to_string(y) + "  grey " + std::to_string(grey);
}

std::string SpectrumReadout(const Frequency& f, int grey, const prcomplex& z) {
    std::string text = "u " + std::to_string(f.u) + "  v " + std::to_string(f.v) +
                       Format("  r %.2f  %.4f cycles/pixel", f.radius, f.cycles);
    text += f.period > 0 ? Format("  period %.3g px", f.period) : std::string("  period -");
    text += Format("  angle %.1f deg", f.angle);
    const double re = z.real, im = z.imag;
    text += "  grey " + std::to_string(grey) +
            Format("  |F| %.4g  phase %.1f deg", std::sqrt(re * re + im * im),
                   std::atan2(im, re) * 180 / kPi);
    return text;
}

std::string RadiusReadout(int r, int w) {
    if (r <= 0) {
        return "r 0: zero frequency";
    }
    return "r " + std::to_string(r) +
           Format(": period %.3g px, %.4f cycles/pixel", double(w) / r, double(r) / w);
}

double EnergyShare(const prcomplex* samples, int w, int h, int kind, int r1, int r2) {
    if (kind == kButterworthLow) {
        kind = kLowpass;
    } else if (kind == kButterworthHigh) {
        kind = kHighpass;
    }
    double total = 0;
    double inside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x == w / 2 && y == h / 2) {
                continue;
            }
            const prcomplex& z = samples[SampleIndex(x, y, w, h)];
            const double e = double(z.real) * z.real + double(z.imag) * z.imag;
            total += e;
            if (IdealRemoves(kind, CentreDistance(x, y, w, h), r1, r2)) {
                inside += e;
            }
        }
    }
    return total > 0 ? inside / total : 0;
}

}  // namespace tarvik
