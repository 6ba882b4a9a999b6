// The script driver end to end: a small window driven by scripts through the window manager,
// as `tarvik --headless --script` drives the program.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/headless.h"
#include "system/core/keys.h"
#include "system/core/png.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/shell/mdi.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace {

// One message as DemoProc received it. The window is kept because a child of the same class
// records here too, and a test must tell the two apart.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because a window procedure can't reach the fixture. SetUp empties it, so a test sees only
// its own messages, in order of arrival.
std::vector<Seen> g_seen;
// Set while F1 is down: whether the program idled (nothing queued) with the key held.
bool g_f1HeldWhileIdle = false;

// Notes the messages the tests ask about and then hands each message to DefWindowProc, so being
// recorded doesn't change how it is handled. WM_CHAR arrives only if the message loop translates
// key presses. Escape posts the quit message, which lets a script end the program from inside.
LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            g_seen.push_back({hwnd, msg, wParam, lParam});
            break;
        default:
            break;
    }
    if (msg == WM_KEYDOWN && wParam == VK_F1) {
        // GetKeyState is negative while a key is down. The driver hands over one record per idle
        // point, so during the press the release must not be queued yet; if both came together,
        // HaveInput would be true here.
        g_f1HeldWhileIdle = !sys::HaveInput() && GetKeyState(VK_F1) < 0;
    }
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostQuitMessage(0);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // compare cuts the count down to the length of text, so a text shorter than the prefix is
    // simply unequal.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Gives each test a visible demo window that is active and has the focus, with nothing left to
// process when its script starts.
class DriverWindowsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // SetUp runs for each test but the class is registered once for the process, as Win32
        // refuses a second class of the same name.
        static const bool registered = [] {
            WNDCLASS wc;
            wc.lpfnWndProc = &DemoProc;
            wc.lpszClassName = "DriverDemo";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        g_seen.clear();
        demo_ = CreateWindow("DriverDemo", "Demo window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(demo_, nullptr);
        SetActiveWindow(demo_);
        // Key messages go to the window with the focus, so the key commands rely on this.
        SetFocus(demo_);
        sys::RunUntilIdle();
        // Becomes the screen position of the client area's top left corner. Tests subtract it to
        // turn screen coordinates into client ones and add it for the reverse.
        origin_ = POINT{0, 0};
        ClientToScreen(demo_, &origin_);
    }

    std::vector<Seen> Messages(UINT msg) const {
        std::vector<Seen> out;
        for (const Seen& s : g_seen) {
            if (s.msg == msg) {
                out.push_back(s);
            }
        }
        return out;
    }

    HWND demo_ = nullptr;
    POINT origin_;
};

TEST_F(DriverWindowsTest, WindowsListsGeometryAndState) {
    RECT w, c;
    GetWindowRect(demo_, &w);
    GetClientRect(demo_, &c);
    char want[200];
    // Position and size are those passed to CreateWindow. A client rectangle starts at 0 0, so its
    // right and bottom are its width and height.
    std::snprintf(want, sizeof want, "window \"Demo window\" 40 30 300 200 client %d %d %ld %ld",
                  origin_.x, origin_.y, long(c.right), long(c.bottom));
    std::vector<std::string> lines = RunOk("windows");
    ASSERT_EQ(lines.size(), 1u);
    // Only the start is compared, because state words such as "active" follow the geometry.
    EXPECT_TRUE(StartsWith(lines[0], want)) << lines[0];
    EXPECT_NE(lines[0].find(" active"), std::string::npos);

    // A newer window comes first; only the active one says so.
    HWND second = CreateWindow("DriverDemo", "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150,
                               120, 90, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(second);
    lines = RunOk("windows");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(StartsWith(lines[0], "window \"Second\" 200 150 120 90 client")) << lines[0];
    EXPECT_NE(lines[0].find(" active"), std::string::npos);
    EXPECT_TRUE(StartsWith(lines[1], "window \"Demo window\" 40 30")) << lines[1];
    EXPECT_EQ(lines[1].find(" active"), std::string::npos);
    // Hidden windows are left out, so with both hidden nothing is printed.
    ShowWindow(second, SW_HIDE);
    ShowWindow(demo_, SW_HIDE);
    EXPECT_TRUE(RunOk("windows").empty());
}

// DefFrameProc needs the MDI client, which can only be created once its frame exists. It is
// therefore still null while the frame handles its own creation messages.
HWND g_client = nullptr;
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(hwnd, g_client, msg, wParam, lParam);
}

TEST_F(DriverWindowsTest, WindowsListsMdiChildrenAfterTheirFrame) {
    static const bool registered = [] {
        WNDCLASS frame;
        frame.lpfnWndProc = &FrameProc;
        frame.lpszClassName = "DriverFrame";
        WNDCLASS child;
        child.lpfnWndProc = &DefMDIChildProc;
        child.lpszClassName = "DriverChild";
        return RegisterClass(&frame) != 0 && RegisterClass(&child) != 0;
    }();
    ASSERT_TRUE(registered);
    // Keeps the demo window out of the list, which must hold the frame and its two children and
    // nothing else.
    ShowWindow(demo_, SW_HIDE);
    HWND frame = CreateWindow("DriverFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                              400, nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs;
    // For a child window the menu argument is its control id, here 1.
    g_client = CreateWindow(sys::kMdiClientClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame,
                            reinterpret_cast<HMENU>(1), nullptr, &ccs);
    ASSERT_NE(g_client, nullptr);
    HWND children[2];
    const char* titles[2] = {"Bmp: one", "Bmp: two"};
    for (int i = 0; i < 2; ++i) {
        MDICREATESTRUCT mcs;
        mcs.szClass = "DriverChild";
        mcs.szTitle = titles[i];
        // The MDI client creates the child itself and returns its handle as the message result,
        // which is null on failure.
        children[i] = reinterpret_cast<HWND>(
            SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        ASSERT_NE(children[i], nullptr);
    }
    // The child made last is maximized, so it is expected first in the list and marked both active
    // and maximized.
    SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[1]), 0);
    std::vector<std::string> lines = RunOk("windows");
    ASSERT_EQ(lines.size(), 3u);
    // The closing quote is left out of the prefix because a frame may add the title of its
    // maximized child to its own caption.
    EXPECT_TRUE(StartsWith(lines[0], "window \"Frame")) << lines[0];
    EXPECT_TRUE(StartsWith(lines[1], "window \"Bmp: two\"")) << lines[1];
    EXPECT_NE(lines[1].find(" active maximized"), std::string::npos) << lines[1];
    EXPECT_TRUE(StartsWith(lines[2], "window \"Bmp: one\"")) << lines[2];
    EXPECT_EQ(lines[2].find(" active"), std::string::npos) << lines[2];
    // Destroying the frame takes the client and the children with it. FrameProc still uses
    // g_client during that, so it is reset only afterwards.
    DestroyWindow(frame);
    g_client = nullptr;
}

TEST_F(DriverWindowsTest, InFindsChildrenWithACaptionBarOnly) {
    // Both children share DemoProc and are visible with a text; they differ in WS_CAPTION. The
    // click must reach Inner, while the same command for Plain ends in a script error.
    HWND inner = CreateWindow("DriverDemo", "Inner", WS_CHILD | WS_CAPTION | WS_VISIBLE, 20, 30,
                              150, 100, demo_, nullptr, nullptr, nullptr);
    HWND plain = CreateWindow("DriverDemo", "Plain", WS_CHILD | WS_VISIBLE, 20, 140, 50, 20, demo_,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(plain, nullptr);
    RunOk("click 7 8 in \"Inner\"");
    std::vector<Seen> downs = Messages(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, inner);
    EXPECT_EQ(LOWORD(downs[0].lParam), 7);
    EXPECT_EQ(HIWORD(downs[0].lParam), 8);
    EXPECT_EQ(Run("click 1 1 in \"Plain\"").status, sys::kScriptErrorStatus);
}

TEST_F(DriverWindowsTest, ClicksInAWindowUseItsClientCoordinates) {
    // A window is found by the beginning of its caption, so "Demo" and "Demo w" both do. The last
    // click names no window and uses screen coordinates, so it arrives as 50 60 less origin_.
    RunOk("click 10 20 in \"Demo\"\nclick 5 6 right in \"Demo w\"\nclick 50 60");
    std::vector<Seen> downs = Messages(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(LOWORD(downs[0].lParam), 10);
    EXPECT_EQ(HIWORD(downs[0].lParam), 20);
    EXPECT_EQ(LOWORD(downs[1].lParam), 50 - origin_.x);
    EXPECT_EQ(HIWORD(downs[1].lParam), 60 - origin_.y);
    ASSERT_EQ(Messages(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LOWORD(Messages(WM_RBUTTONDOWN)[0].lParam), 5);
}

TEST_F(DriverWindowsTest, KeysArriveAsKeyAndCharacterMessages) {
    RunOk("key Ctrl+O\ntype \"aB\"");
    std::vector<Seen> chars = Messages(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, 15u);
    EXPECT_EQ(chars[1].wParam, WPARAM('a'));
    EXPECT_EQ(chars[2].wParam, WPARAM('B'));
    std::vector<Seen> downs = Messages(WM_KEYDOWN);
    // Further key presses from the type command may follow; what counts is that Ctrl goes down
    // before O.
    ASSERT_GE(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, WPARAM(VK_CONTROL));
    EXPECT_EQ(downs[1].wParam, WPARAM('O'));
}

TEST_F(DriverWindowsTest, AHeldKeyIsDownWhileTheProgramIdles) {
    g_f1HeldWhileIdle = false;
    RunOk("key F1");
    EXPECT_TRUE(g_f1HeldWhileIdle);
    EXPECT_GE(GetKeyState(VK_F1), 0) << "released at the end";
}

TEST_F(DriverWindowsTest, PixelAndSnapReadWhatTheScreenShows) {
    // Written straight to the screen at client position 3 4, past the window's own painting. It
    // stays there only while nothing repaints that spot, so it is read back at once.
    sys::TheScreen().set(origin_.x + 3, origin_.y + 4, 0xFF8000);
    EXPECT_EQ(RunOk("pixel 3 4 in \"Demo\""), Lines({"pixel #FF8000"}));
    char want[32];
    // Screen position 1 1 lies outside the demo window, which begins at 40 30. The colour is
    // printed as six upper-case hex digits with leading zeros.
    std::snprintf(want, sizeof want, "pixel #%06X", unsigned(Pixel(1, 1)));
    EXPECT_EQ(RunOk("pixel 1 1"), Lines({want}));

    std::string path = std::string(::testing::TempDir()) + "driver_snap.png";
    // The path is quoted so that a blank in the temporary directory's name doesn't split it into
    // two words.
    RunOk("snap \"Demo\" \"" + path + "\"");
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(sys::ReadPng(path, &pixels, &w, &h, &error)) << error;
    RECT c;
    GetClientRect(demo_, &c);
    EXPECT_EQ(w, c.right);
    EXPECT_EQ(h, c.bottom);
    // Rows run from the top with w pixels each, so client position 3 4 is at index 4 * w + 3.
    EXPECT_EQ(pixels[std::size_t(4) * w + 3], 0xFF8000u);

    RunOk("screenshot \"" + path + "\"");
    ASSERT_TRUE(sys::ReadPng(path, &pixels, &w, &h, &error)) << error;
    EXPECT_EQ(w, kScreenWidth);
    EXPECT_EQ(h, kScreenHeight);
    // The whole screen is saved this time, so the same pixel is found at its client position plus
    // origin_.
    EXPECT_EQ(pixels[std::size_t(origin_.y + 4) * w + origin_.x + 3], 0xFF8000u);
    std::remove(path.c_str());
    EXPECT_EQ(Run("screenshot /nonexistent-dir/x.png").status, sys::kScriptErrorStatus);
}

TEST_F(DriverWindowsTest, CursorNamesBuiltInsAndDescribesMadeOnes) {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(RunOk("cursor"), Lines({"cursor wait"}));
    // One bit per pixel, so 32 by 32 takes 128 bytes. Ones in the AND mask with zeros in the XOR
    // mask leave the screen as it is, a fully transparent cursor.
    std::vector<BYTE> andMask(sys::kCursorSize * sys::kCursorSize / 8, 0xFF);
    std::vector<BYTE> xorMask(andMask.size(), 0x00);
    HCURSOR made = CreateCursor(nullptr, 3, 5, sys::kCursorSize, sys::kCursorSize, andMask.data(),
                                xorMask.data());
    ASSERT_NE(made, nullptr);
    SetCursor(made);
    // The size comes first and then the hot spot, 3 5, as given to CreateCursor.
    EXPECT_EQ(RunOk("cursor"), Lines({"cursor custom 32 32 3 5"}));
    // The earlier cursor goes back before the made one is destroyed, as a cursor must not be
    // destroyed while it is in use.
    SetCursor(previous);
    DestroyCursor(made);
}

TEST_F(DriverWindowsTest, TheDesktopShowsTheArrowAfterAnEdit) {
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 24, demo_,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Each wait lets the program handle the move before the cursor is read. Client position 20 20
    // falls inside the edit, which starts at 10 10 and is 100 by 24. The screen position 600 400
    // is beyond the window, which ends at 340 230.
    EXPECT_EQ(RunOk("move 20 20 in \"Demo\"\nwait\ncursor\nmove 600 400\nwait\ncursor"),
              Lines({"cursor ibeam", "cursor arrow"}));
}

TEST_F(DriverWindowsTest, AScriptDrivesTheProgramsOwnLoop) {
    int dispatched = 0;
    // The loop is the test's own and nothing here posts a quit message, so it can finish only if
    // GetMessage returns 0 once the script is over.
    sys::ScriptResult result = RunWith("click 10 10 in \"Demo\"\necho done", [&] {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
            ++dispatched;
        }
    });
    EXPECT_EQ(result.lines, Lines({"done"}));
    EXPECT_EQ(Messages(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_GT(dispatched, 0);
}

TEST_F(DriverWindowsTest, WhenTheProgramEndsFirstTheRestIsNotRun) {
    // Escape makes DemoProc post the quit message, so the program ends with the last echo still
    // unread. That is no script error: the status stays 0, and ScriptEnded being false is what
    // tells it from a script that ran to its end.
    sys::ScriptResult result = Run("echo before\nkey Escape\necho after");
    EXPECT_EQ(result.lines, Lines({"before"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(sys::ScriptEnded());
}

}  // namespace
