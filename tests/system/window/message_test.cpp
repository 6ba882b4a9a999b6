// The queue and input: filtered retrieval, characters from keys, the keyboard state, mouse
// capture, WM_SETCURSOR, double clicks, activation by a press and disabled windows.
#include "system/core/keys.h"
#include "system/gdi/gdi.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/usermsg.h"
#include "system/window/window.h"
#include "winfixture.h"

namespace {

using namespace wintest;

// Feeds posted messages and simulated input through the queue and checks which windows receive
// what, and in which order. Tests create windows with Make and queue input with helpers such as
// Key, MoveTo and Click; nothing is judged until PeekMessage, GetMessage or sys::RunUntilIdle has
// taken it from the queue. What the windows received is read back through Of, which picks one
// message out of the shared log, so several tests clear the log first to drop records left by
// set-up or by an earlier case.
TEST_F(WinTest, PeekFiltersToAWindowAndItsDescendants) {
    HWND a = Make(0, 0, 50, 50, WS_POPUP, 0);
    HWND b = Make(0, 0, 50, 50, WS_POPUP, 0);
    HWND bChild = Make(0, 0, 10, 10, WS_CHILD, 0, b);
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(bChild, WM_USER, 2, 0);
    PostMessage(b, WM_USER, 3, 0);
    PostQuitMessage(0);
    MSG m;
    // PM_NOREMOVE leaves the message queued, so the loop below meets 2 again as its first.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2u);
    std::vector<WPARAM> taken;
    // The loop ends while the message for a and the quit request are still waiting: the filter
    // lets neither through.
    while (PeekMessage(&m, b, 0, 0, PM_REMOVE)) {
        taken.push_back(m.wParam);
    }
    EXPECT_EQ(taken, (std::vector<WPARAM>{2, 3}));
    // Without a filter the posted message comes out first and the quit request after it.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0)) << "WM_QUIT ends the loop";
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

// A poll that found nothing finds what comes after it: a posted message, input, a paint, a
// window made inside the filter with its own message.
TEST_F(WinTest, APollThatFoundNothingFindsWhatComesAfter) {
    HWND box = Make(0, 0, 60, 60, WS_POPUP | WS_VISIBLE, 0);
    sys::RunUntilIdle();
    MSG m;
    // A poll that finds something also removes it and leaves it in m, so a false result here uses
    // up one message.
    auto nothing = [&] { return !PeekMessage(&m, box, 0, 0, PM_REMOVE); };
    ASSERT_TRUE(nothing());
    ASSERT_TRUE(nothing());
    PostMessage(box, WM_USER, 7, 0);
    ASSERT_TRUE(PeekMessage(&m, box, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    ASSERT_TRUE(nothing());
    Post(sys::InputEvent::Kind::MouseMove, 20, 20);
    EXPECT_FALSE(nothing()) << "the mouse over the window";
    // Takes whatever else the move caused, so that the next message found can only come from the
    // invalidation.
    while (!nothing()) {
    }
    InvalidateRect(box, nullptr, TRUE);
    ASSERT_TRUE(PeekMessage(&m, box, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    // Taking WM_PAINT from the queue does not validate the window; without this dispatch the paint
    // would still be due and the next poll would find it again.
    DispatchMessage(&m);
    ASSERT_TRUE(nothing());
    // The child did not exist during the earlier polls, yet the filter on box must cover its
    // messages too.
    HWND child = Make(0, 0, 10, 10, WS_CHILD, 0, box);
    sys::RunUntilIdle();
    ASSERT_TRUE(nothing());
    PostMessage(child, WM_USER, 8, 0);
    ASSERT_TRUE(PeekMessage(&m, box, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 8u);
}

TEST_F(WinTest, KeyDownsTypeCharactersAndKeysReadAsDownUntilReleased) {
    HWND w = Make(0, 0, 50, 50, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    struct Case {
        bool ctrl;
        int vk;
        std::uint32_t ch;
        WPARAM typed;  // 0: no WM_CHAR
    };
    // Ctrl+O types 15, the letter's code with its upper bits cleared (0x4F & 0x1F), although the
    // event carries 'o'. Return types '\r' with no character in its event, while F1 and Shift type
    // nothing.
    const Case cases[] = {
        {true, 'O', 'o', 15}, {false, 'A', 'a', 'a'},  {false, VK_RETURN, 0, '\r'},
        {false, VK_F1, 0, 0}, {false, VK_SHIFT, 0, 0},
    };
    for (const Case& c : cases) {
        Log().clear();
        if (c.ctrl) {
            Key(VK_CONTROL, true);
        }
        Key(c.vk, true, c.ch);
        sys::RunUntilIdle();
        // GetKeyState sets the top bit of a short for a key that is down, which makes the value
        // negative.
        EXPECT_LT(GetKeyState(c.vk), 0) << "key " << c.vk << " is down across an idle point";
        Key(c.vk, false);
        if (c.ctrl) {
            Key(VK_CONTROL, false);
        }
        sys::RunUntilIdle();
        EXPECT_GE(GetKeyState(c.vk), 0);
        auto chars = Of(WM_CHAR);
        ASSERT_EQ(chars.size(), c.typed != 0 ? 1u : 0u) << "key " << c.vk;
        if (c.typed != 0) {
            EXPECT_EQ(chars[0].wParam, c.typed);
            EXPECT_EQ(chars[0].hwnd, w);
        }
    }
}

TEST_F(WinTest, AltMakesSystemKeysAndAltF4Closes) {
    HWND w = Make(0, 0, 50, 50, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    Key(VK_MENU, true);
    // Pressed while Alt is held, F4 arrives as WM_SYSKEYDOWN. Default handling turns it into a
    // close command, then WM_CLOSE, and the window is destroyed.
    Key(VK_F4, true);
    Key(VK_F4, false);
    Key(VK_MENU, false);
    sys::RunUntilIdle();
    ASSERT_FALSE(Of(WM_SYSKEYDOWN).empty());
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinTest, CapturedMouseGetsNegativeCoordinatesAsLargeWords) {
    HWND w = Make(100, 100, 50, 50, WS_POPUP | WS_VISIBLE, 0);
    // A popup without a border has its client origin at (100, 100), and capture sends it moves
    // from outside its area as well.
    SetCapture(w);
    MoveTo(90, 97);
    MoveTo(300, 250);
    sys::RunUntilIdle();
    auto moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, w);
    // 90 - 100 = -10, which reads as 65536 - 10 = 65526 in an unsigned word; 97 - 100 = -3 gives
    // 65533 in the same way.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(moves[0].lParam)), 65526);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(moves[0].lParam)), 65533);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(moves[1].lParam)), 200);
    EXPECT_TRUE(Of(WM_SETCURSOR).empty()) << "a captured mouse sets no cursor";
    ReleaseCapture();
    // The same point as the last move, but with capture released and no window beneath it, so the
    // count stays at 2.
    MoveTo(300, 250);
    sys::RunUntilIdle();
    EXPECT_EQ(Of(WM_MOUSEMOVE).size(), 2u) << "over the desktop nobody hears the mouse";
}

TEST_F(WinTest, SetCursorCarriesTheHitCodeAndTheMouseMessage) {
    HWND w = Make(20, 20, 200, 150, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0);
    HWND border = Make(250, 20, 50, 50, WS_POPUP | WS_BORDER | WS_VISIBLE, 0);
    struct Case {
        POINT at;
        HWND hwnd;
        int hit;
    };
    // w covers x 20 to 220 and y 20 to 170, so (21, 100) lies one pixel inside its left edge and
    // (218, 168) two pixels short of its bottom right corner. The second window starts at x 250,
    // clear of the first, and is hit on its leftmost column.
    const Case cases[] = {
        {{100, 100}, w, HTCLIENT},      {{100, 30}, w, HTCAPTION},   {{21, 100}, w, HTLEFT},
        {{218, 168}, w, HTBOTTOMRIGHT}, {{210, 100}, w, HTVSCROLL},  {{30, 30}, w, HTSYSMENU},
        {{190, 30}, w, HTMINBUTTON},    {{210, 30}, w, HTMAXBUTTON}, {{100, 21}, w, HTTOP},
        {{250, 40}, border, HTBORDER},
    };
    for (const Case& c : cases) {
        Log().clear();
        MoveTo(c.at.x, c.at.y);
        sys::RunUntilIdle();
        auto set = Of(WM_SETCURSOR);
        ASSERT_EQ(set.size(), 1u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(set[0].hwnd, c.hwnd);
        auto l = static_cast<std::uintptr_t>(set[0].lParam);
        EXPECT_EQ(LOWORD(l), c.hit) << c.at.x << "," << c.at.y;
        // The high word names the mouse message that led to the cursor request.
        EXPECT_EQ(HIWORD(l), WM_MOUSEMOVE);
    }
}

TEST_F(WinTest, AChildAsksItsParentAboutTheCursorFirst) {
    HWND parent = Make(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, 0);
    HWND child = Make(10, 10, 50, 50, WS_CHILD | WS_VISIBLE, 0, parent);
    MoveTo(20, 20);
    sys::RunUntilIdle();
    // The child gets the message first and passes it on to its parent. wParam still names the
    // child, so the parent can tell which window the mouse is over.
    auto set = Of(WM_SETCURSOR);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].hwnd, child);
    EXPECT_EQ(set[1].hwnd, parent);
    EXPECT_EQ(set[1].wParam, reinterpret_cast<WPARAM>(child));
}

TEST_F(WinTest, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = Make(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0);
    HWND dbl = Make(150, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, nullptr, kDblClass);
    // x 50 falls in plain and 200 in dbl. The second click lands 2 right and 1 down of the first,
    // still near enough to count as a double click.
    for (int x : {50, 200}) {
        Click(x, 50);
        Click(x + 2, 51);
    }
    sys::RunUntilIdle();
    auto downs = Of(WM_LBUTTONDOWN);
    auto dbls = Of(WM_LBUTTONDBLCLK);
    ASSERT_EQ(dbls.size(), 1u);
    EXPECT_EQ(dbls[0].hwnd, dbl);
    // Without the class style the second press is an ordinary one, so plain sees two. For dbl it
    // arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
    EXPECT_EQ(
        std::count_if(downs.begin(), downs.end(), [&](const Rec& r) { return r.hwnd == plain; }),
        2);
    EXPECT_EQ(dbls[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(WinTest, APressActivatesAndTellsEachChildOnTheWay) {
    HWND back = Make(0, 0, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND inner = Make(10, 10, 100, 100, WS_CHILD | WS_VISIBLE, 0, back);
    HWND control = Make(5, 5, 20, 20, WS_CHILD | WS_VISIBLE, 0, inner);
    HWND front = Make(250, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    ASSERT_EQ(GetActiveWindow(), front);
    Log().clear();
    Click(22, 42);  // inside control: client origins (4, 24), (14, 34), (19, 39)
    sys::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), back);
    auto activates = Of(WM_ACTIVATE);
    // The window losing activation is told before the one gaining it, and WA_CLICKACTIVE shows
    // that the mouse was the cause.
    ASSERT_EQ(activates.size(), 2u);
    EXPECT_EQ(activates[0].hwnd, front);
    EXPECT_EQ(activates[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
    EXPECT_EQ(activates[1].wParam, static_cast<WPARAM>(WA_CLICKACTIVE));
    std::vector<HWND> told;
    for (const Rec& r : Of(WM_CHILDACTIVATE)) {
        told.push_back(r.hwnd);
    }
    // The notice climbs from the pressed control to its parent. The top-level window is missing
    // from the list because it gets WM_ACTIVATE instead.
    EXPECT_EQ(told, (std::vector<HWND>{control, inner}));
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The press that activated the window is still delivered to the control.
    EXPECT_EQ(downs[0].hwnd, control);
}

TEST_F(WinTest, AClickOnAWindowWaitingForItsDialogActivatesTheDialog) {
    HWND owner = Make(0, 0, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND dialog = Make(250, 0, 100, 100, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner);
    EnableWindow(owner, FALSE);
    // Makes the disabled owner active, so that the final check passes only if the click itself
    // moves activation to the dialog.
    SetActiveWindow(owner);
    Log().clear();
    Click(100, 100);
    sys::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    auto set = Of(WM_SETCURSOR);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set[0].hwnd, owner);
    // HTERROR is negative, and LOWORD returns it as a large unsigned value; the cast to 16 signed
    // bits restores the sign.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(set[0].lParam))),
              HTERROR);
}

TEST_F(WinTest, APollFilteredToADialogLeavesOtherInputQueued) {
    HWND main = Make(0, 0, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND dialog = Make(250, 0, 100, 100, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, main);
    HWND button = Make(10, 10, 50, 20, WS_CHILD | WS_VISIBLE, 0, dialog, kClass, IDCANCEL);
    // Handles the messages from creating the windows before any click is queued.
    sys::RunUntilIdle();
    Click(100, 100);  // the main window, while the operation runs
    // Dialog left 250 plus a border of 1; top 0 plus 21 for border and caption. A further 20 each
    // way is client point (20, 20), inside the button, which spans 10 to 60 by 10 to 30.
    Click(250 + 1 + 20, 0 + 21 + 20);
    Log().clear();
    MSG m;
    // The click on the main window was queued first, so the filter has to pass over it to reach
    // the dialog's.
    while (PeekMessage(&m, dialog, 0, 0, PM_REMOVE)) {
        DispatchMessage(&m);
    }
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, button);
    // Activation by a press happens when the press is retrieved, not when it is queued, so a
    // skipped click changes nothing yet.
    EXPECT_EQ(GetActiveWindow(), dialog) << "the main window was not activated meanwhile";
    Log().clear();
    // With no filter, the click left behind is now delivered to the main window.
    sys::RunUntilIdle();
    downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, main);
}

}  // namespace

namespace {

using namespace wintest;

TEST_F(WinTest, HostRecordsAndTypedTextReachTheActiveWindow) {
    HWND back = Make(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND front = Make(150, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    sys::InputEvent text;
    // A text event carries a character without a key press, yet it must reach the window as
    // WM_CHAR.
    text.kind = sys::InputEvent::Kind::Text;
    text.ch = 'x';
    sys::PostInput(text);
    sys::InputEvent close;
    close.kind = sys::InputEvent::Kind::HostClose;
    // Queued after the text, so front still exists when the character is delivered.
    sys::PostInput(close);
    sys::RunUntilIdle();
    auto chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].hwnd, front);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('x'));
    EXPECT_FALSE(IsWindow(front)) << "closing the host closes the active window";
    EXPECT_TRUE(IsWindow(back));
}

}  // namespace
