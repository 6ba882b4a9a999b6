// What the status bar says about the point under the mouse, and the numbers behind the radius
// dialogs' extra readout, as plain functions.
//
// Frequencies of a w x h spectrum: (u, v) counts cycles across the picture, u to the right and
// v downwards as displayed, relative to the zero frequency. A centred spectrum has the zero
// frequency at the display position (w / 2, h / 2); an uncentred one at (0, 0) and wraps
// around, so that u runs from -w / 2 to w / 2 - 1 (v alike).
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"
#include "tarvik/miscfunc.h"

namespace tarvik {

struct Frequency {
    int u = 0;
    int v = 0;
    double radius = 0;  // in samples: sqrt(u^2 + v^2)
    double cycles = 0;  // per pixel: radius / w
    double period = 0;  // in pixels: w / radius (0 at the zero frequency: none)
    double angle = 0;   // degrees counter-clockwise from the u axis, screen up positive
};
Frequency FrequencyAt(int x, int y, int w, int h, bool centred);

// "x 12  y 34  grey 128"
std::string PictureReadout(int x, int y, int grey);
// "u 3  v -5  r 5.83  0.0228 cycles/pixel  period 43.9 px  angle 59.0 deg  grey 200
//  |F| 1.23e+05  phase 12.3 deg"
std::string SpectrumReadout(const Frequency& f, int grey, const prcomplex& z);
// The radius r of a w-wide spectrum as period and frequency: "r 60: period 4.27 px,
// 0.234 cycles/pixel" ("r 0: zero frequency" at 0).
std::string RadiusReadout(int r, int w);

// The share of the spectrum's energy (sum of |F|^2 without the zero frequency, at (w/2, h/2)
// when centred, else at (0, 0)) that lies in the filter area of kind with radii r1, r2, by the
// filter's own distance rule (the Butterworth kinds as their ideal shapes: 404 as 400, 405 as
// 401). 0 when there is no energy outside the zero frequency. One sum over every sample.
double EnergyShare(const prcomplex* samples, int w, int h, int kind, int r1, int r2, bool centred);

// The same share for any radii at once: the spectrum's energy is summed once by its distance
// from the centre point, to whole radii, so that a new radius costs a few additions. The sums
// run over the threads of parallel.h.
class EnergyByRadius {
  public:
    EnergyByRadius(const prcomplex* samples, int w, int h, bool centred);
    double Share(int kind, int r1, int r2) const;

  private:
    // The energy at distances below r, and at most r, for whole r >= 0.
    double Below(int r) const;
    double AtMost(int r) const;
    std::vector<double> below_;  // below_[r], r = 0 .. the largest distance + 1
    std::vector<double> exact_;  // the energy at distance exactly r
    double total_ = 0;
};

}  // namespace tarvik
