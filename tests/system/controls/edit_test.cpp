// Edits: typing, the text limit, the editing keys, the mouse, focus and what each tells the
// parent.
#include <algorithm>

#include "controls_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/gdi/gdi.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

// Drives edit controls inside the fixture's parent window with messages and input scripts, then
// checks their text, their selection and the WM_COMMAND codes the parent wrote down. MakeEdit
// hands a test a focused control and an empty log, so Codes shows what the test itself caused. The
// log is shared by the controls of the parent, and Codes picks out one control by its handle.
// Script points are in the parent's client area, while ClientPixel takes points of the control's
// own.
constexpr RECT kEditRect{20, 20, 180, 44};

class EditTest : public ControlTest {
  protected:
    HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, RECT r = kEditRect) {
        HWND e = Make(WC_EDIT, "", style | WS_BORDER | WS_TABSTOP, r, 103);
        SetFocus(e);
        sys::RunUntilIdle();
        // Creating and focusing the edit sends codes such as EN_SETFOCUS; left in the log, they
        // would break the exact sequences compared later.
        Log().clear();
        return e;
    }
    static std::pair<int, int> Selection(HWND e) {
        int start = -1;
        int end = -1;
        // The control writes both ends through the pointers. The -1 start values make an
        // unanswered message show up as {-1, -1} instead of a believable {0, 0}.
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    static int Count(const std::vector<WORD>& codes, WORD code) {
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
};

TEST_F(EditTest, EachTypedCharacterTellsUpdateThenChange) {
    HWND e = MakeEdit();
    RunOk("type \"42\"");
    EXPECT_EQ(TextOf(e), "42");
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_NE(SendMessage(e, EM_GETMODIFY, 0, 0), 0);
}

TEST_F(EditTest, SetTextTellsChangeAndIsNotAUserChange) {
    HWND e = MakeEdit();
    SetWindowText(e, "91");
    EXPECT_EQ(Codes(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), 0);
    char buffer[2] = {};
    // The size counts the terminating null: 2 bytes hold "9" and the null, and the returned 1
    // leaves the null out.
    EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 1)
        << "WM_GETTEXT copies no more than the buffer holds";
    EXPECT_STREQ(buffer, "9");
}

TEST_F(EditTest, LimitLetsOneCharacterLessBeTyped) {
    HWND e = MakeEdit();
    SendMessage(e, EM_LIMITTEXT, 10, 0);
    RunOk("type \"12345678901\"");
    // A limit of 10 stops typing at 9 characters, so of the 11 typed the last two are refused.
    EXPECT_EQ(TextOf(e), "123456789");
    EXPECT_EQ(Count(Codes(e), EN_MAXTEXT), 2) << "the 10th and the 11th character";
    EXPECT_EQ(Count(Codes(e), EN_CHANGE), 9);

    // Over a selection there is room again; WM_SETTEXT is not limited.
    SendMessage(e, EM_SETSEL, 0, 3);
    // Three of the nine characters are replaced by one: 9 - 3 + 1 = 7, which is below the limit.
    RunOk("type \"x\"");
    EXPECT_EQ(TextOf(e), "x456789");
    SetWindowText(e, "123456789012345");
    EXPECT_EQ(TextOf(e), "123456789012345");
}

TEST_F(EditTest, EditingKeys) {
    // Equal selStart and selEnd mean a bare caret with nothing selected.
    struct Case {
        const char* script;
        const char* text;
        int selStart;
        int selEnd;
    };
    // Every case starts from "abc" with the caret at the start.
    const Case cases[] = {
        {"key End\ntype x", "abcx", 4, 4},
        {"key End\nkey Backspace", "ab", 2, 2},
        {"key Backspace", "abc", 0, 0},
        {"key Delete", "bc", 0, 0},
        {"key End\nkey Delete", "abc", 3, 3},
        {"key End\nkey Home\ntype \">\"", ">abc", 1, 1},
        {"key Right\nkey Shift+End", "abc", 1, 3},
        {"key End\nkey Shift+Left\nkey Shift+Left\ntype Z", "aZ", 2, 2},
        {"key Right\nkey Shift+Right\nkey Backspace", "ac", 1, 1},
        {"key End\nkey Right\nkey Left", "abc", 2, 2},
    };
    HWND e = MakeEdit();
    for (const Case& c : cases) {
        // One edit serves every case, so this call must reset the caret as well as the text. The
        // second case leaves the caret at 2, and the third expects Backspace to find nothing
        // before it.
        SetWindowText(e, "abc");
        RunOk(c.script);
        EXPECT_EQ(TextOf(e), c.text) << c.script;
        EXPECT_EQ(Selection(e), std::make_pair(c.selStart, c.selEnd)) << c.script;
    }
}

TEST_F(EditTest, SelectAllAsTheDialogDoesOnTab) {
    HWND e = MakeEdit();
    EXPECT_NE(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, 0);
    EXPECT_NE(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, 0);
    SetWindowText(e, "181");
    SendMessage(e, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    // With null pointers the answer is in the return value alone, start in the low word and end in
    // the high word. The end of -1 has become 3, the length of "181".
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    RunOk("type 7");
    EXPECT_EQ(TextOf(e), "7");
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(-1)), 0);
    EXPECT_EQ(Selection(e), std::make_pair(1, 1)) << "a start of -1 only removes the selection";
}

TEST_F(EditTest, SelectionIsDrawnHighlighted) {
    HWND e = MakeEdit();
    SetWindowText(e, "WWWW");
    SendMessage(e, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    sys::RunUntilIdle();
    HDC dc = GetDC(e);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(e, dc);
    RECT client;
    GetClientRect(e, &client);
    int top = (client.bottom - tm.tmHeight) / 2;
    // The sampled pixel has to be background within the text line; one on a stroke of a letter
    // would have the text colour.
    EXPECT_EQ(ClientPixel(e, 3, top), Sys(COLOR_HIGHLIGHT));
    SetFocus(parent_);
    sys::RunUntilIdle();
    EXPECT_EQ(ClientPixel(e, 3, top), Sys(COLOR_WINDOW)) << "the selection hides without focus";
}

TEST_F(EditTest, MouseSetsTheCaretAndDragSelects) {
    HWND e = MakeEdit();
    SetWindowText(e, "abc");
    RunOk("click " + At(170, 32));
    EXPECT_EQ(Selection(e), std::make_pair(3, 3)) << "a click right of the text: the end";
    // The drag runs right to left, from after "c" to before "a", yet EM_GETSEL reports the lower
    // end first: 0, 3.
    RunOk(Drag({170, 32}, {21, 32}));
    EXPECT_EQ(Selection(e), std::make_pair(0, 3));
    RunOk("type q");
    EXPECT_EQ(TextOf(e), "q");
}

TEST_F(EditTest, FocusNotifications) {
    HWND a = MakeEdit();
    // Made with Make and not MakeEdit, which would already move the focus to b and wipe the codes
    // checked here.
    HWND b = Make(WC_EDIT, "", ES_AUTOHSCROLL, {20, 60, 180, 84}, 101);
    Log().clear();
    SetFocus(b);
    EXPECT_EQ(Codes(a), std::vector<WORD>{EN_KILLFOCUS});
    EXPECT_EQ(Codes(b), std::vector<WORD>{EN_SETFOCUS});
}

// A narrow edit scrolls sideways with ES_AUTOHSCROLL; without it typing stops when full.
TEST_F(EditTest, LongTextScrollsOrStops) {
    // 40 characters cannot fit in edits 80 - 20 = 60 pixels wide.
    const std::string typed = "0123456789012345678901234567890123456789";
    HWND scrolling = MakeEdit(ES_AUTOHSCROLL, {20, 20, 80, 44});
    RunOk("type " + typed);
    EXPECT_EQ(TextOf(scrolling), typed);
    EXPECT_GT(Count(Codes(scrolling), EN_HSCROLL), 0);
    // Typed over with one character, the edit scrolls back: a click at its left edge is
    // before that character, not after it.
    SendMessage(scrolling, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    RunOk("type x\nclick " + At(22, 32));
    EXPECT_EQ(Selection(scrolling), std::make_pair(0, 0));

    // MakeEdit clears the shared log, so the EN_HSCROLL count of the first edit has to be read
    // before this line.
    HWND fixed = MakeEdit(0, {20, 60, 80, 84});
    RunOk("type " + typed);
    EXPECT_LT(TextOf(fixed).size(), typed.size());
    // Searching backwards from index 0 can match at index 0 alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(typed.rfind(TextOf(fixed), 0), 0u) << "what fits is kept";
    EXPECT_GT(Count(Codes(fixed), EN_MAXTEXT), 0);
}

TEST_F(EditTest, ShowsTheIBeamCursor) {
    MakeEdit();
    EXPECT_EQ(RunOk("move " + At(60, 32) + "\ncursor"), Lines({"cursor ibeam"}));
    // The point is outside the edit but inside the parent, whose class cursor is the arrow.
    EXPECT_EQ(RunOk("move " + At(300, 200) + "\ncursor"), Lines({"cursor arrow"}));
}

}  // namespace
