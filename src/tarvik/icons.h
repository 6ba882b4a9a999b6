// Tarvik's two icons, drawn as 32 x 32 pixel tables: "BMP" (a grey picture in a frame) for
// picture windows, "COMPLEX" (a spectrum with its bright centre and rings) for spectrum windows
// and the main window.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

std::vector<std::uint32_t> BmpIconPixels();
std::vector<std::uint32_t> ComplexIconPixels();
// Registers both with the system layer under the names "BMP" and "COMPLEX".
void RegisterIcons();

}  // namespace tarvik
