#include "tarvik/tarvik.h"

#include <filesystem>
#include <utility>

#include "system/menu/menu.h"
#include "tarvik/guards.h"
#include "tarvik/mainwin.h"

namespace {

std::vector<std::string>& StartupPictures() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

namespace tarvik {
HINSTANCE ProgramInstance() {
    // Any address that is ours will do: nothing is ever read through it.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

void SetStartupPictures(std::vector<std::string> paths) {
    StartupPictures() = std::move(paths);
}
}  // namespace tarvik

TTarvikApp::TTarvikApp(LPCSTR name, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                       int nCmdShow)
    : TApplication(name, hInstance, hPrevInstance, lpCmdLine, nCmdShow) {
    HAccTable = LoadAccelerators(hInstance, "TARVIKACC");
}

TTarvikApp::~TTarvikApp() = default;

void TTarvikApp::InitMainWindow() {
    MainWindow = new TMainWindow(Name.c_str());
}

void TTarvikApp::InitInstance() {
    TApplication::InitInstance();
    auto* frame = dynamic_cast<TMainWindow*>(MainWindow);
    if (frame == nullptr) {
        return;
    }
    // Taken out first: a picture's box runs a modal loop, and nothing may see the list twice.
    std::vector<std::string> paths = std::exchange(StartupPictures(), {});
    for (const std::string& path : paths) {
        tarvik::WaitCursor wait(frame->hWaitCursor);
        // Named by its full path, as File Open names the pictures it opens.
        std::error_code failed;
        const std::filesystem::path full = std::filesystem::absolute(path, failed);
        frame->LoadBitmapFile(failed ? path.c_str() : full.lexically_normal().c_str());
    }
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    auto* app = new TTarvikApp("Tarvik", hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    app->Run();
    const int status = app->Status;
    delete app;
    return status;
}
