// Fuzz target: the help-file reader. The bytes are a help file: the help window opens at its
// index and lays it out, follows the first link the text names and goes back, scrolls, then
// closes. Runs headless in-process. The window is never painted: drawing is not what is tested
// here, and it would take most of the time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "system/backends/backend.h"
#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/shell/help.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/winlayer.h"

namespace {

std::string HelpPath() {
    static const std::string path = "/tmp/tarvik-help-fuzz-" + std::to_string(getpid()) + ".hlp";
    return path;
}

void DropMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The first "[[Title]]" the text holds, if any.
std::string FirstLink(const std::string& text) {
    const std::size_t open = text.find("[[");
    const std::size_t close = open == text.npos ? text.npos : text.find("]]", open + 2);
    return close == text.npos ? "" : text.substr(open + 2, close - open - 2);
}

void ClickAt(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    SendMessage(hwnd, WM_LBUTTONDOWN, 0, at);
    SendMessage(hwnd, WM_LBUTTONUP, 0, at);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sys::CreateScreen(320, 240);
    sys::SetBackend(sys::CreateHeadlessBackend());
    sys::RegisterSystemClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(HelpPath(), std::ios::binary | std::ios::trunc) << text;
    WinHelp(nullptr, HelpPath().c_str(), HELP_INDEX, 0);
    HWND help = sys::HelpWindow();
    if (help != nullptr) {
        POINT link;
        if (sys::HelpLinkPoint(FirstLink(text), &link)) {
            ClickAt(help, link);
            SendMessage(help, WM_KEYDOWN, VK_BACK, 0);
        }
        SendMessage(help, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    DropMessages();
    unlink(HelpPath().c_str());
    return 0;
}
