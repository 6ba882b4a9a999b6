// Menus: the data calls, the menu bar, tracking with mouse and keys, the idle message and the
// posted Enter of the help mode, grayed items, the popup giving back the screen under it, the
// system menu, and the driver's `menu` and `menustate`.
#include <vector>

#include "support/headless.h"
#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menu.h"
#include "system/menu/menuinternal.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace {

// Drives menus with posted input and driver scripts, and judges them by return values, by the
// messages the owner window records and by the pixels on the screen. MenuTest gives each test an
// empty g_rec, which works both ways: a test sets requests in it, and OwnerProc carries them out
// and stores what it saw. WM_ENTERIDLE, sent while a popup is open, is the moment at which
// OwnerProc can read the screen under an open menu, gray an item or post a key. The label and data
// tests call the menu functions without a window.
enum : UINT { kOpen = 100, kSaveAs = 101, kExit = 102, kCut = 200, kCopy = 201, kHelp = 600 };

// Tests rely on these positions: File, Edit and Help are 0, 1 and 2, and the separator counts, so
// Exit is item 3 of File. Text after a tab is the accelerator text, shown in a column of its own
// and not part of the label.
void RegisterTestMenu() {
    sys::RegisterMenuResource("TEST",
                              {{"&File",
                                {{"&Open...", kOpen},
                                 {"Save &as...", kSaveAs, MF_GRAYED},
                                 sys::MenuItemTemplate::Separator(),
                                 {"E&xit\tAlt+F4", kExit}}},
                               {"&Edit", {{"Cu&t\tShift+Del", kCut}, {"&Copy\tCtrl+Ins", kCopy}}},
                               {"&Help", {{"&Index\tF1", kHelp}}}});
}

// The flags and the probe are requests, the rest are results. Requests must be set after the
// fixture's SetUp, which replaces the whole record.
struct Record {
    std::vector<UINT> commands;  // WM_COMMAND ids
    std::vector<WPARAM> syscommands;
    int idles = 0;      // WM_ENTERIDLE with MSGF_MENU and a popup open
    int initMenus = 0;  // WM_INITMENU: the menu loop was entered
    int paints = 0;
    bool helpMode = false;    // post Enter on idle while F1 is down
    bool grayOnIdle = false;  // gray kOpen on the first idle
    // A negative x means that no pixel is asked for.
    POINT probe{-1, -1};      // a screen pixel read while the menu idles
    // The start value stands for "never read", so a test can tell a menu that never idled from one
    // that showed the wrong colour.
    std::uint32_t probeSeen = 0xFFFFFFFFu;
    bool grabPopup = false;  // keep the open popup's pixels while the menu idles
    RECT popupRect{};        // screen
    std::vector<std::uint32_t> popupPixels;
};
Record g_rec;

// Copies the popup row by row, so its pixel (x, y) is at y * width + x. Each idle replaces the
// copy before it, and the last one remains.
void GrabPopup(HWND popup) {
    GetWindowRect(popup, &g_rec.popupRect);
    g_rec.popupPixels.clear();
    for (int y = g_rec.popupRect.top; y < g_rec.popupRect.bottom; ++y) {
        for (int x = g_rec.popupRect.left; x < g_rec.popupRect.right; ++x) {
            g_rec.popupPixels.push_back(sys::TheScreen().get(x, y));
        }
    }
}

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            g_rec.commands.push_back(static_cast<UINT>(wParam));
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are
            // masked off before comparing.
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                break;  // the default enters the menu bar
            }
            // Recorded but not carried out: SC_CLOSE leaves the frame alive, and a test can go on
            // using it.
            g_rec.syscommands.push_back(wParam);
            return 0;
        case WM_INITMENU:
            ++g_rec.initMenus;
            return 0;
        case WM_ENTERIDLE:
            // lParam is the open popup's window. Idling with no popup open is not counted and
            // triggers none of the requests.
            if (wParam == MSGF_MENU && lParam != 0) {
                ++g_rec.idles;
                if (g_rec.probe.x >= 0) {
                    g_rec.probeSeen = sys::TheScreen().get(g_rec.probe.x, g_rec.probe.y);
                }
                if (g_rec.grabPopup) {
                    GrabPopup(reinterpret_cast<HWND>(lParam));
                }
                if (g_rec.grayOnIdle) {
                    // Looked up by command from the bar, which also searches the popups. Repeating
                    // it on later idles changes nothing.
                    EnableMenuItem(GetMenu(hwnd), kOpen, MF_BYCOMMAND | MF_GRAYED);
                }
                // The high bit of GetKeyState means the key is down. Enter is posted rather than
                // sent, so the menu takes it from the queue like a typed key.
                if (g_rec.helpMode && (GetKeyState(VK_F1) & 0x8000)) {
                    PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
                }
            }
            return 0;
        case WM_PAINT: {
            ++g_rec.paints;
            PAINTSTRUCT ps;
            // BeginPaint validates the window; without it WM_PAINT would keep coming back and the
            // loop would not become idle.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MenuTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_rec = Record{};
        static bool registered = false;
        if (!registered) {
            RegisterTestMenu();
            WNDCLASS wc;
            wc.lpfnWndProc = &OwnerProc;
            // A class background may be a system colour index plus one, so that index 0 is not
            // taken for a null brush.
            wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
            wc.lpszClassName = "MenuOwner";
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
    }

    HWND MakeFrame() {
        HMENU menu = LoadMenu(nullptr, "TEST");
        HWND w = CreateWindow("MenuOwner", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 10, 400,
                              300, nullptr, menu, nullptr, nullptr);
        SetActiveWindow(w);
        // Lets the first painting finish, so that tests can draw on the window or count paints
        // from a settled state.
        sys::RunUntilIdle();
        return w;
    }

    static bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != 0; }
};

// A single & is dropped, a double one becomes one &, and everything from the tab on is cut; the
// dots of "Open..." stay.
TEST(MenuLabel, StripsMnemonicsAndAcceleratorText) {
    struct {
        const char* text;
        const char* label;
    } cases[] = {{"&Open...", "Open..."}, {"E&xit\tAlt+F4", "Exit"}, {"Save &as...", "Save as..."},
                 {"A&&B", "A&B"},         {"Plain", "Plain"},        {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(sys::MenuItemLabel(c.text), c.label) << c.text;
    }
}

TEST(MenuData, LoadedMenuReadsAndChanges) {
    RegisterTestMenu();
    HMENU bar = LoadMenu(nullptr, "TEST");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(LoadMenu(nullptr, "NOSUCH"), nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetSubMenu(file, 0), nullptr);
    // UINT(-1) stands both for a popup and for a position past the end, while a separator has the
    // valid id 0.
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1)) << "a popup has no id";
    EXPECT_EQ(GetMenuItemID(file, 2), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(file, 3), UINT(kExit));
    EXPECT_EQ(GetMenuItemID(file, 9), UINT(-1));

    char text[32];
    // The raw text comes back with its marker and tab: 5 characters of "E&xit", the tab and 6 of
    // "Alt+F4" make 12.
    EXPECT_EQ(GetMenuString(bar, kExit, text, sizeof text, MF_BYCOMMAND), 12);
    EXPECT_STREQ(text, "E&xit\tAlt+F4");
    // A buffer of 3 holds 2 characters and the closing zero; the result counts the characters
    // only.
    EXPECT_EQ(GetMenuString(bar, kExit, text, 3, MF_BYCOMMAND), 2) << "cut to the buffer";
    EXPECT_STREQ(text, "E&");

    // Grayed at load; by command the popups are searched, by position only the menu itself.
    EXPECT_EQ(GetMenuState(bar, kSaveAs, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    // The result is the state before the call, so enabling reports grayed, and graying again
    // reports enabled.
    EXPECT_EQ(EnableMenuItem(bar, kSaveAs, MF_BYCOMMAND | MF_ENABLED), int(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, kSaveAs, MF_BYCOMMAND | MF_GRAYED), int(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_GRAYED), int(MF_ENABLED));
    // Item 0 of File is kOpen, so the change made by position in the popup is seen by command from
    // the bar.
    EXPECT_EQ(GetMenuState(bar, kOpen, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(bar, kCopy, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(bar, kCopy, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));

    HMENU holder = nullptr;
    int pos = -1;
    // The path is matched against labels, without markers or accelerator text. The results are the
    // popup that holds the item and its position there.
    ASSERT_TRUE(sys::FindMenuPath(bar, "Edit>Copy", &holder, &pos));
    EXPECT_EQ(holder, GetSubMenu(bar, 1));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(sys::FindMenuPath(bar, "Edit>Paste", &holder, &pos));

    // A destroyed menu and its popups are stale handles from then on.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION), -1);
}

TEST(MenuData, AppendInsertModifyDelete) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "One");
    AppendMenu(m, MF_STRING, 3, "Three");
    // By command the new item goes before the one with id 3, so 1, 3 becomes 1, 2, 3. Position 99
    // lies past the end, so the next call appends, and ModifyMenu then replaces id 1 by 10 in
    // place.
    InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 2, "Two");
    InsertMenu(m, 99, MF_BYPOSITION | MF_STRING, 4, "Four");
    ModifyMenu(m, 1, MF_BYCOMMAND | MF_STRING, 10, "Ten");
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        ids.push_back(GetMenuItemID(m, i));
    }
    EXPECT_EQ(ids, (std::vector<UINT>{10, 2, 3, 4}));
    EXPECT_TRUE(DeleteMenu(m, 2, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(m, 2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(m), 3);
    DestroyMenu(m);
}

TEST_F(MenuTest, BarIsLaidOutBelowTheCaptionAndDrawn) {
    HWND w = MakeFrame();
    EXPECT_EQ(GetMenu(w), GetMenu(w));
    ASSERT_NE(GetMenu(w), nullptr);
    RECT file = sys::MenuBarItemRect(w, 0);
    RECT edit = sys::MenuBarItemRect(w, 1);
    RECT win;
    GetWindowRect(w, &win);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    // An empty rectangle would make several of the comparisons below meaningless.
    ASSERT_FALSE(IsRectEmpty(&file));
    EXPECT_EQ(edit.left, file.right) << "titles side by side";
    EXPECT_GT(file.top, win.top);
    EXPECT_LE(file.bottom, client.y) << "the bar lies above the client area";
    // An empty part of the bar shows the menu colour.
    EXPECT_EQ(Pixel(win.right - 10, file.top + 2), sys::ToScreenColor(GetSysColor(COLOR_MENU)));
}

// Whether the screen shows colour c somewhere in r.
bool Shows(const RECT& r, COLORREF c) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            // Only an exact match counts. Blended glyph edges are passed over, so text is found by
            // a pixel that has its full colour.
            if (sys::TheScreen().get(x, y) == sys::ToScreenColor(c)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MenuTest, GrayingABarTitleRedrawsItAtOnce) {
    HWND w = MakeFrame();
    RECT edit = sys::MenuBarItemRect(w, 1);
    EXPECT_TRUE(Shows(edit, GetSysColor(COLOR_MENUTEXT)));
    EXPECT_FALSE(Shows(edit, GetSysColor(COLOR_GRAYTEXT)));
    // Addressed by position because a title that opens a popup has no id. No messages are
    // processed before the checks below, so the call itself must do the redrawing.
    EnableMenuItem(GetMenu(w), 1, MF_BYPOSITION | MF_GRAYED);
    EXPECT_FALSE(Shows(edit, GetSysColor(COLOR_MENUTEXT)));
    EXPECT_TRUE(Shows(edit, GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(MenuTest, MouseChoosesItemsAndGrayedOnesSendNothing) {
    struct {
        const char* path;
        std::vector<UINT> commands;
    } cases[] = {
        {"File>Open...", {kOpen}},
        {"File>Exit", {kExit}},
        {"Edit>Copy", {kCopy}},
        {"File>Save as...", {}},  // grayed
    };
    HWND w = MakeFrame();
    for (const auto& c : cases) {
        g_rec.commands.clear();
        RunOk(std::string("menu \"") + c.path + "\"\nwait");
        // Finishes anything still queued, so a late command is recorded under its own case and not
        // under the next.
        sys::RunUntilIdle();
        EXPECT_EQ(g_rec.commands, c.commands) << c.path;
        EXPECT_FALSE(sys::MenuIsTracking()) << c.path;
    }
    // Exit was chosen on the way, but OwnerProc only records commands, so the frame must still
    // exist.
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(MenuTest, KeyboardTracking) {
    // Opening a popup from the keyboard lights its first item. In the F10 case the bar starts at
    // File, two Rights lead to Help, the first Enter opens its popup and the second chooses Index.
    // In the last case one Escape closes the popup and the other leaves the bar, so O reaches no
    // menu.
    struct {
        const char* keys;
        std::vector<UINT> commands;
    } cases[] = {
        {"key Alt+F\nkey O", {kOpen}},                // mnemonics
        {"key Alt+E\nkey Down\nkey Enter", {kCopy}},  // first item lit, then down
        {"key Alt+F\nkey Up\nkey Enter", {kExit}},    // up wraps to the last
        {"key Alt+F\nkey Right\nkey Enter", {kCut}},  // next popup
        {"key F10\nkey Right\nkey Right\nkey Enter\nkey Enter", {kHelp}},
        {"key Alt+F\nkey Down\nkey Enter", {}},            // Save as is grayed
        {"key Alt+F\nkey Escape\nkey Escape\nkey O", {}},  // left, O goes nowhere
    };
    MakeFrame();
    for (const auto& c : cases) {
        g_rec.commands.clear();
        RunOk(std::string(c.keys) + "\nwait");
        sys::RunUntilIdle();
        EXPECT_EQ(g_rec.commands, c.commands) << c.keys;
        EXPECT_FALSE(sys::MenuIsTracking()) << c.keys;
    }
}

TEST_F(MenuTest, AltAloneEntersTheBarAndAltAgainLeavesIt) {
    MakeFrame();
    // All four events are queued before the loop runs: the first release enters the bar, and the
    // second press and release find it already active and must leave it.
    for (auto kind : {sys::InputEvent::Kind::KeyDown, sys::InputEvent::Kind::KeyUp,
                      sys::InputEvent::Kind::KeyDown, sys::InputEvent::Kind::KeyUp}) {
        sys::InputEvent e;
        e.kind = kind;
        e.vk = VK_MENU;
        sys::PostInput(e);
    }
    sys::RunUntilIdle();
    EXPECT_EQ(g_rec.initMenus, 1) << "the second release must not enter the bar again";
    EXPECT_FALSE(sys::MenuIsTracking());
}

TEST_F(MenuTest, HoverLightsItemsAndLeavingUnlightsThem) {
    HWND w = MakeFrame();
    RECT title = sys::MenuBarItemRect(w, 0);
    HMENU file = GetSubMenu(GetMenu(w), 0);
    // Works out where the popup will open, just below its title, so that the mouse target is known
    // before the menu is shown.
    RECT popup = sys::PopupRectAt(file, POINT{title.left, title.bottom});
    RECT exit = sys::PopupItemRects(file)[3];
    // Item rectangles are relative to the popup, while the script moves the mouse in screen
    // coordinates.
    OffsetRect(&exit, popup.left, popup.top);
    auto at = [](int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y); };
    struct {
        std::string move;
        std::vector<UINT> commands;
    } cases[] = {
        {at((exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2), {kExit}},
        {at(popup.right + 40, popup.bottom + 40), {}},  // outside: Enter chooses nothing
    };
    for (const auto& c : cases) {
        g_rec.commands.clear();
        // Alt+F lights Open, so in the second case an empty list shows that moving outside removed
        // the highlight. Enter then leaves the menu open, and the two Escapes close the popup and
        // the bar.
        RunOk("key Alt+F\n" + c.move + "\nkey Enter\nkey Escape\nkey Escape\nwait");
        sys::RunUntilIdle();
        EXPECT_EQ(g_rec.commands, c.commands) << c.move;
        EXPECT_FALSE(sys::MenuIsTracking());
    }
}

TEST_F(MenuTest, IdleWhileOpenAndPostedEnterChoosesTheHighlightedItem) {
    MakeFrame();
    g_rec.helpMode = true;
    // Alt+F opens File with Open highlighted; F1 is down while the menu idles.
    RunOk("key Alt+F\nkey F1\nwait");
    sys::RunUntilIdle();
    EXPECT_GE(g_rec.idles, 1);
    // The script presses no Enter, so this command can only come from the one OwnerProc posts
    // while F1 is down.
    EXPECT_EQ(g_rec.commands, std::vector<UINT>{kOpen});
    EXPECT_FALSE(sys::MenuIsTracking());
}

TEST_F(MenuTest, GrayingAnOpenPopupItemTakesEffectAtOnce) {
    MakeFrame();
    // Open is lit as soon as the popup appears. The idle handler grays it before Enter is handled,
    // so Enter must check the present state and not the one at opening.
    g_rec.grayOnIdle = true;
    RunOk("key Alt+F\nkey Enter\nwait");
    sys::RunUntilIdle();
    EXPECT_EQ(g_rec.commands, std::vector<UINT>{});
}

TEST_F(MenuTest, PopupGivesBackTheScreenWithoutRepaintingBelow) {
    HWND w = MakeFrame();
    // A mark drawn straight onto the client area, where the File popup will open.
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The File popup opens at the left end of the bar's lower edge and so covers this corner of
    // the client area.
    RECT mark{0, 0, 60, 40};
    FillRect(dc, &mark, red);
    DeleteObject(red);
    ReleaseDC(w, dc);
    POINT p{5, 5};
    ClientToScreen(w, &p);
    // Screen pixels hold red in the high byte, 0xFF0000, unlike a COLORREF, where RGB(255, 0, 0)
    // is 0x0000FF.
    ASSERT_EQ(Pixel(p.x, p.y), 0xFF0000u);
    // Drops the paints counted while the frame was being made.
    g_rec.paints = 0;
    g_rec.probe = p;

    // The first wait lets the menu idle with its popup open, which is when the probe is read.
    RunOk("key Alt+F\nwait\nkey Escape\nkey Escape\nwait");
    sys::RunUntilIdle();
    ASSERT_NE(g_rec.probeSeen, 0xFFFFFFFFu) << "the menu never idled with its popup open";
    EXPECT_NE(g_rec.probeSeen, 0xFF0000u) << "the open popup covers the mark";
    // The mark was drawn outside WM_PAINT, so a repaint could not bring it back; its colour must
    // come from the pixels saved under the popup.
    EXPECT_EQ(Pixel(p.x, p.y), 0xFF0000u) << "and gives it back";
    EXPECT_EQ(g_rec.paints, 0) << "the window below is not repainted";
}

// The first column of an item's accelerator text: the ink right of the last wide gap.
int AcceleratorStart(const RECT& item, int popupWidth) {
    auto at = [&](int x, int y) { return g_rec.popupPixels[std::size_t(y) * popupWidth + x]; };
    // The background is sampled inside the item itself, since a highlighted item has another one
    // than its neighbours.
    const std::uint32_t back = at(item.right - 2, item.top + 1);
    int gap = 0, start = -1;
    for (int x = item.right - 2; x > item.left; --x) {
        bool ink = false;
        for (int y = item.top; y < item.bottom; ++y) {
            ink = ink || at(x, y) != back;
        }
        // Scans leftwards from the right edge. Suppose the accelerator text covers columns 60 to
        // 90 and the label ends at 40: start is 60 when the gap begins, the gap grows to 19, and
        // the ink at 40 returns 60. Gaps under 10, as between letters, are passed over. The test
        // on start keeps the blank right margin from counting as such a gap.
        if (ink && gap >= 10 && start >= 0) {
            return start;
        }
        gap = ink ? 0 : gap + 1;
        start = ink ? x : start;
    }
    // No ink, or no wide gap between two inked parts.
    return -1;
}

TEST_F(MenuTest, AcceleratorTextsStartInOneColumn) {
    HWND w = MakeFrame();
    g_rec.grabPopup = true;
    RunOk("key Alt+E\nwait\nkey Escape\nkey Escape\nwait");
    sys::RunUntilIdle();
    ASSERT_FALSE(g_rec.popupPixels.empty()) << "the menu never idled with its popup open";
    std::vector<RECT> items = sys::PopupItemRects(GetSubMenu(GetMenu(w), 1));
    ASSERT_EQ(items.size(), 2u);
    const int width = g_rec.popupRect.right - g_rec.popupRect.left;
    const int cut = AcceleratorStart(items[0], width);   // "Shift+Del", highlighted
    const int copy = AcceleratorStart(items[1], width);  // "Ctrl+Ins", narrower
    // Rules out -1, because two failed searches would also compare equal.
    ASSERT_GT(cut, 0);
    // The two texts differ in width, so aligning them at the right would give different first
    // columns.
    EXPECT_EQ(copy, cut);
}

TEST_F(MenuTest, SystemMenuSendsTheChosenCommand) {
    HWND w = MakeFrame();
    struct {
        int vk;
        // A command of 0 marks a key that must send nothing.
        WPARAM command;
    } cases[] = {{'C', SC_CLOSE}, {'N', SC_MINIMIZE}, {'X', SC_MAXIMIZE}, {'R', 0}};
    for (const auto& c : cases) {
        g_rec.syscommands.clear();
        sys::InputEvent e;
        e.kind = sys::InputEvent::Kind::KeyDown;
        e.vk = c.vk;
        // Queued before the menu is opened, so the key is already waiting when the menu starts to
        // read input.
        sys::PostInput(e);
        e.kind = sys::InputEvent::Kind::KeyUp;
        sys::PostInput(e);
        RECT win;
        GetWindowRect(w, &win);
        sys::GetMenuBarHooks().systemMenu(w, POINT{win.left + 4, win.top + 20});
        sys::RunUntilIdle();
        std::vector<WPARAM> expect;
        if (c.command) {
            expect.push_back(c.command);
        }
        EXPECT_EQ(g_rec.syscommands, expect) << "key " << char(c.vk);
    }
}

TEST_F(MenuTest, DriverMenuStateAndErrors) {
    HWND w = MakeFrame();
    EnableMenuItem(GetMenu(w), kCut, MF_BYCOMMAND | MF_GRAYED);
    // One line for each item with a command, in menu order. Separators and popup titles get no
    // line of their own, and a title appears only as the first part of the path.
    EXPECT_EQ(RunOk("menustate"),
              Lines({"menu 100 \"File>Open...\" enabled", "menu 101 \"File>Save as...\" grayed",
                     "menu 102 \"File>Exit\" enabled", "menu 200 \"Edit>Cut\" grayed",
                     "menu 201 \"Edit>Copy\" enabled", "menu 600 \"Help>Index\" enabled"}));
    // In turn: an unknown item, an unknown menu, a missing argument and one too many. Each must
    // give the error status together with a message.
    for (const char* bad : {"menu \"File>Paste\"", "menu \"View>Zoom\"", "menu", "menustate x"}) {
        sys::ScriptResult r = Run(bad);
        EXPECT_EQ(r.status, sys::kScriptErrorStatus) << bad;
        EXPECT_NE(r.error, "") << bad;
    }
}

}  // namespace
