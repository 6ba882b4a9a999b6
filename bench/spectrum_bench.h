// The spectrum path at 2048 and 4096 against FFTW, registered by name so that the main can
// print ratios from one run.
#pragma once

#include <string>

namespace spectrum_bench {

void Register();
// A median time in milliseconds, by benchmark name.
void Record(const std::string& name, double milliseconds);
void PrintRatios();

}  // namespace spectrum_bench
