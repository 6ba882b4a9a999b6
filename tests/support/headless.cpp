/*
 * Puts the system layer into a known state before a test and clears it afterwards. The screen,
 * back-end and queues belong to that layer and not to the fixture object, so whatever TearDown
 * leaves would reach the next test. TearDown destroys the windows first, because that can post
 * more messages, and only then drops messages and clears the queues.
 */
#include "support/headless.h"

#include "system/backends/backend.h"
#include "system/core/msgbox.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/window.h"

namespace {

void DestroyTopLevelWindows() {
    // The handles are gathered before any is destroyed, since GetWindow cannot step on from a
    // window that is gone. IsWindow is asked again because destroying one window can take others
    // with it.
    std::vector<HWND> windows;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        windows.push_back(h);
    }
    for (HWND h : windows) {
        if (IsWindow(h)) {
            DestroyWindow(h);
        }
    }
}

void DropMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void ClearQueues() {
    sys::ClearInput();
    sys::ClearRecordedBoxes();
    sys::ClearBoxAnswers();
}

}  // namespace

void HeadlessTest::SetUp() {
    MakeScreen(kScreenWidth, kScreenHeight);
    sys::SetBackend(sys::CreateHeadlessBackend());
    sys::SetFrameClock(nullptr);
    ClearQueues();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void HeadlessTest::TearDown() {
    DestroyTopLevelWindows();
    DropMessages();
    ClearQueues();
}

void HeadlessTest::MakeScreen(int width, int height) {
    sys::CreateScreen(width, height);
}

sys::ScriptResult HeadlessTest::Run(const std::string& script) {
    return sys::RunScript(script);
}

sys::ScriptResult HeadlessTest::RunWith(const std::string& script,
                                        const std::function<void()>& loop) {
    sys::BeginScript(script);
    // The loop has to return before EndScript collects the result.
    loop();
    return sys::EndScript();
}

std::vector<std::string> HeadlessTest::RunOk(const std::string& script) {
    sys::ScriptResult result = Run(script);
    EXPECT_EQ(result.error, "") << "script:\n" << script;
    return result.lines;
}

std::vector<std::string> HeadlessTest::Lines(std::initializer_list<const char*> lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

std::uint32_t HeadlessTest::Pixel(int x, int y) {
    sys::SettleScreen();
    return sys::TheScreen().get(x, y);
}

// Only queues the three events; nothing reacts until a message loop runs. A window from 20 to 120
// across is clicked at x = 70.
void HeadlessTest::PostClickOn(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    sys::InputEvent e;
    e.x = (r.left + r.right) / 2;
    e.y = (r.top + r.bottom) / 2;
    for (auto k : {sys::InputEvent::Kind::MouseMove, sys::InputEvent::Kind::ButtonDown,
                   sys::InputEvent::Kind::ButtonUp}) {
        e.kind = k;
        sys::PostInput(e);
    }
}

std::vector<sys::InputEvent> HeadlessTest::TakeAllInput() {
    std::vector<sys::InputEvent> out;
    sys::InputEvent e;
    while (sys::TakeInput(&e)) {
        out.push_back(e);
    }
    return out;
}
