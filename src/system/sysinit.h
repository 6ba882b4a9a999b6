// Start-up: the command-line options and the making of the screen, the back-end and the
// script driver.
//
//   tarvik [--headless] [--script FILE|-] [--screen WxH] [--scale N] [PICTURE.bmp ...]
//   tarvik --help | --version
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "system/backends/backend.h"
#include "system/core/screen.h"

namespace sys {

// Exit status for a bad command line or a start that cannot be made (no display).
constexpr int kStartErrorStatus = 2;
// Smallest screen side --screen accepts (the largest is kMaxScreenSide, screen.h).
constexpr int kMinScreenSide = 64;
// Largest --scale.
constexpr int kMaxScale = 8;

struct Options {
    bool headless = false;
    bool haveScript = false;
    std::string script;  // the script file, "-" for standard input
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    int scale = 1;
    std::vector<std::string> files;  // what remains: the pictures to open
};

enum class ParseResult { Run, Help, Version, Error };

// Parses the arguments after the program name. Run: *out holds the options. Help / Version:
// the caller prints Usage() / the version. Error: *message says what is wrong.
ParseResult ParseArguments(const std::vector<std::string>& args, Options* out,
                           std::string* message);
// The usage text, several lines.
std::string Usage();

// The program's parsing: --help and --version print and exit with status 0; a bad option
// prints one line and the usage hint on standard error and exits with status 2.
Options ParseOptions(int argc, char** argv);

// Makes the screen of the given size, the back-end (headless, or the one `display` makes; null
// from it means there is no display) and the script driver (a missing script file is reported
// and ends the program with status 2, as does a missing display without --headless).
using DisplayFactory = std::unique_ptr<Backend> (*)(int scale);
void StartSystemWith(const Options& options, DisplayFactory display);

// StartSystemWith the SDL back-end when the program is built with it (only the program is:
// tests never link SDL).
inline void StartSystem(const Options& options) {
#ifdef TARVIK_HAVE_SDL
    StartSystemWith(options, &CreateSdlBackend);
#else
    StartSystemWith(options, nullptr);
#endif
}

}  // namespace sys
