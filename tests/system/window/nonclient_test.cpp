// The non-client area with the mouse: moving by the caption, sizing by the frame, the caption
// boxes, window scroll bars; the caption colours; following the host window's size.
#include "system/window/nonclient.h"
#include "system/backends/backend.h"
#include "system/core/keys.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menu.h"
#include "system/window/focus.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/wndclass.h"
#include "winfixture.h"

namespace {

using namespace wintest;

// Presses at one point, moves in steps to another and releases there.
void Drag(POINT from, POINT to) {
    WinTest::MoveTo(from.x, from.y);
    WinTest::Down(from.x, from.y);
    for (int i = 1; i <= 4; ++i) {
        WinTest::MoveTo(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    }
    WinTest::Up(to.x, to.y);
}

class NonClientTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        w = Make(20, 20, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RGB(255, 255, 255));
        sys::RunUntilIdle();
        Log().clear();
    }
    RECT Rect() {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
    HWND w = nullptr;
};

TEST_F(NonClientTest, DraggingTheCaptionMovesTheWindow) {
    Drag({100, 30}, {140, 60});
    sys::RunUntilIdle();
    RECT r = Rect();
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(Of(WM_MOVE).empty());
}

TEST_F(NonClientTest, DraggingTheFrameSizesTheWindowWithinTheSmallestSize) {
    Drag({218, 168}, {258, 188});
    sys::RunUntilIdle();
    RECT r = Rect();
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 170);
    auto sizes = Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sizes.back().lParam)), 240 - 8);
    Log().clear();
    Drag({21, 100}, {400, 100});
    sys::RunUntilIdle();
    r = Rect();
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(r.right, 260) << "the right edge stays where it was";
}

TEST_F(NonClientTest, CaptionBoxesMinimiseMaximiseAndDoubleClickRestores) {
    Click(190, 30);  // the minimise box
    sys::RunUntilIdle();
    ASSERT_TRUE(IsIconic(w));
    RECT icon = Rect();
    Click(icon.left + 10, icon.top + 10);
    Click(icon.left + 10, icon.top + 10);
    sys::RunUntilIdle();
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(Rect().left, 20);
    Click(210, 30);  // the maximise box
    sys::RunUntilIdle();
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(Rect().right, 400);
    std::vector<WPARAM> commands;
    for (const Rec& r : Of(WM_SYSCOMMAND)) {
        commands.push_back(r.wParam & 0xFFF0);
    }
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE, SC_MAXIMIZE}));
}

TEST_F(NonClientTest, DoubleClickOnTheSystemMenuBoxCloses) {
    // With the menu module's system menu, which takes the second press while it is open, and
    // without it.
    sys::MenuBarHooks saved = sys::GetMenuBarHooks();
    for (bool withMenu : {true, false}) {
        if (!withMenu) {
            sys::SetMenuBarHooks(sys::MenuBarHooks{});
            w = Make(20, 20, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
        }
        Log().clear();
        Click(30, 30);
        Click(30, 30);
        sys::RunUntilIdle();
        EXPECT_EQ(Of(WM_CLOSE).size(), 1u) << (withMenu ? "with" : "without") << " a menu";
        EXPECT_FALSE(IsWindow(w));
    }
    sys::SetMenuBarHooks(saved);
}

TEST_F(NonClientTest, MoveAndSizeFromTheSystemMenuFollowTheArrowKeys) {
    struct Case {
        WPARAM command;
        int key;
        RECT expected;
    };
    const Case cases[] = {{SC_MOVE, VK_RIGHT, {36, 20, 236, 170}},
                          {SC_SIZE, VK_DOWN, {36, 20, 236, 186}},
                          {SC_MOVE, VK_ESCAPE, {36, 20, 236, 186}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            Key(c.key, true);
            Key(c.key, false);
        }
        Key(VK_RETURN, true);
        Key(VK_RETURN, false);
        SendMessage(w, WM_SYSCOMMAND, c.command, 0);
        RECT r = Rect();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(GetCapture(), nullptr);
        sys::RunUntilIdle();
    }
}

TEST_F(NonClientTest, CaptionShowsWhetherTheWindowIsActive) {
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(60, 30), sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION)));
    HWND other = Make(250, 20, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(60, 30), sys::ToScreenColor(GetSysColor(COLOR_INACTIVECAPTION)));
    EXPECT_EQ(GetActiveWindow(), other);
}

// A top-level window's activation repaint waits until its pixels may be seen or touched;
// whatever touches them first finds them as painting at once would have left them. Here the
// window is deactivated by a window elsewhere, so its caption is owed the inactive colours.
class OwedActivationTest : public NonClientTest {
  protected:
    void SetUp() override {
        NonClientTest::SetUp();
        other = Make(250, 150, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
        ASSERT_EQ(GetActiveWindow(), other);
    }
    static std::uint32_t Raw(int x, int y) { return sys::TheScreen().get(x, y); }
    static std::uint32_t Inactive() {
        return sys::ToScreenColor(GetSysColor(COLOR_INACTIVECAPTION));
    }
    HWND other = nullptr;
};

TEST_F(OwedActivationTest, ActivatedAgainBeforeAnyoneLooksRepaintsNothing) {
    SetActiveWindow(w);
    SetActiveWindow(other);
    SetActiveWindow(w);
    EXPECT_EQ(Raw(60, 30), sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_FALSE(sys::RepaintsOwed());
    SetActiveWindow(other);
    EXPECT_TRUE(sys::RepaintsOwed());
    sys::PresentScreen();  // headless: a frame no one sees is not made
    EXPECT_TRUE(sys::RepaintsOwed());
    EXPECT_EQ(Pixel(60, 30), Inactive());  // a read settles
    EXPECT_FALSE(sys::RepaintsOwed());
}

// A drawing on the frame comes after the repaint it owed, not under it.
TEST_F(OwedActivationTest, DrawingOnTheFrameKeepsWhatItDrew) {
    HDC dc = GetWindowDC(w);
    RECT mark{30, 8, 34, 12};  // on the caption, in window coordinates
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &mark, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    EXPECT_EQ(Pixel(20 + 31, 20 + 9), 0xFF0000u);
    EXPECT_EQ(Pixel(60, 30), Inactive());
}

// A context held across changes of activation settles each one before it draws again, also
// when nothing moved in between.
TEST_F(OwedActivationTest, AHeldContextSettlesEveryNewChangeBeforeItDraws) {
    Pixel(0, 0);  // everything settled: w shows itself inactive
    HDC dc = GetWindowDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT mark{30, 8, 34, 12};  // on the caption, in window coordinates
    for (BOOL active : {TRUE, FALSE, TRUE}) {
        SendMessage(w, WM_NCACTIVATE, active, 0);
        ASSERT_TRUE(sys::RepaintsOwed());
        FillRect(dc, &mark, red);
        EXPECT_EQ(Raw(20 + 31, 20 + 9), 0xFF0000u);
        EXPECT_EQ(Raw(60, 30), sys::ToScreenColor(GetSysColor(active ? COLOR_ACTIVECAPTION
                                                                     : COLOR_INACTIVECAPTION)));
    }
    SendMessage(w, WM_NCACTIVATE, FALSE, 0);
    DeleteObject(red);
    ReleaseDC(w, dc);
}

// A child's frame waits as a top-level window's does; its parent, drawing over it, settles it
// first.
TEST_F(OwedActivationTest, AChildsFrameWaitsUntilItsParentDrawsOverIt) {
    HWND child = Make(10, 10, 120, 80, WS_CHILD | WS_CAPTION | WS_VISIBLE, RGB(0, 0, 255), w);
    sys::RunUntilIdle();
    Pixel(0, 0);
    POINT o{10, 10};
    ClientToScreen(w, &o);  // the child's top-left corner on the screen
    const std::uint32_t active = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
    for (BOOL state : {TRUE, FALSE}) {
        SendMessage(child, WM_NCACTIVATE, state, 0);
        ASSERT_TRUE(sys::RepaintsOwed());
        EXPECT_EQ(Raw(o.x + 60, o.y + 8) == active, state == FALSE) << "repainted before a look";
        HDC dc = GetDC(w);  // the parent's client area, over its child
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const RECT mark{10 + 20, 10 + 6, 10 + 24, 10 + 10};
        FillRect(dc, &mark, red);
        DeleteObject(red);
        ReleaseDC(w, dc);
        EXPECT_EQ(Raw(o.x + 21, o.y + 7), 0xFF0000u);
        EXPECT_EQ(Raw(o.x + 60, o.y + 8) == active, state == TRUE);
    }
    DestroyWindow(child);
}

// Saved bits taken over the caption, and a block read from it, see the caption as it is now.
TEST_F(OwedActivationTest, SavedBitsAndBlockReadsSeeTheSettledCaption) {
    HWND cover = Make(50, 24, 40, 40, WS_POPUP, RGB(0, 0, 255), nullptr, kSaveClass);
    ShowWindow(cover, SW_SHOWNA);
    sys::RunUntilIdle();
    EXPECT_EQ(Pixel(95, 30), Inactive());  // settled everywhere by this read
    ShowWindow(cover, SW_HIDE);
    EXPECT_EQ(Pixel(60, 30), Inactive());  // put back from the bits saved under the cover
    DestroyWindow(cover);
    // The other window's context reads the caption unclipped, from outside its own area.
    SetActiveWindow(w);
    ASSERT_TRUE(sys::RepaintsOwed());
    HDC screen = GetDC(other);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    POINT origin{0, 0};
    ClientToScreen(other, &origin);
    BitBlt(memory, 0, 0, 1, 1, screen, 60 - origin.x, 30 - origin.y, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_ACTIVECAPTION));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(other, screen);
}

// The frame is its bands in the border colour of the state, with the outline at their outer
// and inner edges; a window over part of it keeps its own pixels.
TEST_F(NonClientTest, TheFrameIsItsBandsWithBothOutlines) {
    const RECT r = Rect();
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    const int f = origin.x - r.left;
    const int width = r.right - r.left, height = r.bottom - r.top;
    ASSERT_GT(f, 1);
    const RECT cover{r.left - 5, r.top + 40, r.left + 15, r.top + 70};
    HWND over = Make(cover.left, cover.top, cover.right - cover.left, cover.bottom - cover.top,
                     WS_POPUP | WS_VISIBLE, RGB(0, 255, 0));
    sys::RunUntilIdle();
    const std::uint32_t frame = sys::ToScreenColor(GetSysColor(COLOR_WINDOWFRAME));
    for (BOOL active : {TRUE, FALSE, TRUE}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        DefWindowProc(w, WM_NCACTIVATE, !active, 0);
        DefWindowProc(w, WM_NCACTIVATE, active, 0);
        const std::uint32_t band =
            sys::ToScreenColor(GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (x >= f && x < width - f && y >= f && y < height - f) {
                    continue;
                }
                const bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                const bool innerSide =
                    (x == f - 1 || x == width - f) && y >= f - 1 && y <= height - f;
                const bool innerRow =
                    (y == f - 1 || y == height - f) && x >= f - 1 && x <= width - f;
                std::uint32_t expected = outer || innerSide || innerRow ? frame : band;
                const POINT p{r.left + x, r.top + y};
                if (PtInRect(&cover, p)) {
                    expected = sys::ToScreenColor(RGB(0, 255, 0));
                }
                wrong += Pixel(p.x, p.y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    DestroyWindow(over);
}

TEST_F(NonClientTest, ALongCaptionShowsItsBeginningAndKeepsClearOfTheBoxes) {
    SetWindowText(w, "Bmp: /a/rather/long/directory/name/picture.bmp  (256x256)");
    sys::RunUntilIdle();
    sys::win::Window* win = sys::win::Find(w);
    ASSERT_NE(win, nullptr);
    const RECT c = sys::win::CaptionRect(win);
    const int left = sys::win::SysMenuBox(win).right + 20;  // window coordinates
    const int right = sys::win::MinBox(win).left + 20;
    const std::uint32_t band = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
    auto clear = [&](int x) {
        for (int y = c.top + 20; y < c.bottom + 20 - 1; ++y) {
            if (Pixel(x, y) != band) {
                return false;
            }
        }
        return true;
    };
    for (int i = 0; i < sys::win::kCaptionTextMargin; ++i) {
        EXPECT_TRUE(clear(left + i)) << "ink beside the system menu box, column " << i;
        EXPECT_TRUE(clear(right - 1 - i)) << "ink beside the minimise box, column " << i;
    }
    // "B" begins the text just after the margin.
    EXPECT_FALSE(clear(left + sys::win::kCaptionTextMargin + 1));
}

TEST_F(NonClientTest, AnIconTitleTooLongForItsSlotShowsItsBeginning) {
    // Two titles that begin alike but differ in length look alike at their left ends; a
    // centred title, cut at both sides, would not.
    HWND a = Make(300, 20, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND b = Make(300, 140, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    SetWindowText(a, "Alpha picture one");
    SetWindowText(b, "Alpha picture number two, which is longer");
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    SetActiveWindow(w);
    sys::RunUntilIdle();
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    const int titleTop = sys::kIconSize + 4;
    int inked = 0;
    for (int y = titleTop; y < ra.bottom - ra.top; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(Pixel(ra.left + x, ra.top + y), Pixel(rb.left + x, rb.top + y))
                << x << "," << y;
            inked += Pixel(ra.left + x, ra.top + y) != Pixel(ra.left, ra.top + y);
        }
    }
    EXPECT_GT(inked, 0) << "no title drawn";
}

class ScrollBarTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        // Client 100 x 100 at (0, 0); the vertical bar is x 100..116, y 0..100.
        w = Make(0, 0, 117, 100, WS_POPUP | WS_VSCROLL | WS_VISIBLE, 0);
        SetScrollRange(w, SB_VERT, 0, 60, TRUE);
        SetScrollPos(w, SB_VERT, 30, TRUE);
        sys::RunUntilIdle();
        Log().clear();
    }
    std::vector<std::pair<WPARAM, int>> Scrolls() {
        std::vector<std::pair<WPARAM, int>> out;
        for (const Rec& r : Of(WM_VSCROLL)) {
            EXPECT_EQ(SCROLLCONTROL(r.lParam), nullptr) << "a window's own bar has no control";
            out.emplace_back(r.wParam, LOWORD(static_cast<std::uintptr_t>(r.lParam)));
        }
        return out;
    }
    HWND w = nullptr;
};

TEST_F(ScrollBarTest, ArrowsAndPageAreasSendTheirCodeThenEndScroll) {
    struct Case {
        int y;
        WPARAM code;
    };
    // Arrows are 17 high; the thumb (17 high) sits at 17 + 30 * (66 - 17) / 60 = 41.
    const Case cases[] = {{5, SB_LINEUP}, {95, SB_LINEDOWN}, {25, SB_PAGEUP}, {70, SB_PAGEDOWN}};
    for (const Case& c : cases) {
        Log().clear();
        Click(108, c.y);
        sys::RunUntilIdle();
        auto s = Scrolls();
        ASSERT_EQ(s.size(), 2u) << "y " << c.y;
        EXPECT_EQ(s[0].first, c.code) << "y " << c.y;
        EXPECT_EQ(s[1].first, static_cast<WPARAM>(SB_ENDSCROLL));
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
    Drag({108, 48}, {108, 200});
    sys::RunUntilIdle();
    auto s = Scrolls();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[0].first, static_cast<WPARAM>(SB_THUMBTRACK));
    EXPECT_EQ(s[s.size() - 2], std::make_pair(static_cast<WPARAM>(SB_THUMBPOSITION), 60));
    EXPECT_EQ(s.back().first, static_cast<WPARAM>(SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 30) << "the window moves its own thumb";
}

TEST_F(WinTest, AWindowThatFollowsTheScreenTakesItsNewSize) {
    HWND frame = Make(0, 0, 10, 10, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND other = Make(5, 5, 60, 50, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    sys::SetFollowsScreen(frame);
    sys::InputEvent e;
    e.kind = sys::InputEvent::Kind::HostResize;
    e.w = 500;
    e.h = 350;
    sys::PostInput(e);
    sys::RunUntilIdle();
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right, 500);
    EXPECT_EQ(r.bottom, 350);
    GetWindowRect(other, &r);
    EXPECT_EQ(r.right, 65);
    EXPECT_EQ(sys::TheScreen().width(), 500);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 350);
}

}  // namespace

namespace {

using namespace wintest;

std::vector<std::string>& HookCalls() {
    static std::vector<std::string> calls;
    return calls;
}

std::string At(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

TEST_F(WinTest, TheMenuBarHooksGetTheBarAndItsInput) {
    sys::RegisterSystemClasses();  // the menu module sets its hooks then
    sys::MenuBarHooks saved = sys::GetMenuBarHooks();
    sys::MenuBarHooks fake;
    fake.barHeight = [](HWND, int) { return 18; };
    fake.drawBar = [](HWND, HDC, const RECT& bar) {
        HookCalls().push_back("draw " + At({bar.left, bar.top}) + " " +
                              At({bar.right, bar.bottom}));
    };
    fake.clickBar = [](HWND, POINT p) { HookCalls().push_back("click " + At(p)); };
    fake.keyBar = [](HWND, int vk) { HookCalls().push_back("key " + std::to_string(vk)); };
    fake.systemMenu = [](HWND, POINT p) { HookCalls().push_back("system " + At(p)); };
    sys::SetMenuBarHooks(fake);
    HookCalls().clear();
    HWND w = Make(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND child = Make(10, 10, 50, 50, WS_CHILD | WS_CAPTION | WS_VISIBLE, 0, w);
    sys::RunUntilIdle();
    POINT o{0, 0};
    ClientToScreen(w, &o);
    EXPECT_EQ(o.y, 4 + 20 + 18) << "the bar lies between caption and client";
    RECT cr;
    GetClientRect(child, &cr);
    EXPECT_EQ(cr.bottom, 50 - 2 - 20) << "a child has no menu bar";
    Click(50, 30);
    const std::pair<int, std::uint32_t> keys[][2] = {
        {{VK_MENU, 0}, {0, 0}},      // Alt alone, on release
        {{VK_F10, 0}, {0, 0}},       // F10
        {{VK_MENU, 0}, {'F', 'f'}},  // Alt+F
        {{VK_MENU, 0}, {VK_SPACE, ' '}},
    };
    for (const auto& combo : keys) {
        for (const auto& [vk, ch] : combo) {
            if (vk != 0) {
                Key(vk, true, ch);
            }
        }
        for (int i = 1; i >= 0; --i) {
            if (combo[i].first != 0) {
                Key(combo[i].first, false);
            }
        }
        sys::RunUntilIdle();
    }
    sys::SetMenuBarHooks(saved);
    std::vector<std::string> expected = {"draw 4,24 196,42", "click 50,30", "key 0", "key 0",
                                         "key 70",           "system 4,24"};
    std::vector<std::string> got;
    for (const std::string& c : HookCalls()) {
        if (got.empty() || c != got.back() || c.rfind("draw", 0) != 0) {
            got.push_back(c);
        }
    }
    EXPECT_EQ(got, expected);
}

}  // namespace

namespace {

// A child's place on the screen follows its frame's menu bar: set, grown to a second row by
// new items, and taken away again.
TEST_F(WinTest, AChildsScreenOriginFollowsItsFramesMenuBar) {
    sys::RegisterSystemClasses();
    HWND w = Make(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0);
    HWND child = Make(10, 10, 50, 50, WS_CHILD | WS_VISIBLE, 0, w);
    sys::RunUntilIdle();
    auto originY = [&] {
        POINT o{0, 0};
        ClientToScreen(child, &o);
        return o.y;
    };
    const int bare = originY();
    EXPECT_EQ(originY(), bare);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&File");
    SetMenu(w, bar);
    const int oneRow = originY();
    EXPECT_GT(oneRow, bare);
    for (int i = 0; i < 12; ++i) {
        AppendMenu(bar, MF_STRING, UINT(10 + i), "&Longer item");
    }
    EXPECT_GT(originY(), oneRow) << "the bar took a second row";
    SetMenu(w, nullptr);
    DestroyMenu(bar);
    EXPECT_EQ(originY(), bare);
}

}  // namespace
