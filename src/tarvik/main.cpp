// Entry point of Tarvik: our options first, then the program as its platform would start it.
#include <string>
#include <vector>

#include "system/core/wintypes.h"
#include "system/sysinit.h"
#include "tarvik/mainwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

namespace {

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
    std::vector<char*> args = TakeOwnOptions(argc, argv);
    const sys::Options options = sys::ParseOptions(int(args.size()) - 1, args.data());
    sys::StartSystem(options);
    tarvik::RegisterResources();
    tarvik::SetStartupPictures(options.files);
    std::string commandLine = JoinedCommandLine(options.files);
    return WinMain(tarvik::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
