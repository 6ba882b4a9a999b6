// The window tree: creation and destruction, geometry of the client area, relations, text,
// activation and focus.
#include "system/window/window.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"
#include "winfixture.h"

namespace {

using namespace wintest;

// Checks the window tree through its calls: order of destruction, client geometry, size limits,
// scroll ranges, relations, activation, show states and stacking. A test builds a small tree with
// Make, acts on it, then queries the state or reads the log, which RecordingProc fills in the
// order the messages arrive. Results can mostly be checked straight after a call, since the
// messages involved are sent directly. The stacking test posts mouse input and so has to pump
// first. The log is cleared after creation where the order or number of messages matters.
TEST_F(WinTest, DestroyTellsParentThenChildrenAndFreesEveryHandle) {
    HWND parent = Make(10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RGB(0, 0, 255));
    HWND a = Make(5, 5, 50, 50, WS_CHILD | WS_VISIBLE, 0, parent, kClass, 1);
    HWND b = Make(60, 5, 50, 50, WS_CHILD | WS_VISIBLE, 0, parent, kClass, 2);
    HWND grandchild = Make(1, 1, 10, 10, WS_CHILD | WS_VISIBLE, 0, a, kClass, 3);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Rec& r : Log()) {
        if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) {
            order.emplace_back(r.hwnd, r.msg);
        }
    }
    // Children are listed topmost first: b was made after a, so it is above it.
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY}, {b, WM_DESTROY},          {b, WM_NCDESTROY},
        {a, WM_DESTROY},      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
        {a, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, a, b, grandchild}) {
        EXPECT_FALSE(IsWindow(h));
    }
    // Made after the four handles were freed, when reuse would be most likely. If one came back, a
    // stale HWND would pass IsWindow and name a different window.
    HWND again = Make(0, 0, 10, 10, WS_POPUP, 0);
    for (HWND h : {parent, a, b, grandchild}) {
        EXPECT_NE(again, h) << "a handle was handed out twice";
    }
}

TEST_F(WinTest, CreateFailsWhenTheProcedureRefuses) {
    // The lambda captures nothing, so it converts to the plain function pointer that lpfnWndProc
    // needs.
    static auto refuse = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // An answer of -1 to WM_CREATE makes CreateWindow destroy the window and return null.
        return m == WM_CREATE ? -1 : DefWindowProc(h, m, w, l);
    };
    WNDCLASS wc;
    wc.lpfnWndProc = refuse;
    wc.lpszClassName = "WinTestRefuse";
    RegisterClass(&wc);
    EXPECT_EQ(CreateWindow("WinTestRefuse", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr),
              nullptr);
    // An unregistered class name gives the same null, here without any procedure being called.
    EXPECT_EQ(
        CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a second registration of one name is refused";
}

TEST_F(WinTest, ClientAreaFollowsTheStyle) {
    struct Case {
        DWORD style;
        RECT client;  // in window coordinates
    };
    // Each window is 100 by 80. For WS_OVERLAPPEDWINDOW the client runs 4..96 and 24..76, so it
    // measures 92 by 52 and starts at screen (34, 64). Scroll bars take 17 pixels from the right
    // and the bottom: 100 - 17 = 83 and 80 - 17 = 63.
    const Case cases[] = {
        {WS_POPUP, {0, 0, 100, 80}},
        {WS_POPUP | WS_BORDER, {1, 1, 99, 79}},
        {WS_OVERLAPPED | WS_CAPTION, {1, 21, 99, 79}},
        {WS_OVERLAPPEDWINDOW, {4, 24, 96, 76}},
        {WS_POPUP | WS_CAPTION | static_cast<DWORD>(DS_MODALFRAME), {4, 24, 96, 76}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, {0, 0, 83, 63}},
    };
    for (const Case& c : cases) {
        HWND h = Make(30, 40, 100, 80, c.style | WS_VISIBLE, 0);
        RECT client, window;
        GetClientRect(h, &client);
        GetWindowRect(h, &window);
        POINT origin{0, 0};
        // GetClientRect starts at (0, 0) whatever the frame, so the width of the left and top
        // frame can be read only by mapping the client origin to the screen.
        ClientToScreen(h, &origin);
        EXPECT_EQ(window.left, 30);
        EXPECT_EQ(window.bottom, 120);
        EXPECT_EQ(origin.x - 30, c.client.left) << "style " << std::hex << c.style;
        EXPECT_EQ(origin.y - 40, c.client.top) << "style " << std::hex << c.style;
        EXPECT_EQ(client.right, c.client.right - c.client.left) << "style " << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.client.bottom - c.client.top) << "style " << std::hex << c.style;
        POINT back = origin;
        ScreenToClient(h, &back);
        EXPECT_EQ(back.x, 0);
        EXPECT_EQ(back.y, 0);
        DestroyWindow(h);
    }
}

TEST_F(WinTest, ASizableWindowIsMadeNoSmallerThanItsFrameCanBeDragged) {
    // The limits are asked for, not written as numbers, so the cases follow the metrics. Each
    // dimension is raised on its own: the first case keeps its width of 200 while its height of 0
    // becomes minH. One pixel over the minimum is left alone.
    const int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
    struct Case {
        DWORD style;
        int cx, cy;        // asked for
        int wantW, wantH;  // made
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 200, 0, 200, minH},
        {WS_OVERLAPPEDWINDOW, 10, 10, minW, minH},
        {WS_OVERLAPPEDWINDOW, minW + 1, minH + 1, minW + 1, minH + 1},
        {WS_POPUP | WS_CAPTION, 10, 0, 10, 0},  // no sizing frame: as asked
    };
    for (const Case& c : cases) {
        HWND h = Make(30, 40, c.cx, c.cy, c.style | WS_VISIBLE, 0);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, c.wantW) << std::hex << c.style << std::dec << " " << c.cx;
        EXPECT_EQ(r.bottom - r.top, c.wantH) << std::hex << c.style << std::dec << " " << c.cy;
        DestroyWindow(h);
    }
}

TEST_F(WinTest, AnEmptyScrollRangeHidesTheBarAndTellsTheNewSize) {
    HWND h = Make(0, 0, 100, 80, WS_POPUP | WS_VSCROLL | WS_VISIBLE, 0);
    Log().clear();
    // A range whose ends are equal hides the bar, and the client takes over its width. The window
    // is told by a single WM_SIZE, with the new client width in the low word of lParam.
    SetScrollRange(h, SB_VERT, 0, 0, FALSE);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 100);
    auto sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sizes[0].lParam)), 100);
    SetScrollRange(h, SB_VERT, 0, 50, TRUE);
    // The return value is the position before the call, 0. The 80 asked for lies past the end of
    // the range and is cut to 50.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 80, TRUE), 0);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 50) << "the position stays inside the range";
    int lo = -1, hi = -1;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    // The range 0..50 is no longer empty, so the bar is back and takes its width from the client
    // again.
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(WinTest, RelationsTextAndWindowData) {
    HWND top = Make(0, 0, 200, 100, WS_OVERLAPPEDWINDOW, 0);
    HWND a = Make(0, 0, 10, 10, WS_CHILD, 0, top, kClass, 7);
    HWND b = Make(0, 0, 10, 10, WS_CHILD, 0, top, kClass, 8);
    // With WS_POPUP the parent argument names an owner. GetParent answers that owner, but IsChild
    // follows only the child tree, so the two disagree about this window.
    HWND popup = Make(0, 0, 10, 10, WS_POPUP, 0, top);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(popup), top) << "a popup made for a window is owned by it";
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_EQ(GetDlgItem(top, 8), b);
    EXPECT_EQ(GetDlgCtrlID(a), 7);
    // A new child goes on top of its siblings, so b, made last, comes first and a follows it.
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    // A negative number shows that the sign survives storing and reading back.
    SetWindowLongPtr(a, GWL_USERDATA, -12345);
    EXPECT_EQ(GetWindowLongPtr(a, GWL_USERDATA), -12345);
    SetWindowText(top, "Caption text");
    char buf[8];
    // Eight bytes hold seven characters and the terminating null, so the text is cut after
    // "Caption". The returned count leaves the null out, while GetWindowTextLength still reports
    // the full 12.
    EXPECT_EQ(GetWindowText(top, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Caption");
    EXPECT_EQ(GetWindowTextLength(top), 12);
    char cls[32];
    GetClassName(a, cls, sizeof cls);
    EXPECT_STREQ(cls, kClass);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(WinTest, ShowingActivatesAndDestroyingActivatesTheNext) {
    HWND first = Make(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND child = Make(0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 0, first);
    HWND second = Make(50, 50, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    // Make shows the window through ShowWindow, which activates a top-level window, so the one
    // shown last is active and holds the focus.
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), first) << "focusing a child activates its top-level window";
    EXPECT_EQ(GetFocus(), child);
    Log().clear();
    // The focus is on child, deep in the tree being destroyed. It has to lose the focus while it
    // still exists, so WM_KILLFOCUS comes before its WM_DESTROY, and activation passes to second.
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    std::vector<UINT> toChild;
    for (const Rec& r : Log()) {
        if (r.hwnd == child && (r.msg == WM_KILLFOCUS || r.msg == WM_DESTROY)) {
            toChild.push_back(r.msg);
        }
    }
    EXPECT_EQ(toChild, (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY}));
    EXPECT_FALSE(ShowWindow(second, SW_HIDE) == FALSE) << "ShowWindow answers the old state";
    // First is already destroyed and second is now hidden, so there is no window left to activate
    // or to give the focus to.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WinTest, MinimiseAndMaximiseTellTheSizeKind) {
    HWND parent = Make(0, 0, 300, 250, WS_POPUP | WS_VISIBLE, 0);
    HWND child = Make(10, 10, 100, 80, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, parent);
    Log().clear();
    // The child has a caption and a sizing frame, yet its client becomes the full 300 by 250 with
    // its origin at screen (0, 0). The frame therefore lies outside the parent's area.
    ShowWindow(child, SW_SHOWMAXIMIZED);
    RECT r;
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 300) << "a maximised child's client area fills its parent's";
    EXPECT_EQ(r.bottom, 250);
    POINT o{0, 0};
    ClientToScreen(child, &o);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_TRUE(IsZoomed(child));
    ShowWindow(child, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(child));
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 0);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.bottom, 250) << "an icon sits at the bottom of its parent";
    // Restoring goes back to the rectangle from before the maximise, 10..110 across, although the
    // window was minimised in between.
    ShowWindow(child, SW_RESTORE);
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 110);
    std::vector<WPARAM> kinds;
    for (const Rec& s : Of(WM_SIZE)) {
        kinds.push_back(s.wParam);
    }
    // One WM_SIZE for each of the three steps, in order; an extra or repeated one would fail here
    // too.
    EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZEFULLSCREEN, SIZEICONIC, SIZENORMAL}));
}

}  // namespace

namespace {

using namespace wintest;

TEST_F(WinTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = Make(0, 0, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RGB(255, 0, 0));
    HWND owned = Make(50, 50, 60, 60, WS_POPUP | WS_VISIBLE, RGB(0, 0, 255), owner);
    // Made last, so it starts on top. It covers 20..320 by 20..270, which leaves a strip 20 pixels
    // wide at the owner's left edge, and the click at x = 10 falls in it.
    HWND other = Make(20, 20, 300, 250, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RGB(0, 255, 0));
    ASSERT_EQ(GetTopWindow(nullptr), other);
    Click(10, 190);  // the owner's frame, left of the other window
    // Click merely queues the input, so the activation happens during this call.
    sys::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), owner);
    // Raising the owner has to take its owned window along, giving the order owned, owner, other.
    EXPECT_EQ(GetTopWindow(nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
    // The point (80, 80) lies inside all three windows, so the blue confirms on screen the order
    // read from the window list.
    EXPECT_EQ(Pixel(80, 80), 0x0000FFu);
}

}  // namespace
