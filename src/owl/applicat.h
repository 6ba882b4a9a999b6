// TApplication: the program's application object, its main window and its message loop.
#pragma once

#include <string>

#include "owl/wobject.h"

struct MSG;  // system/window/messages.h

class TApplication {
  public:
    // The one application object; GetApplication() returns it while it exists.
    TApplication(LPCSTR name, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                 int nCmdShow);
    // Deletes the main window object if it is still there.
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    std::string Name;
    HINSTANCE hInstance;
    HINSTANCE hPrevInstance;
    LPSTR lpCmdLine;
    int nCmdShow;
    HACCEL HAccTable = nullptr;            // accelerators for the main window, or null
    TWindowsObject* MainWindow = nullptr;  // owned; set by InitMainWindow
    int Status = 0;                        // the exit code once Run has ended, or an EM_ value

    // Constructs MainWindow (the default: a plain window titled Name).
    virtual void InitMainWindow();
    // InitMainWindow, then makes the main window and shows it with nCmdShow.
    virtual void InitInstance();
    // InitInstance, then the message loop until the main window is gone; Status is then the
    // exit code (or an EM_ value if the main window could not be made).
    virtual void Run();
    // Whether the application may end: asks the main window.
    virtual BOOL CanClose();

    // Makes the window (or modeless dialog) of a constructed object and returns it. If that
    // fails, a message box says so, the object is deleted and the result is null.
    TWindowsObject* MakeWindow(TWindowsObject* object);
    // Runs the modal dialog object, deletes it and returns its result (IDOK, IDCANCEL ...), or
    // -1 after a message box when it could not be made.
    int ExecDialog(TWindowsObject* dialog);

    // The loop's filter: a modeless dialog's keys, the MDI system keys of an MDI main window
    // and the accelerators; true when msg was taken and must not be dispatched.
    virtual bool ProcessAppMsg(MSG* msg);
    virtual void MessageLoop();

  private:
    void ReportFailure(TWindowsObject* object, LPCSTR what);
};

// The application object, or null when there is none.
TApplication* GetApplication();
