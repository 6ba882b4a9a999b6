// Entry point of Tarvik: our options first, then the program as its platform would start it.
#include <cstdio>
#include <exception>
#include <string>

#include "system/core/wintypes.h"
#include "system/sysinit.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

// Exit status when the program ends on a failure it could not report in a box.
constexpr int kFailureStatus = 1;

// The command line WinMain receives: the picture names, separated by blanks.
std::string JoinedCommandLine(const std::vector<std::string>& files) {
    std::string line;
    for (const std::string& f : files) {
        line += (line.empty() ? "" : " ") + f;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // Failures of the outside world are reported where they happen; anything the standard
    // library still throws (no memory for its own buffers) ends the program with one line
    // saying why, never with an abort.
    try {
        const sys::Options options = sys::ParseOptions(argc, argv);
        sys::StartSystem(options);
        tarvik::RegisterResources();
        tarvik::SetStartupPictures(options.files);
        std::string commandLine = JoinedCommandLine(options.files);
        return WinMain(tarvik::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvik: %s\n", e.what());
        return kFailureStatus;
    }
}
