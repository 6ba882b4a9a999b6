// A fixture for the control tests: a captioned parent window "Ctl" on the headless screen that
// writes down every notification its controls send it.
#pragma once

#include <string>
#include <vector>

#include "support/headless.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

// One message a control sent its parent.
struct Told {
    UINT msg = 0;     // WM_COMMAND, WM_HSCROLL or WM_VSCROLL
    WPARAM what = 0;  // WM_COMMAND: the control's id; a scroll message: the SB_ action
    WORD code = 0;    // WM_COMMAND: the notification code
    int pos = 0;      // a scroll message: the position
    HWND control = nullptr;
};

class ControlTest : public HeadlessTest {
  protected:
    static constexpr int kParentX = 40;
    static constexpr int kParentY = 40;

    void SetUp() override {
        HeadlessTest::SetUp();
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = &ControlTest::ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            wc.lpszClassName = "ControlTestParent";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        parent_ = CreateWindow("ControlTestParent", "Ctl", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               kParentX, kParentY, 420, 320, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
        sys::RunUntilIdle();
        Log().clear();
    }

    HWND Make(LPCSTR cls, LPCSTR text, DWORD style, RECT r, int id) {
        HWND h =
            CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent_,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr) << cls;
        sys::RunUntilIdle();
        return h;
    }

    static std::vector<Told>& Log() {
        static std::vector<Told> log;
        return log;
    }

    // The notification codes one control sent, in order.
    static std::vector<WORD> Codes(HWND control) {
        std::vector<WORD> codes;
        for (const Told& t : Log()) {
            if (t.msg == WM_COMMAND && t.control == control) {
                EXPECT_EQ(t.what, static_cast<WPARAM>(GetDlgCtrlID(control)));
                codes.push_back(t.code);
            }
        }
        return codes;
    }

    // "X Y in "Ctl"" for a point in the parent's client area.
    static std::string At(int x, int y) {
        return std::to_string(x) + " " + std::to_string(y) + " in \"Ctl\"";
    }

    // The screen pixel at a point of a window's client area.
    // "drag X1 Y1 X2 Y2 in "Ctl"" between two points of the parent's client area.
    static std::string Drag(POINT from, POINT to) {
        return "drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
               std::to_string(to.x) + " " + std::to_string(to.y) + " in \"Ctl\"";
    }

    static std::uint32_t ClientPixel(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return Pixel(p.x, p.y);
    }

    static std::uint32_t Sys(int color) { return sys::ToScreenColor(GetSysColor(color)); }

    static std::string TextOf(HWND hwnd) {
        char buffer[256] = {};
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    HWND parent_ = nullptr;

  private:
    static LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_COMMAND) {
            Log().push_back({msg, wParam, CMDCODE(lParam), 0, CMDCONTROL(lParam)});
        } else if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
            Log().push_back(
                {msg, wParam, 0, static_cast<short>(LOWORD(lParam)), SCROLLCONTROL(lParam)});
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
};
