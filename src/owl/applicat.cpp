// TApplication: start, the message loop, and making windows and dialogs.
#include "owl/applicat.h"

#include <cassert>

#include "owl/dialog.h"
#include "owl/mdi.h"
#include "system/core/msgbox.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"

namespace {

// Keeps the one application object in a function-local pointer and drives it from start to exit.
// Run calls InitInstance, which builds the main window through InitMainWindow and MakeWindow, and
// enters MessageLoop only if Status is still 0. ProcessAppMsg sees each message before it is
// dispatched. MakeWindow and ExecDialog take ownership of what they are given: a failed window is
// deleted, and a dialog is deleted whatever its result.
TApplication*& TheApplication() {
    static TApplication* application = nullptr;
    return application;
}

}  // namespace

TApplication* GetApplication() {
    return TheApplication();
}

TApplication::TApplication(LPCSTR name, HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine,
                           int cmdShow)
    : Name(name != nullptr ? name : ""),
      hInstance(instance),
      hPrevInstance(prevInstance),
      lpCmdLine(cmdLine),
      nCmdShow(cmdShow) {
    assert(TheApplication() == nullptr && "only one TApplication may exist at a time");
    TheApplication() = this;
}

TApplication::~TApplication() {
    // The main window goes while GetApplication() still returns this object, so code run by its
    // destruction can reach the application.
    delete MainWindow;
    MainWindow = nullptr;
    TheApplication() = nullptr;
}

void TApplication::InitMainWindow() {
    MainWindow = new TWindow(nullptr, Name.c_str());
}

void TApplication::InitInstance() {
    InitMainWindow();
    // MakeWindow deletes the object on failure, so its result must replace the pointer; the old
    // value would dangle and be deleted again by the destructor.
    MainWindow = MakeWindow(MainWindow);
    if (MainWindow == nullptr) {
        Status = EM_INVALIDMAINWINDOW;
        return;
    }
    MainWindow->Show(nCmdShow);
}

void TApplication::Run() {
    InitInstance();
    if (Status == 0) {
        MessageLoop();
    }
}

BOOL TApplication::CanClose() {
    return MainWindow == nullptr || MainWindow->CanClose();
}

bool TApplication::ProcessAppMsg(MSG* msg) {
    // The dialog comes before the accelerators; otherwise a key such as Escape could become a main
    // window command while the dialog has the focus.
    if (owl::OfferToModelessDialog(msg)) {
        return true;
    }
    if (MainWindow == nullptr || MainWindow->HWindow == nullptr) {
        return false;
    }
    if (TMDIClient* client = MainWindow->GetClient(); client != nullptr &&
                                                      client->HWindow != nullptr &&
                                                      TranslateMDISysAccel(client->HWindow, msg)) {
        return true;
    }
    return HAccTable != nullptr && TranslateAccelerator(MainWindow->HWindow, HAccTable, msg) != 0;
}

void TApplication::MessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!ProcessAppMsg(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The loop ends on WM_QUIT, whose wParam carries the code given to PostQuitMessage: after
    // PostQuitMessage(3), Status is 3.
    Status = static_cast<int>(msg.wParam);
}

void TApplication::ReportFailure(TWindowsObject* object, LPCSTR what) {
    HWND owner = object->Parent != nullptr ? object->Parent->HWindow : nullptr;
    MessageBox(owner, what, Name.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

TWindowsObject* TApplication::MakeWindow(TWindowsObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->Status == 0 && object->Create()) {
        return object;
    }
    ReportFailure(object, "Unable to create the window.");
    delete object;
    return nullptr;
}

int TApplication::ExecDialog(TWindowsObject* object) {
    if (object == nullptr) {
        return -1;
    }
    auto* dialog = dynamic_cast<TDialog*>(object);
    assert(dialog != nullptr && "ExecDialog runs dialogs only (a TDialog)");
    // An object with a nonzero Status is not run. IDCANCEL is positive, so cancelling shows no
    // failure message.
    int result = object->Status == 0 ? dialog->Execute() : -1;
    if (result < 0) {
        ReportFailure(object, "Unable to run the dialog.");
    }
    delete object;
    return result;
}
