/*
 * Turns positions and radii of a spectrum into frequencies and status text, and measures what
 * share of the energy a filter area holds. FrequencyAt fills the Frequency that SpectrumReadout
 * prints. EnergyShare tests the samples one by one for a single filter, whereas EnergyByRadius
 * sorts the energy into tables once, and Share then answers from them through Below and AtMost.
 * Both ways leave the zero frequency out.
 */
#include "tarvik/readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tarvik/parallel.h"
#include "tarvik/spectrum.h"

namespace tarvik {

namespace {

constexpr double kPi = 3.14159265358979323846;

// d relative to the zero frequency at z in a period of n, wrapped into [-n / 2, n / 2).
int Wrapped(int d, int n) {
    // Adding n and reducing again makes a negative remainder positive. With n = 8, 3 stays 3 and 4
    // becomes -4; with n = 5, 2 stays 2 and 3 becomes -2.
    int m = ((d % n) + n) % n;
    return m >= n - n / 2 ? m - n : m;
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

int IdealKind(int kind) {
    if (kind == kButterworthLow) {
        return kLowpass;
    }
    return kind == kButterworthHigh ? kHighpass : kind;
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
    // v grows downwards, hence the minus: u = 3, v = -5 gives 59.0. Negating the int first avoids
    // a negative zero, so u = -3, v = 0 gives 180 and not -180.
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

double EnergyShare(const prcomplex* samples, int w, int h, int kind, int r1, int r2, bool centred) {
    kind = IdealKind(kind);
    const int zx = centred ? w / 2 : 0;
    const int zy = centred ? h / 2 : 0;
    double total = 0;
    double inside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x == zx && y == zy) {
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

// Each sample's energy goes to the whole radius its distance d reaches: to exact[d] when d is
// whole, else to between[ceil d], the energy strictly between ceil d - 1 and ceil d.
EnergyByRadius::EnergyByRadius(const prcomplex* samples, int w, int h, bool centred) {
    const int zx = centred ? w / 2 : 0;
    const int zy = centred ? h / 2 : 0;
    // The corner (0, 0) is taken as the farthest sample. A distance of 181.02 there gives 184
    // slots, and the corner's energy goes to slot 182.
    const std::size_t radii = std::size_t(std::ceil(CentreDistance(0, 0, w, h))) + 2;
    const int threads = std::max(1, std::min(ThreadCount(), h));
    // Each thread adds to tables of its own, so the sums need no lock; they are merged afterwards.
    std::vector<std::vector<double>> exact(std::size_t(threads), std::vector<double>(radii, 0.0));
    std::vector<std::vector<double>> between(std::size_t(threads), std::vector<double>(radii, 0.0));
    RunOnThreads(threads, [&](int t) {
        std::vector<double>& ex = exact[std::size_t(t)];
        std::vector<double>& bt = between[std::size_t(t)];
        // Neighbouring bands share a bound, so no row is missed or counted twice: h = 10 on 4
        // threads gives rows 0-1, 2-4, 5-6 and 7-9.
        for (int y = int(long(h) * t / threads); y < int(long(h) * (t + 1) / threads); ++y) {
            for (int x = 0; x < w; ++x) {
                if (x == zx && y == zy) {
                    continue;
                }
                const prcomplex& z = samples[SampleIndex(x, y, w, h)];
                const double e = double(z.real) * z.real + double(z.imag) * z.imag;
                const double d = CentreDistance(x, y, w, h);
                const double whole = std::ceil(d);
                (whole == d ? ex : bt)[std::size_t(whole)] += e;
            }
        }
    });
    exact_.assign(radii, 0.0);
    below_.assign(radii + 1, 0.0);
    // Energies 4, 2 and 1 at distances 1, 1.41 and 2 give exact_[1] = 4, between_r = 2 at r = 2
    // and exact_[2] = 1, so below_[2] = 6 and below_[3] = 7.
    for (std::size_t r = 0; r < radii; ++r) {
        double between_r = 0;
        for (int t = 0; t < threads; ++t) {
            exact_[r] += exact[std::size_t(t)][r];
            between_r += between[std::size_t(t)][r];
        }
        // below(r) = below(r - 1) + exact(r - 1) + between(r)
        below_[r] = (r > 0 ? below_[r - 1] + exact_[r - 1] : 0.0) + between_r;
    }
    below_[radii] = below_[radii - 1] + exact_[radii - 1];
    total_ = below_[radii];
}

double EnergyByRadius::Below(int r) const {
    if (r <= 0) {
        return 0;  // between[0] is always empty: no distance lies below 0
    }
    // A radius past the table gets the last slot, which holds the total.
    return below_[std::min(std::size_t(r), below_.size() - 1)];
}

double EnergyByRadius::AtMost(int r) const {
    if (r < 0) {
        return 0;
    }
    return std::size_t(r) < exact_.size() ? Below(r) + exact_[std::size_t(r)] : total_;
}

double EnergyByRadius::Share(int kind, int r1, int r2) const {
    if (!(total_ > 0)) {
        return 0;
    }
    double inside = 0;
    switch (IdealKind(kind)) {
        case kLowpass:  // r1 < d
            inside = total_ - AtMost(r1);
            break;
        case kHighpass:  // d < r1
            inside = Below(r1);
            break;
        case kBandpass:  // d <= r1 or d >= r2
            // With r2 <= r1 the two parts cover every distance, and adding them would count the
            // overlap twice. For energies 4, 2 and 1 at distances 1, 1.41 and 2, radii 1 and 2
            // give 4 + 7 - 6 = 5, a share of 5 / 7.
            inside = r2 <= r1 ? total_ : AtMost(r1) + total_ - Below(r2);
            break;
        case kBandstop:  // r1 < d < r2
            inside = r2 > r1 ? Below(r2) - AtMost(r1) : 0;
            break;
        default:
            break;
    }
    // A difference of rounded sums can fall slightly below 0.
    return std::max(0.0, inside) / total_;
}

}  // namespace tarvik
