// A small headless fixture for the window-manager tests: a fresh screen, a recording window
// class that paints its client in the colour kept in GWL_USERDATA, and input helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "system/core/input.h"
#include "system/core/msgbox.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace wintest {

// Gives a test a clean screen, window classes whose procedure records what it receives, and
// helpers for input and pixels. Make creates a window of such a class, RecordingProc appends a Rec
// to the log before it handles a message, and Of filters the log for the test. The input helpers
// just queue events, so a test has to pump with sys::RunUntilIdle before their effect shows. The
// log and the registered classes outlive a single test, which is why the log is emptied before and
// after it and registration happens once.
struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// One vector shared by everything that includes this header. A loop over it must not create,
// destroy or message windows, since a new entry can move the storage and invalidate the iterators.
inline std::vector<Rec>& Log() {
    static std::vector<Rec> log;
    return log;
}

// Messages of interest only, so the log stays readable in failures.
inline bool Recorded(UINT m) {
    switch (m) {
        case WM_NCHITTEST:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return false;
        default:
            return true;
    }
}

// Logs first and handles afterwards, so a message stands in the log before those it causes, such
// as the WM_ERASEBKGND sent by BeginPaint.
inline LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (Recorded(m)) {
        Log().push_back(Rec{h, m, w, l});
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // The colour is read anew at every paint, so a test can change GWL_USERDATA and invalidate
        // the window to recolour it.
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(h, GWL_USERDATA)));
        RECT r;
        GetClientRect(h, &r);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

constexpr const char* kClass = "WinTest";
constexpr const char* kDblClass = "WinTestDbl";
constexpr const char* kSaveClass = "WinTestSave";

// The classes stay registered from one test to the next and a second registration of a name is
// refused, so the flag lets the work run once per process.
inline void RegisterOnce() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const std::pair<const char*, UINT> classes[] = {
        {kClass, 0}, {kDblClass, CS_DBLCLKS}, {kSaveClass, CS_SAVEBITS}};
    for (const auto& [name, style] : classes) {
        WNDCLASS wc;
        wc.style = style;
        wc.lpfnWndProc = RecordingProc;
        // By Win32 convention a system colour index plus one may stand in for a brush handle.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

class WinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sys::CreateScreen(400, 300);
        sys::ClearInput();
        RegisterOnce();
        sys::RunUntilIdle();
        Log().clear();
    }
    void TearDown() override {
        ReleaseCapture();
        // The top window is asked for afresh each time, because destroying an owner also destroys
        // the windows it owns and a list made beforehand would go stale.
        while (HWND top = GetTopWindow(nullptr)) {
            DestroyWindow(top);
        }
        sys::ClearInput();
        MSG m;
        // Empties the queue so that no message left over from this test reaches the next.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        Log().clear();
    }

    // A window painted in colour (COLORREF) when it paints.
    HWND Make(int x, int y, int w, int h, DWORD style, COLORREF colour, HWND parent = nullptr,
              const char* cls = kClass, int id = 0) {
        // Created hidden even when WS_VISIBLE is asked for, so that the colour is stored before
        // the first paint. Shown at once, the window could paint with an unset colour. The id
        // travels in the menu argument, which for a child window is its control id.
        HWND hwnd =
            CreateWindow(cls, "Test", style & ~WS_VISIBLE, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        SetWindowLongPtr(hwnd, GWL_USERDATA, static_cast<std::intptr_t>(colour));
        if (style & WS_VISIBLE) {
            ShowWindow(hwnd, SW_SHOW);
        }
        return hwnd;
    }

  public:
    static std::uint32_t Pixel(int x, int y) {
        // The screen is settled before it is read, so drawing still outstanding is included.
        sys::SettleScreen();
        return sys::TheScreen().get(x, y);
    }

    static void Post(sys::InputEvent::Kind kind, int x, int y, int button = 0) {
        sys::InputEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.button = button;
        sys::PostInput(e);
    }
    static void MoveTo(int x, int y) { Post(sys::InputEvent::Kind::MouseMove, x, y); }
    static void Down(int x, int y, int b = 0) { Post(sys::InputEvent::Kind::ButtonDown, x, y, b); }
    static void Up(int x, int y, int b = 0) { Post(sys::InputEvent::Kind::ButtonUp, x, y, b); }
    static void Click(int x, int y, int b = 0) {
        // The pointer is moved to the spot before the button goes down, as with a real mouse.
        MoveTo(x, y);
        Down(x, y, b);
        Up(x, y, b);
    }
    static void Key(int vk, bool down, std::uint32_t ch = 0) {
        sys::InputEvent e;
        e.kind = down ? sys::InputEvent::Kind::KeyDown : sys::InputEvent::Kind::KeyUp;
        e.vk = vk;
        e.ch = ch;
        sys::PostInput(e);
    }

    // Returns copies, so the result stays valid after the log grows or is cleared.
    static std::vector<Rec> Of(UINT msg) {
        std::vector<Rec> out;
        std::copy_if(Log().begin(), Log().end(), std::back_inserter(out),
                     [&](const Rec& r) { return r.msg == msg; });
        return out;
    }
};

}  // namespace wintest
