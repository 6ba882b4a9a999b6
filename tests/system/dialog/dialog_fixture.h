// A headless fixture for the dialog tests: an owner window that records the WM_ENTERIDLE
// messages it gets, and a way to run a script while the test's own code runs a loop.
#pragma once

#include <string>
#include <vector>

#include "support/headless.h"
#include "system/dialog/dialog.h"
#include "system/driver/driver.h"
#include "system/window/create.h"
#include "system/window/menumsgs.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

class DialogTest : public HeadlessTest {
  protected:
    static constexpr const char* kOwnerClass = "DialogTestOwner";

    void SetUp() override {
        HeadlessTest::SetUp();
        sys::RegisterSystemClasses();
        sys::RegisterDialogClasses();
        WNDCLASS wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kOwnerClass;
        RegisterClass(&wc);
        Idles().clear();
        owner = CreateWindow(kOwnerClass, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 500,
                             360, nullptr, nullptr, nullptr, nullptr);
        sys::RunUntilIdle();
    }

    // A WM_ENTERIDLE the owner got, and whether the owner was enabled then.
    struct Idle {
        WPARAM source = 0;
        HWND dialog = nullptr;
        bool ownerEnabled = false;
    };
    static std::vector<Idle>& Idles() {
        static std::vector<Idle> idles;
        return idles;
    }

    // Starts the script, runs body (which runs a loop, e.g. a modal dialog) and returns what
    // the script printed.
    template <typename Body>
    static sys::ScriptResult WithScript(const std::string& script, Body body) {
        sys::BeginScript(script);
        body();
        return sys::EndScript();
    }

    HWND owner = nullptr;

  private:
    static LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_ENTERIDLE) {
            Idles().push_back(
                Idle{wParam, reinterpret_cast<HWND>(lParam), IsWindowEnabled(hwnd) != 0});
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
};
