// Tarvik's entry and application object.
//
// main (main.cpp) reads the system layer's options, starts the screen, the back-end and the
// script driver, registers the resources and then calls WinMain as the platform would. WinMain
// runs the application TTarvikApp, whose main window is the frame TMainWindow.
#pragma once

#include <string>
#include <vector>

#include "owl/applicat.h"

class TTarvikApp : public TApplication {
  public:
    // Passes everything to TApplication, then loads the accelerators "TARVIKACC".
    TTarvikApp(LPCSTR name, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
               int nCmdShow);
    ~TTarvikApp() override;

    // The main window: a TMainWindow titled with the application's name.
    void InitMainWindow() override;
    // Makes and shows the frame, then opens the pictures given with SetStartupPictures, each as
    // File Open would (with the same boxes when one cannot be read).
    void InitInstance() override;
};

// The entry point: runs a TTarvikApp named "Tarvik" and returns its status.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace tarvik {
// The handle that stands for the running program's module: what WinMain receives as its
// instance and the application hands to LoadIcon, LoadMenu and the like. Never null.
HINSTANCE ProgramInstance();
// The pictures to open once the frame is up (the file names of the command line).
void SetStartupPictures(std::vector<std::string> paths);
}  // namespace tarvik
