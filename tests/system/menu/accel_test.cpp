// Accelerator tables: virtual keys with modifiers, character codes, and the rule that a command
// whose menu item is grayed is not sent.
#include <vector>

#include "support/headless.h"
#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/menu/menu.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"

namespace {

// Hands key and character messages straight to TranslateAccelerator and checks its result and the
// commands that reach the owner window. The table, the menu and the window class are registered
// once, while each test gets a new window. A message does not say which modifiers are held, so
// WithKeys posts key events and runs the loop until the system sees them down, then calls the
// test's code. Proc appends every WM_COMMAND to g_commands, which has to be cleared before a new
// expectation is compared.
enum : WORD { kPaste = 24322, kCut = 24320, kCopy = 24321, kOptions = 420, kHelp = 600 };

std::vector<WPARAM> g_commands;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // The whole wParam is kept and compared with the bare id, so extra bits in its high part
        // would fail the tests.
        g_commands.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class AccelTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_commands.clear();
        static bool registered = false;
        if (!registered) {
            // Modifiers must match exactly, which is why F1 has one entry without Shift and one
            // with it. The entry without FVIRTKEY matches a WM_CHAR code: Ctrl+O arrives as 'O' -
            // 64 = 79 - 64 = 15.
            sys::RegisterAcceleratorTable("KEYS", {{FVIRTKEY | FSHIFT, VK_INSERT, kPaste},
                                                   {FVIRTKEY | FSHIFT, VK_DELETE, kCut},
                                                   {FVIRTKEY | FCONTROL, VK_INSERT, kCopy},
                                                   {0, 15, kOptions},
                                                   {FVIRTKEY, VK_F1, kHelp},
                                                   {FVIRTKEY | FSHIFT, VK_F1, kHelp}});
            sys::RegisterMenuResource(
                "KEYMENU",
                {{"&Edit", {{"Cu&t", kCut, MF_GRAYED}, {"&Copy", kCopy}, {"&Paste", kPaste}}}});
            WNDCLASS wc;
            wc.lpfnWndProc = &Proc;
            wc.lpszClassName = "AccelOwner";
            ASSERT_TRUE(RegisterClass(&wc));
            // Set last, so a failed class registration, which leaves SetUp early, is tried again
            // by the next test.
            registered = true;
        }
        table_ = LoadAccelerators(nullptr, "KEYS");
        ASSERT_NE(table_, nullptr);
        hwnd_ = CreateWindow("AccelOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                             200, nullptr, LoadMenu(nullptr, "KEYMENU"), nullptr, nullptr);
        SetActiveWindow(hwnd_);
        SetFocus(hwnd_);
        // Handles what creation and activation queued before a test starts.
        sys::RunUntilIdle();
    }

    // Holds the modifier keys down (as the window manager sees them) around fn.
    template <typename Fn>
    void WithKeys(const std::vector<int>& held, Fn fn) {
        for (int vk : held) {
            Key(sys::InputEvent::Kind::KeyDown, vk);
        }
        // Posted events change the key state only once they are processed, so this has to run
        // before fn.
        sys::RunUntilIdle();
        fn();
        for (int vk : held) {
            Key(sys::InputEvent::Kind::KeyUp, vk);
        }
        // The releases must be processed too, or the next case would start with a modifier still
        // held.
        sys::RunUntilIdle();
    }
    static void Key(sys::InputEvent::Kind kind, int vk) {
        sys::InputEvent e;
        e.kind = kind;
        e.vk = vk;
        sys::PostInput(e);
    }

    HACCEL table_ = nullptr;
    HWND hwnd_ = nullptr;
};

TEST_F(AccelTest, KeysWithModifiersAndCharacterCodes) {
    struct Case {
        std::vector<int> held;
        UINT message;
        WPARAM key;
        int used;
        std::vector<WPARAM> sent;
    } cases[] = {
        {{VK_SHIFT}, WM_KEYDOWN, VK_INSERT, 1, {kPaste}},
        {{VK_CONTROL}, WM_KEYDOWN, VK_INSERT, 1, {kCopy}},
        {{}, WM_KEYDOWN, VK_INSERT, 0, {}},  // no modifier: no entry
        {{VK_SHIFT, VK_CONTROL}, WM_KEYDOWN, VK_INSERT, 0, {}},
        {{}, WM_KEYDOWN, VK_F1, 1, {kHelp}},
        {{VK_SHIFT}, WM_KEYDOWN, VK_F1, 1, {kHelp}},
        {{VK_SHIFT}, WM_KEYUP, VK_INSERT, 0, {}},    // only presses count
        {{VK_CONTROL}, WM_CHAR, 15, 1, {kOptions}},  // Ctrl+O as a character
        {{}, WM_CHAR, 'o', 0, {}},
        {{}, WM_KEYDOWN, 15, 0, {}},                 // a character entry is not a key
        {{VK_SHIFT}, WM_KEYDOWN, VK_DELETE, 1, {}},  // Cut is grayed: used up, not sent
    };
    for (const Case& c : cases) {
        g_commands.clear();
        WithKeys(c.held, [&] {
            MSG msg;
            msg.hwnd = hwnd_;
            msg.message = c.message;
            msg.wParam = c.key;
            // A result of 1 means the key was used up, not that a command was sent: the grayed Cut
            // gives 1 with an empty list.
            EXPECT_EQ(TranslateAccelerator(hwnd_, table_, &msg), c.used)
                << "message " << c.message << " key " << c.key;
        });
        EXPECT_EQ(g_commands, c.sent) << "message " << c.message << " key " << c.key;
    }
}

TEST_F(AccelTest, GrayedRuleFollowsTheMenuAtOnce) {
    HMENU menu = GetMenu(hwnd_);
    MSG msg;
    msg.hwnd = hwnd_;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_INSERT;
    WithKeys({VK_SHIFT}, [&] {
        EnableMenuItem(menu, kPaste, MF_BYCOMMAND | MF_GRAYED);
        TranslateAccelerator(hwnd_, table_, &msg);
        EnableMenuItem(menu, kPaste, MF_BYCOMMAND | MF_ENABLED);
        TranslateAccelerator(hwnd_, table_, &msg);
    });
    // The same keystroke is translated twice, first with Paste grayed and then enabled. One kPaste
    // in the list shows that the state is read at each call and not kept from loading.
    EXPECT_EQ(g_commands, std::vector<WPARAM>{kPaste});
}

TEST_F(AccelTest, UnknownTablesAndWindows) {
    EXPECT_EQ(LoadAccelerators(nullptr, "NONE"), nullptr);
    MSG msg;
    msg.message = WM_KEYDOWN;
    // F1 without modifiers has an entry in the table, so the zeros below come from the null table
    // or the null window alone.
    msg.wParam = VK_F1;
    EXPECT_EQ(TranslateAccelerator(hwnd_, nullptr, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(nullptr, table_, &msg), 0);
    EXPECT_EQ(LoadAccelerators(nullptr, "KEYS"), table_) << "one handle per table";
}

}  // namespace
