// Dialogs: templates, placement in dialog units, the modal loop, the keyboard interface, the
// item calls and the driver's dialog commands.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/core/msgbox.h"
#include "system/core/resource.h"
#include "system/core/screen.h"
#include "system/dialog/dlgtemplate.h"
#include "system/gdi/font.h"
#include "system/gdi/gdi.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

// Scripts and CheckRadioButton calls rely on these ids. kRound and kSquare are adjacent because
// CheckRadioButton takes the first and last id of a range, and a control numbered between them
// would be cleared as well.
constexpr int kEdit = 10;
constexpr int kRound = 11;
constexpr int kSquare = 12;

// An edit, a group of two radio buttons, OK (default) and Cancel; Tab order: edit, Round,
// OK, Cancel.
DialogTemplate ShapeTemplate(DWORD extraStyle) {
    DialogTemplate t;
    // Without WS_VISIBLE in extraStyle the window is created hidden. The modal call shows it
    // anyway, but a modeless dialog stays hidden unless its template has that style, hence the two
    // registered variants.
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | extraStyle;
    t.x = 10;
    t.y = 10;
    t.cx = 160;
    t.cy = 80;
    t.caption = "Shape";
    // Item order decides both keyboard walks. WS_GROUP on Round opens a group that runs up to the
    // next WS_GROUP, on OK, so the arrows go between Round and Square, while OK and Cancel form a
    // group of their own. Inserting or moving an item changes the Tab counts in the scripts.
    t.items = {
        sys::LText(-1, "&Name:", 6, 8, 30, 8),
        sys::EditText(kEdit, 40, 6, 60, 12),
        sys::GroupBox(-1, "Shape", 6, 24, 70, 40),
        sys::RadioButton(kRound, "&Round", 12, 34, 50, 10, WS_GROUP | WS_TABSTOP),
        sys::RadioButton(kSquare, "&Square", 12, 46, 50, 10),
        sys::DefPushButton(IDOK, "OK", 110, 6, 40, 14, WS_GROUP),
        sys::PushButton(IDCANCEL, "Cancel", 110, 24, 40, 14),
    };
    return t;
}

// What the shape dialog saw.
struct Seen {
    // Kept after the dialog is gone, so a test can check that the window was destroyed and compare
    // the handle with the one in the idle messages.
    HWND dialog = nullptr;
    LPARAM initParam = 0;
    HWND owner = nullptr;
    // Starts true, the value the modal test rejects, so that test also fails if no command ever
    // ended the dialog.
    bool ownerEnabledAtEnd = true;
    int checked = 0;
    std::vector<int> commands;  // ids of BN_CLICKED commands, in order
    // When false, a push button's command is recorded but the dialog stays up, which lets a test
    // send several commands to one dialog.
    bool endOnCommand = true;
};
// Global because a dialog procedure is a plain function and cannot capture the fixture. It has to
// be reset before each dialog whose results are compared.
Seen seen;

// Records what happens and plays the program's part: it moves the radio check itself and ends the
// dialog on the other buttons. The commands arrive in the same form from clicks, from arrow keys
// within the group and from Enter or Escape.
BOOL ShapeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        seen.dialog = dialog;
        seen.initParam = lParam;
        CheckRadioButton(dialog, kRound, kSquare, kRound);
        // TRUE lets the dialog manager put the focus on the first tab stop, the edit. The key
        // scripts count their Tabs from there.
        return TRUE;
    }
    // The notification code comes from lParam and the id from wParam. Other codes, such as the
    // edit's change notices, are turned away here so that they don't end up in the command list.
    if (msg != WM_COMMAND || CMDCODE(lParam) != BN_CLICKED) {
        return FALSE;
    }
    int id = LOWORD(wParam);
    seen.commands.push_back(id);
    if (id == kRound || id == kSquare) {
        CheckRadioButton(dialog, kRound, kSquare, id);
    } else if (seen.endOnCommand) {
        // Must be read before EndDialog, which enables the owner again; afterwards the answer
        // would be true even for a correct modal loop.
        seen.ownerEnabledAtEnd = IsWindowEnabled(seen.owner) != FALSE;
        // Asks for Square alone and takes anything else as Round, so this field cannot tell "Round
        // checked" from "nothing checked".
        seen.checked = IsDlgButtonChecked(dialog, kSquare) ? kSquare : kRound;
        EndDialog(dialog, id);
    }
    return TRUE;
}

// Registers the shape template twice, once hidden for modal runs and once with WS_VISIBLE for
// modeless ones, and starts each test with an empty record.
class DialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        seen = Seen{};
        // The owner window is created by the base SetUp, so this has to follow it. ShapeProc needs
        // the handle to ask whether the owner is enabled.
        seen.owner = owner;
        sys::RegisterDialogTemplate("SHAPE", ShapeTemplate(0));
        sys::RegisterDialogTemplate("SHAPELESS", ShapeTemplate(WS_VISIBLE));
    }

    // Runs the modal dialog under a script and returns the value given to EndDialog. The template
    // is asked for as "shape" though registered as "SHAPE", so each run also depends on names
    // matching without regard to case. The 1234 comes back as the WM_INITDIALOG parameter.
    int RunShape(const std::string& script) {
        int result = 0;
        sys::ScriptResult out = WithScript(
            script, [&] { result = DialogBoxParam(nullptr, "shape", owner, &ShapeProc, 1234); });
        EXPECT_EQ(out.error, "");
        return result;
    }
};

TEST_F(DialogsTest, TemplatesAreFoundByNameOrNumberAndKeepTheirOwnStrings) {
    char caption[] = "Numbered";
    DialogTemplate t;
    t.caption = caption;
    sys::RegisterDialogTemplate(MAKEINTRESOURCE(700), t);
    // Overwrites the caller's buffer after registration; both words have eight letters, so it fits
    // exactly. The caption found below must still be the old text, which needs the registry to
    // hold its own copy rather than the pointer.
    std::strcpy(caption, "Changed!");
    ASSERT_NE(sys::FindDialogTemplate(MAKEINTRESOURCE(700)), nullptr);
    EXPECT_STREQ(sys::FindDialogTemplate(MAKEINTRESOURCE(700))->caption, "Numbered");
    EXPECT_NE(sys::FindDialogTemplate("Shape"), nullptr);
    EXPECT_EQ(sys::FindDialogTemplate("NOSUCH"), nullptr);
    EXPECT_EQ(sys::FindDialogTemplate(MAKEINTRESOURCE(701)), nullptr);
    // A missing template is reported differently by the two calls: -1 from the modal one, because
    // 0 and up can be dialog results, and a null window from the modeless one.
    EXPECT_EQ(DialogBox(nullptr, "NOSUCH", owner, &ShapeProc), -1);
    EXPECT_EQ(CreateDialog(nullptr, "NOSUCH", owner, &ShapeProc), nullptr);
}

TEST_F(DialogsTest, BaseUnitsComeFromTheSystemFont) {
    TEXTMETRIC tm;
    HDC dc = GetDC(nullptr);
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    ReleaseDC(nullptr, dc);
    LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(static_cast<DWORD>(units));
    // The low word is the width of four dialog units and the high word the height of eight, which
    // is the whole height of a system font character.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(units)), tm.tmHeight);
    // The horizontal unit is the average letter width rounded up: 52 letters fit in 52 units
    // of four dialog units each, and not in 52 units a pixel narrower.
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int width = sys::TextWidth(letters, 52);
    // Together the two bounds allow just one value of bx, the rounded-up average. If the letters
    // were 390 pixels wide, bx would have to be 8: 390 is at most 416 and more than 364.
    EXPECT_LE(width, 52 * bx);
    EXPECT_GT(width, 52 * (bx - 1));
    // Chosen to divide evenly: 4 and 44 horizontal units are 1 and 11 times bx, and 8 and 24
    // vertical units are 1 and 3 times the font height, so rounding plays no part here.
    RECT r{4, 8, 44, 24};
    MapDialogRect(nullptr, &r);
    EXPECT_EQ(r.left, bx);
    EXPECT_EQ(r.top, tm.tmHeight);
    EXPECT_EQ(r.right, 11 * bx);
    EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
}

// Keys a person presses in the modal shape dialog, and how it ends.
struct ModalCase {
    const char* script;
    int result;
    int checked;
};

TEST_F(DialogsTest, ModalDialogAnswersTabEnterEscapeAndMnemonics) {
    // Each script starts with the focus on the edit and Round checked. Three Tabs go to Round, OK
    // and Cancel. Down twice goes to Square and back to Round. The plain S works because two Tabs
    // have put the focus on OK; in the edit it would be typed as text.
    const ModalCase cases[] = {
        {"key Enter", IDOK, kRound},                                 // the default button
        {"key Escape", IDCANCEL, kRound},                            // Escape is Cancel
        {"key Tab\nkey Tab\nkey Tab\nkey Enter", IDCANCEL, kRound},  // Enter on focused Cancel
        {"key Shift+Tab\nkey Enter", IDCANCEL, kRound},              // backwards wraps to Cancel
        {"key Tab\nkey Down\nkey Enter", IDOK, kSquare},             // arrows within the group
        {"key Tab\nkey Down\nkey Down\nkey Enter", IDOK, kRound},    // the group wraps
        {"key Alt+S\nkey Enter", IDOK, kSquare},                     // Alt+mnemonic
        {"key Tab\nkey Tab\nkey S\nkey Enter", IDOK, kSquare},       // plain letter on a button
    };
    for (const ModalCase& c : cases) {
        // SetUp runs once for the whole table, so the record is cleared for each row. That also
        // clears the owner handle, which has to be put back before ShapeProc uses it.
        seen = Seen{};
        seen.owner = owner;
        EXPECT_EQ(RunShape(c.script), c.result) << c.script;
        EXPECT_EQ(seen.checked, c.checked) << c.script;
    }
}

TEST_F(DialogsTest, ModalLoopDisablesTheOwnerAndSendsItIdleMessages) {
    EXPECT_EQ(RunShape("wait\nkey Enter"), IDOK);
    EXPECT_EQ(seen.initParam, 1234);
    // The pair shows both halves of the modal contract: the owner was disabled while the command
    // was handled and is enabled again once the call has returned.
    EXPECT_FALSE(seen.ownerEnabledAtEnd);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen.dialog));
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(Idles().empty());
    for (const Idle& idle : Idles()) {
        EXPECT_EQ(idle.source, static_cast<WPARAM>(MSGF_DIALOGBOX));
        // The dialog is already destroyed here; the handle is just compared as a value.
        EXPECT_EQ(idle.dialog, seen.dialog);
        EXPECT_FALSE(idle.ownerEnabled);
    }
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogsTest, ModelessDialogGetsItsKeysThroughIsDialogMessage) {
    seen.endOnCommand = false;
    HWND dialog = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    sys::ScriptResult out = WithScript("key Tab\nkey Down\nkey Escape", [&] {
        MSG msg;
        // The loop has no exit of its own and runs until GetMessage returns zero, so it must run
        // inside WithScript.
        while (GetMessage(&msg, nullptr, 0, 0)) {
            // A message that IsDialogMessage takes has already been translated and dispatched by
            // it. Dispatching it here as well would deliver the key twice.
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    });
    EXPECT_EQ(out.error, "");
    // Tab moves the focus to Round without a command, Down clicks Square, and Escape arrives as
    // IDCANCEL.
    EXPECT_EQ(seen.commands, (std::vector<int>{kSquare, IDCANCEL}));
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

// A modeless dialog comes up active, its frame in the active colours and its owner's not;
// when the owner is activated again the dialog's frame turns inactive.
TEST_F(DialogsTest, ModelessDialogComesUpActiveAndLosesItWithItsFrame) {
    // Counts pixels of the active caption colour in the top 24 rows of a window, or fewer if it is
    // shorter. A window at top 30 is scanned from row 30 to row 53. The system colour is converted
    // first, because the screen holds its pixels in its own format.
    auto activePixels = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        const std::uint32_t active = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
        int n = 0;
        for (int y = r.top; y < std::min(r.bottom, r.top + 24); ++y) {
            for (int x = r.left; x < r.right; ++x) {
                n += sys::TheScreen().get(x, y) == active;
            }
        }
        return n;
    };
    HWND dialog = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Painting is done by queued messages, so the queue has to be drained before the pixels mean
    // anything. The same holds after the activation change below.
    sys::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_GT(activePixels(dialog), 0);
    SetActiveWindow(owner);
    sys::RunUntilIdle();
    EXPECT_EQ(activePixels(dialog), 0) << "the dialog's caption turned inactive";
    EXPECT_GT(activePixels(owner), 0);
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, IsDialogMessageLeavesOtherWindowsAlone) {
    HWND dialog = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    MSG msg;
    // The message is filled in by hand and never queued, so the result depends on the target
    // window alone: the owner is neither the dialog nor a child of it, whereas the edit is a
    // child.
    msg.hwnd = owner;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_FALSE(IsDialogMessage(dialog, &msg));
    msg.hwnd = GetDlgItem(dialog, kEdit);
    EXPECT_TRUE(IsDialogMessage(dialog, &msg));
    EXPECT_EQ(seen.commands, (std::vector<int>{IDCANCEL}));
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, TabOrderSkipsDisabledControlsAndGroupsWrap) {
    seen.endOnCommand = false;
    HWND d = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    HWND edit = GetDlgItem(d, kEdit);
    HWND round = GetDlgItem(d, kRound);
    HWND square = GetDlgItem(d, kSquare);
    HWND ok = GetDlgItem(d, IDOK);
    HWND cancel = GetDlgItem(d, IDCANCEL);
    // A null starting control asks for the first tab stop. Going backwards from the edit wraps
    // round to the last one, Cancel.
    EXPECT_EQ(GetNextDlgTabItem(d, nullptr, FALSE), edit);
    EXPECT_EQ(GetNextDlgTabItem(d, edit, FALSE), round);
    EXPECT_EQ(GetNextDlgTabItem(d, edit, TRUE), cancel);
    // With Round disabled the next stop is OK and not Square, since Square has no tab stop of its
    // own.
    EnableWindow(round, FALSE);
    EXPECT_EQ(GetNextDlgTabItem(d, edit, FALSE), ok);
    // Round must be enabled again before the group checks, because the group walk passes over
    // disabled controls too.
    EnableWindow(round, TRUE);
    EXPECT_EQ(GetNextDlgGroupItem(d, round, FALSE), square);
    EXPECT_EQ(GetNextDlgGroupItem(d, square, FALSE), round);
    EXPECT_EQ(GetNextDlgGroupItem(d, round, TRUE), square);
    EXPECT_EQ(GetNextDlgGroupItem(d, ok, FALSE), cancel);
    DestroyWindow(d);
}

struct IntCase {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    // Unsigned like the call's return type, so -5 is held as 4294967291 and the signed rows
    // compare bit patterns.
    UINT value;
};

TEST_F(DialogsTest, DialogItemIntegersParseLikeThePlatform) {
    HWND d = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    // The limits sit on both sides of an edge: 4294967295 is the largest unsigned value and one
    // more fails, while 2147483648 is one above the largest signed value. Blanks around the number
    // are accepted, a trailing letter is not, and failure gives 0 with the flag cleared.
    const IntCase cases[] = {
        {" 42 ", FALSE, TRUE, 42},
        {"-5", TRUE, TRUE, static_cast<UINT>(-5)},
        {"-5", FALSE, FALSE, 0},
        {"12a", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
    };
    for (const IntCase& c : cases) {
        SetDlgItemText(d, kEdit, c.text);
        // Neither TRUE nor FALSE, so the comparison below fails if the call leaves the flag
        // untouched.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(d, kEdit, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The signed flag decides how the same bits are written: as unsigned this value would read
    // 4294967279.
    SetDlgItemInt(d, kEdit, static_cast<UINT>(-17), TRUE);
    char text[16];
    GetDlgItemText(d, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "-17");
    // Starts TRUE so that the call on an id the dialog doesn't have must actively clear it.
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(d, 999, &translated, TRUE), 0u);
    EXPECT_FALSE(translated);
    DestroyWindow(d);
}

TEST_F(DialogsTest, RadioAndCheckButtonsFollowTheCalls) {
    HWND d = CreateDialogParam(nullptr, "SHAPELESS", owner, &ShapeProc, 0);
    // Round is checked already because ShapeProc did so in WM_INITDIALOG.
    EXPECT_EQ(IsDlgButtonChecked(d, kRound), 1u);
    CheckRadioButton(d, kRound, kSquare, kSquare);
    EXPECT_EQ(IsDlgButtonChecked(d, kRound), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, kSquare), 1u);
    // Unlike CheckRadioButton this touches one button and leaves its neighbours alone, so the
    // group ends with nothing checked.
    CheckDlgButton(d, kSquare, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, kSquare), 0u);
    DestroyWindow(d);
}

// ---- A template from the program (the one-radius filter) and the driver commands ----------

constexpr int kRadiusEdit = 103;
// The scripts and expected output lines spell these ids out as 103 and 113, so a change here has
// to be made in those strings too.
constexpr int kRadiusBar = 113;

// Carries no caption; FilterProc sets it on WM_INITDIALOG. The order of the items is also the
// order in which the driver's dialog command lists them, so the tests index its output by it.
DialogTemplate Filter1Template() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.x = 10;
    t.y = 33;
    t.cx = 173;
    t.cy = 66;
    t.items = {
        sys::LText(-1, "Filter radius:", 14, 18, 60, 8),
        sys::EditText(kRadiusEdit, 79, 16, 30, 12, ES_AUTOHSCROLL),
        sys::DefPushButton(IDOK, "OK", 129, 16, 30, 14),
        sys::PushButton(IDCANCEL, "Cancel", 129, 36, 30, 14),
        sys::HScrollBar(kRadiusBar, 14, 36, 95, 9),
    };
    return t;
}

struct FilterSeen {
    std::vector<std::pair<WPARAM, int>> scrolls;  // (code, position)
    std::string text;
};
FilterSeen filterSeen;

// Starts the bar at 91, the middle of 0..182, so there is room to scroll either way. It logs every
// scroll message and copies the edit's text just before ending, while the control still exists.
BOOL FilterProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(d, "Lowpass filter");
            SetScrollRange(GetDlgItem(d, kRadiusBar), SB_CTL, 0, 182, FALSE);
            SetScrollPos(GetDlgItem(d, kRadiusBar), SB_CTL, 91, FALSE);
            SetDlgItemInt(d, kRadiusEdit, 91, TRUE);
            return TRUE;
        case WM_HSCROLL: {
            int pos = LOWORD(static_cast<std::uintptr_t>(lParam));
            filterSeen.scrolls.emplace_back(wParam, pos);
            // A scroll bar control doesn't keep a new position by itself; its owner has to set it.
            // Here that happens for the final thumb position alone, so line, page and tracking
            // messages are logged but leave the bar at 91.
            if (wParam == SB_THUMBPOSITION) {
                SetScrollPos(SCROLLCONTROL(lParam), SB_CTL, pos, TRUE);
            }
            return TRUE;
        }
        case WM_COMMAND:
            // Notifications from the edit arrive as WM_COMMAND as well, so the id is checked
            // before the dialog is ended.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                char text[32];
                GetDlgItemText(d, kRadiusEdit, text, sizeof text);
                filterSeen.text = text;
                EndDialog(d, LOWORD(wParam));
            }
            return TRUE;
        default:
            return FALSE;
    }
}

class FilterDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        filterSeen = FilterSeen{};
        sys::RegisterDialogTemplate("FILTER1", Filter1Template());
    }

    // Hands script errors back to the caller instead of expecting none as RunShape does, because
    // one test provokes them. DialogBox's value goes out through result.
    sys::ScriptResult RunFilter(const std::string& script, int* result) {
        return WithScript(script,
                          [&] { *result = DialogBox(nullptr, "FILTER1", owner, &FilterProc); });
    }

    static std::string Box(int x, int y, int w, int h) {
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
               std::to_string(h);
    }
};

TEST_F(FilterDialogTest, TheFocusedPushButtonLooksLikeTheDefault) {
    HWND dialog = CreateDialog(nullptr, "FILTER1", owner, &FilterProc);
    ASSERT_NE(dialog, nullptr);
    auto looksDefault = [&](int id) {
        return (SendDlgItemMessage(dialog, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    };
    struct Step {
        int focus;
        bool okDefault, cancelDefault;
    };
    // The steps share one dialog and depend on their order: each starts from the focus the
    // previous one left, which covers moves between the two buttons as well as moves away from
    // them.
    const Step steps[] = {
        {103, true, false},       // the edit: the template's default
        {IDCANCEL, false, true},  // a push button with the focus takes the look
        {IDOK, true, false},     {IDCANCEL, false, true},
        {113, true, false},  // the scroll bar: the default gets it back
    };
    for (const Step& s : steps) {
        SetFocus(GetDlgItem(dialog, s.focus));
        EXPECT_EQ(looksDefault(IDOK), s.okDefault) << "focus on " << s.focus;
        EXPECT_EQ(looksDefault(IDCANCEL), s.cancelDefault) << "focus on " << s.focus;
    }
    // The id is in the low word; the high word carries a flag. The default look follows the focus,
    // but the id that Enter falls back on does not.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0))), IDOK)
        << "the dialog's default stays the template's";
    DestroyWindow(dialog);
}

TEST_F(FilterDialogTest, DialogCommandListsControlsPlacedByDialogUnits) {
    int result = 0;
    sys::ScriptResult out = RunFilter("dialog\nkey Escape", &result);
    ASSERT_EQ(out.error, "");
    ASSERT_EQ(out.lines.size(), 6u);
    int bx = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    int by = HIWORD(static_cast<DWORD>(GetDialogBaseUnits()));
    POINT ownerClient{0, 0};
    ClientToScreen(owner, &ownerClient);
    // The dialog's client area starts at the template position from the owner's client area.
    int cx = ownerClient.x + 10 * bx / 4;
    int cy = ownerClient.y + 33 * by / 8;
    EXPECT_EQ(out.lines[0].rfind("dialog \"Lowpass filter\" ", 0), 0u) << out.lines[0];
    // Sizes are the difference of two converted edges, not a converted size. With bx = 9 the
    // edit's edges are 109 * 9 / 4 = 245 and 79 * 9 / 4 = 177, giving 68, while 30 * 9 / 4 would
    // give 67.
    EXPECT_EQ(out.lines[2], "control 103 EDIT \"91\" " +
                                Box(cx + 79 * bx / 4, cy + 16 * by / 8, 109 * bx / 4 - 79 * bx / 4,
                                    28 * by / 8 - 16 * by / 8) +
                                " focus");
    EXPECT_EQ(out.lines[5], "control 113 SCROLLBAR \"\" " +
                                Box(cx + 14 * bx / 4, cy + 36 * by / 8, 109 * bx / 4 - 14 * bx / 4,
                                    45 * by / 8 - 36 * by / 8) +
                                " range=0..182 pos=91");
    EXPECT_EQ(out.lines[3].rfind("control 1 BUTTON \"OK\" ", 0), 0u) << out.lines[3];
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FilterDialogTest, ADialogIsKeptOnTheScreen) {
    // Puts the owner's corner so near the bottom right of the screen that a dialog placed from its
    // client area would run off both edges. It must be shifted just far enough for its right and
    // bottom edges to meet the screen's.
    MoveWindow(owner, kScreenWidth - 60, kScreenHeight - 50, 200, 200, TRUE);
    int result = 0;
    sys::ScriptResult out = RunFilter("dialog\nkey Escape", &result);
    ASSERT_FALSE(out.lines.empty());
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(
        std::sscanf(out.lines[0].c_str(), "dialog \"Lowpass filter\" %d %d %d %d", &x, &y, &w, &h),
        4)
        << out.lines[0];
    EXPECT_EQ(x + w, kScreenWidth);
    EXPECT_EQ(y + h, kScreenHeight);
}

TEST_F(FilterDialogTest, ACentredDialogIsCentredOverItsOwner) {
    DialogTemplate t = Filter1Template();
    t.style |= DS_CENTER;
    // Registering under the same name replaces the template from SetUp, so RunFilter picks up the
    // centred one.
    sys::RegisterDialogTemplate("FILTER1", t);
    int result = 0;
    sys::ScriptResult out = RunFilter("dialog\nkey Escape", &result);
    ASSERT_FALSE(out.lines.empty());
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(
        std::sscanf(out.lines[0].c_str(), "dialog \"Lowpass filter\" %d %d %d %d", &x, &y, &w, &h),
        4);
    RECT o;
    GetWindowRect(owner, &o);
    // Compares doubled centres to avoid halves. The owner spans 40 to 540, sum 580; a dialog 301
    // wide placed at 139 gives 579, and that odd pixel is what the tolerance of 1 allows.
    EXPECT_LE(std::abs(2 * x + w - (o.left + o.right)), 1);
    EXPECT_LE(std::abs(2 * y + h - (o.top + o.bottom)), 1);
}

TEST_F(FilterDialogTest, SetTypesOverTheTextAndPressClicksTheButton) {
    int result = 0;
    // The edit starts with 91, so a result of exactly 120 shows that the old text was replaced and
    // not added to.
    sys::ScriptResult out = RunFilter("set 103 120\npress 1", &result);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(filterSeen.text, "120");
}

struct ScrollCase {
    const char* script;
    std::vector<WPARAM> codes;
};

TEST_F(FilterDialogTest, ScrollCommandOperatesTheBarWithTheMouseAndKeys) {
    const ScrollCase cases[] = {
        {"scroll 113 lineright", {SB_LINERIGHT, SB_ENDSCROLL}},
        {"scroll 113 lineleft", {SB_LINELEFT, SB_ENDSCROLL}},
        {"scroll 113 pageleft", {SB_PAGELEFT, SB_ENDSCROLL}},
        {"scroll 113 pageright", {SB_PAGERIGHT, SB_ENDSCROLL}},
        {"scroll 113 home", {SB_TOP, SB_ENDSCROLL}},
        {"scroll 113 end", {SB_BOTTOM, SB_ENDSCROLL}},
    };
    for (const ScrollCase& c : cases) {
        // Each row opens a new dialog with the bar back at 91, and the log has to start empty with
        // it, or the codes of earlier rows would be compared too.
        filterSeen = FilterSeen{};
        int result = 0;
        sys::ScriptResult out = RunFilter(std::string(c.script) + "\nkey Escape", &result);
        EXPECT_EQ(out.error, "") << c.script;
        std::vector<WPARAM> codes;
        for (const auto& [code, pos] : filterSeen.scrolls) {
            codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codes) << c.script;
    }
}

TEST_F(FilterDialogTest, ThumbDragEndsAtTheAskedPosition) {
    int result = 0;
    sys::ScriptResult out = RunFilter("scroll 113 thumb 150\ndialog\nkey Escape", &result);
    ASSERT_EQ(out.error, "");
    // The least a drag can send is one tracking message, the final position and the end of the
    // scroll. The checks below index from both ends, as the number of tracking messages in between
    // isn't fixed.
    ASSERT_GE(filterSeen.scrolls.size(), 3u);
    auto n = filterSeen.scrolls.size();
    // The bar has fewer pixels than positions, so the drag ends on the position nearest to
    // 150 that a pixel shows: never more than one off, as the range is under twice the room.
    const auto [code, pos] = filterSeen.scrolls[n - 2];
    EXPECT_EQ(code, WPARAM{SB_THUMBPOSITION});
    EXPECT_NEAR(pos, 150, 1);
    EXPECT_EQ(filterSeen.scrolls[n - 1].first, WPARAM{SB_ENDSCROLL});
    EXPECT_EQ(filterSeen.scrolls[0].first, WPARAM{SB_THUMBTRACK});
    // The bar is the last item, so the last line printed is its own. It shows the position
    // FilterProc stored on SB_THUMBPOSITION.
    EXPECT_NE(out.lines.back().find("pos=" + std::to_string(pos)), std::string::npos)
        << out.lines.back();
}

struct ErrorCase {
    const char* script;
    const char* error;
};

TEST_F(FilterDialogTest, CommandsReportWhatIsMissing) {
    const ErrorCase cases[] = {
        {"press 77", "has no control 77"},
        {"set 113 5", "not a EDIT"},
        {"scroll 113 sideways", "unknown scroll action"},
        {"press x", "not a number"},
    };
    for (const ErrorCase& c : cases) {
        int result = 0;
        sys::ScriptResult out = RunFilter(c.script, &result);
        EXPECT_NE(out.error.find(c.error), std::string::npos) << c.script << ": " << out.error;
    }
    // Runs outside any modal call, so there is no dialog for the command to find.
    EXPECT_NE(Run("dialog").error.find("no dialog is up"), std::string::npos);
}

}  // namespace
