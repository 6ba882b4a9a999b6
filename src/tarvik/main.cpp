// Entry point of Tarvik: our options first, then the program as its platform would start it.
#include <string>

#include "system/core/wintypes.h"
#include "system/sysinit.h"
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

int main(int argc, char** argv) {
    const sys::Options options = sys::ParseOptions(argc, argv);
    sys::StartSystem(options);
    tarvik::RegisterResources();
    tarvik::SetStartupPictures(options.files);
    std::string commandLine = JoinedCommandLine(options.files);
    return WinMain(tarvik::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
