// Runs the built program as a user's script would: `tarvik --headless --script FILE`, and
// gives back what it printed. For tests that drive the whole program end to end.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;                 // the exit status
    std::vector<std::string> lines;  // standard output, one entry a line
    std::string errors;              // standard error
    // The lines that begin with prefix, in order.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

// Writes script to a temporary file and runs `binary --headless --script FILE ARGS...` (args:
// further options such as "--screen", "800x600", then pictures to open), in directory dir (the
// current directory when empty).
ProgramRun RunProgram(const std::string& binary, const std::string& script,
                      const std::vector<std::string>& args = {}, const std::string& dir = "");

// A fresh empty directory under the system's temporary directory, removed at exit.
std::string TemporaryDirectory();

// Writes an 8-bit grey BMP file (palette entry i = grey i) of w x h pixels whose pixel at
// (x, y), y counted from the top, is pixel(x, y).
template <typename F>
void WriteGreyBmp(const std::string& path, int w, int h, F pixel);
void WriteGreyBmpRows(const std::string& path, int w, int h,
                      const std::vector<unsigned char>& topDownPixels);

template <typename F>
void WriteGreyBmp(const std::string& path, int w, int h, F pixel) {
    std::vector<unsigned char> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px[std::size_t(y) * w + x] = static_cast<unsigned char>(pixel(x, y));
        }
    }
    WriteGreyBmpRows(path, w, h, px);
}
