// Entry point of Tarvik: our options first, then the program as its platform would start it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "system/core/wintypes.h"
#include "system/sysinit.h"
#include "system/window/show.h"
#include "tarvik/mainwin.h"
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

// Takes Tarvik's own options out of the arguments: --no-status-bar and --no-live-preview
// start the program with the design's plain frame (no status line, no live preview).
std::vector<char*> TakeOwnOptions(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i > 0 && arg == "--no-status-bar") {
            bStatusBar = 0;
        } else if (i > 0 && arg == "--no-live-preview") {
            bLivePreview = 0;
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    return rest;
}

int main(int argc, char** argv) {
    // Failures of the outside world are reported where they happen; anything the standard
    // library still throws (no memory for its own buffers) ends the program with one line
    // saying why, never with an abort.
    try {
        std::vector<char*> args = TakeOwnOptions(argc, argv);
        const sys::Options options = sys::ParseOptions(int(args.size()) - 1, args.data());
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
