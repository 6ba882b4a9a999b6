// In-process tests of the whole program: the headless fixture plus Tarvik's application with its
// main frame up, as the program starts it.
#pragma once

#include <memory>

#include "support/headless.h"
#include "tarvik/mainwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"

class TarvikAppTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tarvik::RegisterResources();
    }
    void TearDown() override {
        app.reset();
        HeadlessTest::TearDown();
    }

    // Starts the application; returns its main frame.
    TMainWindow* Start() {
        char commandLine[] = "";
        app = std::make_unique<TTarvikApp>("Tarvik", tarvik::ProgramInstance(), nullptr,
                                           commandLine, SW_SHOWNORMAL);
        app->InitInstance();
        return dynamic_cast<TMainWindow*>(app->MainWindow);
    }

    std::unique_ptr<TTarvikApp> app;
};
