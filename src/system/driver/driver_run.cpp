// Running a script in-process: the plain message loop and the end by WM_QUIT.
#include "system/driver/driver.h"
#include "system/driver/driver_internal.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"

namespace sys {

namespace driver {

void QuitLoops() {
    PostQuitMessage(0);
}

void DropQuitMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace driver

ScriptResult RunScript(const std::string& script) {
    BeginScript(script);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return EndScript();
}

}  // namespace sys
