// MDI: the client and its children, activation order, arranging, maximising and minimising,
// the window list, the MDI keys, and the frame's defaults.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "support/headless.h"
#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/gdi/rect.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/nonclient.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace {

// Builds a frame with a menu, an MDI client inside it and children on demand, then drives them
// with messages, menu commands, scripts and posted input. FrameProc reaches the client through
// g_client, and ChildProc logs activation messages in g_events, which tests clear just before the
// step they examine. The children's control ids start at this number and double as the window-list
// commands sent to the frame: 4000 chooses the first child, 4001 the second. Posted input takes
// effect only when the queue is run, hence the RunUntilIdle calls before results are read.
constexpr UINT kFirstChild = 4000;

// One logged activation message. Both parameters are kept, since wParam tells loser from winner
// and the lParam of WM_MDIACTIVATE names both windows.
struct Event {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Event> g_events;
// Null until SetUp has created the client, so the messages the frame receives during its own
// creation reach DefFrameProc without one.
HWND g_client = nullptr;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(hwnd, g_client, msg, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before the default handling, so the order is that of receipt even if the handling
    // sends further messages.
    if (msg == WM_MDIACTIVATE || msg == WM_NCACTIVATE) {
        g_events.push_back({hwnd, msg, wParam, lParam});
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class MdiTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_events.clear();
        // Classes and menu resource are registered once for the process, while the windows and the
        // loaded menu are made for each test.
        static bool registered = false;
        if (!registered) {
            sys::RegisterMenuResource("MDIMENU",
                                      {{"&File", {{"E&xit", 1}}}, {"&Window", {{"&Tile", 2}}}});
            WNDCLASS wc;
            wc.lpfnWndProc = &FrameProc;
            wc.lpszClassName = "TestFrame";
            ASSERT_TRUE(RegisterClass(&wc));
            wc.lpfnWndProc = &ChildProc;
            // A class background may be a system colour index plus one, a Windows convention that
            // keeps index 0 distinct from no brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
            wc.lpszClassName = "TestChild";
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
        // Loaded afresh, because the client adds its window list to this menu's second popup.
        menu_ = LoadMenu(nullptr, "MDIMENU");
        // The size given here is not the size the frame ends up with: it is expected to fill the
        // screen.
        frame_ = CreateWindow("TestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, nullptr, menu_, nullptr, nullptr);
        // The popup at position 1 receives the window list, and the first child gets the id
        // kFirstChild.
        CLIENTCREATESTRUCT ccs{GetSubMenu(menu_, 1), kFirstChild};
        // Created with no size, as the frame fits the client to its own client area. g_client is
        // assigned only when CreateWindow returns.
        g_client = CreateWindow(sys::kMdiClientClass, "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                0, 0, 0, 0, frame_, nullptr, nullptr, &ccs);
        SetActiveWindow(frame_);
        sys::RunUntilIdle();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        // Cleared last, so that a message reaching FrameProc during the base teardown still finds
        // the client.
        g_client = nullptr;
    }

    // Creates the child as a program does, by asking the client with WM_MDICREATE, which returns
    // the new window. The new child becomes the active one. The queue is run before returning, so
    // that pending work is done when the caller looks.
    HWND Child(const char* title, DWORD style = 0) {
        MDICREATESTRUCT m;
        m.szClass = "TestChild";
        m.szTitle = title;
        m.style = style;
        auto h = reinterpret_cast<HWND>(
            SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&m)));
        sys::RunUntilIdle();
        return h;
    }
    static HWND Active() {
        return reinterpret_cast<HWND>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0));
    }
    // Gives the child's whole window, frame included, in the client's coordinates. GetWindowRect
    // works in screen coordinates, so the client's origin is subtracted: a child at 44 in a client
    // starting at 40 is at 4.
    static RECT RectIn(HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        POINT o{0, 0};
        ClientToScreen(g_client, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    static std::string Title(HWND w) {
        char buf[128];
        GetWindowText(w, buf, sizeof buf);
        return buf;
    }
    // The window list as the user reads it: label and whether it is checked.
    std::vector<std::string> WindowList() {
        // Position 1 is the Window popup. Its items are read by position, since a separator has no
        // useful id, and read again on each call because the client changes them.
        HMENU wm = GetSubMenu(menu_, 1);
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(wm); ++i) {
            char buf[128] = {};
            GetMenuString(wm, UINT(i), buf, sizeof buf, MF_BYPOSITION);
            UINT state = GetMenuState(wm, UINT(i), MF_BYPOSITION);
            // A separator becomes a dash, and a checked item gets a star after its label.
            std::string s = (state & MF_SEPARATOR) ? "-" : buf;
            out.push_back(s + ((state & MF_CHECKED) ? " *" : ""));
        }
        return out;
    }

    HMENU menu_ = nullptr;
    HWND frame_ = nullptr;
};

TEST_F(MdiTest, ClientFillsTheFrameWhichFillsTheScreen) {
    RECT fr, cr, inner;
    GetWindowRect(frame_, &fr);
    EXPECT_EQ(fr.right - fr.left, kScreenWidth);
    EXPECT_EQ(fr.bottom - fr.top, kScreenHeight);
    GetClientRect(frame_, &inner);
    GetClientRect(g_client, &cr);
    EXPECT_EQ(cr.right, inner.right);
    EXPECT_EQ(cr.bottom, inner.bottom);
    EXPECT_EQ(GetMenu(frame_), menu_);
}

TEST_F(MdiTest, ActivationGoesToTheLoserFirstThenTheWinner) {
    HWND a = Child("A");
    // Drops what A logged when it became active itself, leaving only the change from A to B.
    g_events.clear();
    HWND b = Child("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Active(), b);
    std::vector<std::tuple<HWND, UINT, WPARAM>> order;
    for (const Event& e : g_events) {
        order.emplace_back(e.hwnd, e.msg, e.wParam);
        if (e.msg == WM_MDIACTIVATE) {
            // Both children get the same lParam, the pair of winner and loser; they tell their
            // roles apart by wParam, 0 for the loser and 1 for the winner.
            EXPECT_EQ(e.lParam, MAKEMDIACTIVATELPARAM(b, a));
        }
    }
    using T = std::tuple<HWND, UINT, WPARAM>;
    EXPECT_EQ(order, (std::vector<T>{T{a, WM_NCACTIVATE, FALSE}, T{a, WM_MDIACTIVATE, 0},
                                     T{b, WM_NCACTIVATE, TRUE}, T{b, WM_MDIACTIVATE, 1}}));

    // Next and previous cycle in the order the children were made.
    HWND c = Child("C");
    // A null wParam means starting from the active child, and lParam 0 means the next one. C is
    // the last, so next wraps round to A; the nonzero lParam below goes back from A to C.
    SendMessage(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), a);
    SendMessage(g_client, WM_MDINEXT, 0, 1);
    EXPECT_EQ(Active(), c);
    SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_EQ(Active(), b);
}

TEST_F(MdiTest, ClickingAChildActivatesIt) {
    HWND a = Child("A");
    Child("B");
    // Tiled first, so that B does not cover the spot of A that is clicked.
    SendMessage(g_client, WM_MDITILE, 0, 0);
    sys::RunUntilIdle();
    RECT r;
    GetWindowRect(a, &r);
    // Near the lower left corner, well away from the caption and its boxes, whose own actions
    // would confuse the result.
    EXPECT_EQ(RunOk("click " + std::to_string(r.left + 30) + " " + std::to_string(r.bottom - 10)),
              Lines({}));
    EXPECT_EQ(Active(), a);
}

TEST_F(MdiTest, DestroyingTheActiveChildDeactivatesItAndActivatesAnother) {
    // A child can go by way of the client or by a plain DestroyWindow, and activation must pass on
    // the same way for both.
    for (bool direct : {false, true}) {
        HWND a = Child("A");
        HWND b = Child("B");
        g_events.clear();
        if (direct) {
            DestroyWindow(b);  // as a program's own close does
        } else {
            SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
        }
        EXPECT_FALSE(IsWindow(b));
        EXPECT_EQ(Active(), a) << (direct ? "DestroyWindow" : "WM_MDIDESTROY");
        ASSERT_GE(g_events.size(), 2u);
        bool bHeardIt = false;
        for (const Event& e : g_events) {
            // Searched for rather than expected at a fixed place, because A logs messages as well
            // when it takes over.
            bHeardIt = bHeardIt || (e.hwnd == b && e.msg == WM_MDIACTIVATE && e.wParam == 0);
        }
        EXPECT_TRUE(bHeardIt) << "the dying child hears that it lost activation";
        g_events.clear();
        SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
        EXPECT_EQ(Active(), nullptr);
        // With no child left to take over, A alone is told, in two messages: caption off, then
        // deactivated. The second has wParam 0.
        ASSERT_EQ(g_events.size(), 2u);
        EXPECT_EQ(g_events[1].wParam, 0u);
        EXPECT_TRUE(sys::MdiChildren(g_client).empty());
    }
}

TEST_F(MdiTest, WindowListFollowsChildrenAndChoosesThem) {
    HWND a = Child("Alpha");
    HWND b = Child("Beta");
    // Tile is the menu's own item. The separator and the numbered entries come with the first
    // child and go with the last, as the end of this test shows.
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Tile", "-", "&1 Alpha", "&2 Beta *"}));
    EXPECT_EQ(GetDlgCtrlID(a), int(kFirstChild));

    // Choosing from the list reaches the frame as a command with the child's id, and FrameProc
    // leaves it to DefFrameProc.
    SendMessage(frame_, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Tile", "-", "&1 Alpha *", "&2 Beta"}));

    // Renamed while A is still there. Once A is gone, B must show the new title, the number 1 and
    // the id 4000 instead of 4001.
    SetWindowText(b, "Gamma");
    SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Tile", "-", "&1 Gamma *"}));
    EXPECT_EQ(GetDlgCtrlID(b), int(kFirstChild)) << "renumbered";
    SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_EQ(WindowList(), (std::vector<std::string>{"&Tile"}));
}

TEST_F(MdiTest, TileFillsTheClientWithoutOverlap) {
    for (int n : {1, 2, 3, 4}) {
        std::vector<HWND> kids;
        for (int i = 0; i < n; ++i) {
            kids.push_back(Child("T"));
        }
        SendMessage(g_client, WM_MDITILE, 0, 0);
        RECT cr;
        GetClientRect(g_client, &cr);
        // Three checks together mean that the client is filled: each child lies inside it, no two
        // overlap, and their areas add up to nearly the whole.
        long area = 0;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            RECT r = RectIn(kids[i]);
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, cr.right);
            EXPECT_LE(r.bottom, cr.bottom);
            area += long(r.right - r.left) * (r.bottom - r.top);
            // Compares only with the children before this one, so each pair is tested once.
            for (std::size_t j = 0; j < i; ++j) {
                RECT o = RectIn(kids[j]), x;
                EXPECT_FALSE(IntersectRect(&x, &r, &o)) << n << " windows, " << i << " and " << j;
            }
        }
        // Whole-pixel division may leave a thin strip at the right and bottom.
        EXPECT_GT(area, long(cr.right - 2 * n) * (cr.bottom - 2 * n)) << n << " windows";
        // The next count needs an empty client, or the old children would be tiled along with the
        // new.
        for (HWND k : kids) {
            SendMessage(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(k), 0);
        }
    }
}

TEST_F(MdiTest, CascadeStepsDownWithTheActiveOnTop) {
    HWND a = Child("A");
    HWND b = Child("B");
    HWND c = Child("C");
    // Activates the first child made, so that the order of the cascade cannot be mistaken for the
    // order of creation.
    SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    SendMessage(g_client, WM_MDICASCADE, 0, 0);
    RECT ra = RectIn(a), rb = RectIn(b), rc = RectIn(c);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // The offset grows by one caption and one frame height per child: B at 0, C at one step, and
    // A, the active one, at two.
    EXPECT_EQ(rb.left, 0);
    EXPECT_EQ(rc.left, step);
    EXPECT_EQ(ra.left, 2 * step) << "the active child last, on top";
    EXPECT_EQ(ra.top, 2 * step);
    // GW_CHILD returns the topmost child in the stacking order.
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), a);
    EXPECT_EQ(ra.right - ra.left, rb.right - rb.left);
}

TEST_F(MdiTest, MaximiseCarriesOverAndNamesTheFrame) {
    HWND a = Child("A");
    HWND b = Child("B");
    SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_EQ(Title(frame_), "Frame - [B]");
    RECT cr;
    GetClientRect(g_client, &cr);
    // Its caption and frame lie outside: its client area is the MDI client's.
    POINT co{0, 0}, bo{0, 0};
    // Both origins are turned into screen coordinates, where the client areas of two different
    // windows can be compared.
    ClientToScreen(g_client, &co);
    ClientToScreen(b, &bo);
    RECT bc;
    GetClientRect(b, &bc);
    EXPECT_EQ(bo.x, co.x);
    EXPECT_EQ(bo.y, co.y);
    EXPECT_EQ(bc.right, cr.right);
    EXPECT_EQ(bc.bottom, cr.bottom);

    // Activation moves the maximised shape to the child that takes over.
    SendMessage(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(Title(frame_), "Frame - [A]");

    // The restore box on the bar and the system command both restore.
    SendMessage(a, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(a));
    // The frame's own title must survive: the child's name is added while maximised and taken away
    // again, without piling up over several rounds.
    EXPECT_EQ(Title(frame_), "Frame");
    SendMessage(a, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(a));
    // The third way to restore asks the client instead of the child.
    SendMessage(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(Title(frame_), "Frame");
}

TEST_F(MdiTest, MaximisedChildsBoxesOnTheFrameBar) {
    HWND a = Child("A");
    HWND b = Child("B");
    SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    sys::RunUntilIdle();
    // Fails if the box is not on the bar, then gives its middle in the form a click command takes.
    auto centre = [&](int box) {
        RECT r = sys::MenuBarItemRect(frame_, box);
        EXPECT_FALSE(IsRectEmpty(&r));
        return std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2);
    };
    // The restore box restores the child and the frame's title.
    RunOk("click " + centre(sys::kBarChildRestore) + "\nwait");
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(Title(frame_), "Frame");
    // An empty rectangle is the answer for a box that is not there.
    RECT gone = sys::MenuBarItemRect(frame_, sys::kBarChildRestore);
    EXPECT_TRUE(IsRectEmpty(&gone)) << "no boxes on the bar without a maximised child";

    // The system-menu box opens the child's system menu; Close closes the child.
    SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    sys::RunUntilIdle();
    // The boxes are back because B was maximised again. The first click opens the system menu, and
    // C is the letter that chooses Close in it.
    RunOk("click " + centre(sys::kBarChildSysMenu) + "\nkey C\nwait");
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(IsZoomed(a)) << "the next child takes the maximised shape over";
}

TEST_F(MdiTest, FrameFollowsTheScreen) {
    HWND b = Child("B");
    SendMessage(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    sys::InputEvent e;
    // Stands for the host changing the size of the screen. It goes through the input queue, so
    // nothing happens until the queue is run.
    e.kind = sys::InputEvent::Kind::HostResize;
    e.w = 500;
    e.h = 400;
    sys::PostInput(e);
    sys::RunUntilIdle();
    RECT fr, fc, cr, bc;
    GetWindowRect(frame_, &fr);
    EXPECT_EQ(fr.right - fr.left, 500);
    EXPECT_EQ(fr.bottom - fr.top, 400);
    GetClientRect(frame_, &fc);
    // The new size has to travel all the way: from screen to frame, from frame to client, and from
    // client to the maximised child.
    GetClientRect(g_client, &cr);
    GetClientRect(b, &bc);
    EXPECT_EQ(cr.right, fc.right);
    EXPECT_EQ(cr.bottom, fc.bottom);
    EXPECT_EQ(bc.right, cr.right) << "the maximised child follows too";
    EXPECT_EQ(bc.bottom, cr.bottom);
}

TEST_F(MdiTest, MinimisedChildrenAreArrangedAlongTheBottom) {
    HWND a = Child("A");
    HWND b = Child("B");
    SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(a));
    EXPECT_TRUE(IsIconic(b));
    SendMessage(g_client, WM_MDIICONARRANGE, 0, 0);
    RECT cr;
    GetClientRect(g_client, &cr);
    RECT ra = RectIn(a), rb = RectIn(b);
    // Icons take slots from the left along the bottom edge, in the order the children were made: A
    // at 0, B one slot width further, both one slot height above the bottom.
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(rb.left, sys::kMdiIconSlotWidth);
    EXPECT_EQ(ra.top, cr.bottom - sys::kMdiIconSlotHeight);
    EXPECT_EQ(rb.top, ra.top);

    // Choosing a minimised child from the window list restores it.
    SendMessage(frame_, WM_COMMAND, kFirstChild, 0);
    // The id kFirstChild belongs to A, so the command must both restore and activate it.
    EXPECT_FALSE(IsIconic(a));
    EXPECT_EQ(Active(), a);
}

TEST_F(MdiTest, ControlF4ClosesAndControlF6MovesOn) {
    HWND a = Child("A");
    HWND b = Child("B");
    // Hands a key message straight to TranslateMDISysAccel and returns whether it was used. The
    // message says nothing about Ctrl, which has to come from the keyboard state.
    auto press = [](int vk) {
        MSG msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = WPARAM(vk);
        return TranslateMDISysAccel(g_client, &msg);
    };
    EXPECT_FALSE(press(VK_F6)) << "without Ctrl";
    sys::InputEvent e;
    // Ctrl goes down as real input, so that the keyboard state knows of it when the next keys are
    // tried.
    e.kind = sys::InputEvent::Kind::KeyDown;
    e.vk = VK_CONTROL;
    sys::PostInput(e);
    sys::RunUntilIdle();
    EXPECT_TRUE(press(VK_F6));
    // B was made last and is active, so moving on wraps round to A. Ctrl+F4 then closes A and
    // leaves B.
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(press(VK_F4));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(Active(), b);
    // With Ctrl still held, a key that means nothing to MDI must be left for the program.
    EXPECT_FALSE(press('A'));
    // The event still holds VK_CONTROL; releasing it keeps the test from ending with Ctrl down.
    e.kind = sys::InputEvent::Kind::KeyUp;
    sys::PostInput(e);
    sys::RunUntilIdle();
}

// Every way of bringing a child forward leaves it the front child, active, with the active
// caption: restoring the active child from its icon (double click), from the system menu or
// from the window list after the others were cascaded over it, Ctrl+F6, closing the active
// child, maximising and restoring.
TEST_F(MdiTest, TheChildActivatedIsInFrontWithTheActiveCaption) {
    struct Case {
        const char* what;
        std::function<void(HWND a, HWND b, HWND c)> act;
        int expected;  // 0 = A, 1 = B, 2 = C
    };
    // The active child is minimised, the others cascaded over its icon.
    auto minimiseAndCascade = [](HWND active) {
        // Minimised first and cascaded second, so that the other children are laid out while this
        // one is an icon and it does not start out in front.
        SendMessage(active, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        SendMessage(g_client, WM_MDICASCADE, 0, 0);
        sys::RunUntilIdle();
    };
    const Case cases[] = {
        {"icon double click",
         [&](HWND, HWND, HWND c) {
             minimiseAndCascade(c);
             RECT r;
             GetWindowRect(c, &r);
             sys::InputEvent e;
             // A point just inside the icon's upper left corner.
             e.x = r.left + 4;
             e.y = r.top + 4;
             // Two presses with their releases at the same point make the double click. They are
             // only queued here; the loop over the cases runs them.
             for (int i = 0; i < 2; ++i) {
                 for (auto k :
                      {sys::InputEvent::Kind::ButtonDown, sys::InputEvent::Kind::ButtonUp}) {
                     e.kind = k;
                     sys::PostInput(e);
                 }
             }
         },
         2},
        {"system menu Restore",
         [&](HWND, HWND, HWND c) {
             minimiseAndCascade(c);
             SendMessage(c, WM_SYSCOMMAND, SC_RESTORE, 0);
         },
         2},
        {"window list",
         [&](HWND, HWND, HWND c) {
             minimiseAndCascade(c);
             // C is the third child, so its command is 4002.
             SendMessage(frame_, WM_COMMAND, kFirstChild + 2, 0);
         },
         2},
        {"window list, not minimised",
         [&](HWND, HWND, HWND) { SendMessage(frame_, WM_COMMAND, kFirstChild + 1, 0); }, 1},
        {"Ctrl+F6", [&](HWND, HWND, HWND) { SendMessage(g_client, WM_MDINEXT, 0, 0); }, 0},
        {"closing the active child",
         [&](HWND, HWND, HWND c) { SendMessage(c, WM_SYSCOMMAND, SC_CLOSE, 0); }, 1},
        {"maximise and restore",
         [&](HWND, HWND b, HWND) {
             // B is not the active child here: maximising must bring it forward, and restoring
             // must leave it there.
             SendMessage(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
             SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
         },
         1},
    };
    const std::uint32_t activeCaption = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A braced list is evaluated from left to right, so C is made last and is the active child
        // at the start of each case.
        HWND made[3] = {Child("A"), Child("B"), Child("C")};
        k.act(made[0], made[1], made[2]);
        sys::RunUntilIdle();
        HWND want = made[k.expected];
        EXPECT_EQ(Active(), want);
        EXPECT_EQ(GetWindow(g_client, GW_CHILD), want) << "the active child is not in front";
        EXPECT_FALSE(IsIconic(want));
        RECT r;
        GetWindowRect(want, &r);
        // Past the frame and the system-menu box at the left end, so that the pixel shows the
        // caption's background and not a border or the box.
        int x = r.left + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSIZE) + 2;
        int y = r.top + GetSystemMetrics(SM_CYFRAME) + 2;
        EXPECT_EQ(Pixel(x, y), activeCaption) << "the front child's caption is not active";
        // Each case needs just its own three children, with ids again counted from kFirstChild.
        for (HWND h : made) {
            if (IsWindow(h)) {
                SendMessage(g_client, WM_MDIDESTROY, WPARAM(h), 0);
            }
        }
        sys::RunUntilIdle();
    }
}

}  // namespace
