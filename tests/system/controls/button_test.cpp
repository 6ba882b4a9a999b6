// Buttons: what a click and Space tell the parent, which kinds check themselves, group boxes,
// and the default-button and check-mark looks.
#include "controls_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/msgbox.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/paint.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

class ButtonTest : public ControlTest {};

// 100 by 28 pixels, in the same coordinates as the clicks: (60, 30) and (30, 34) fall inside it,
// (200, 200) outside.
constexpr RECT kButtonRect{20, 20, 120, 48};

TEST_F(ButtonTest, PushButtonTellsClickedOnlyWhenReleasedInside) {
    HWND ok = Make(WC_BUTTON, "OK", BS_PUSHBUTTON, kButtonRect, IDOK);
    RunOk("click " + At(60, 30));
    EXPECT_EQ(Codes(ok), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(Log().back().control, ok);

    // Codes reads what the log holds, so the first click has to go before the next check can
    // expect nothing.
    Log().clear();
    RunOk("down " + At(60, 30) + "\nmove " + At(200, 200) + "\nup " + At(200, 200));
    EXPECT_TRUE(Codes(ok).empty()) << "released outside the button";
    // Only the pushed bit is tested, because the state carries other bits too, such as the focus.
    EXPECT_EQ(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "left pushed in";
}

TEST_F(ButtonTest, SpaceOnTheFocusedButtonClicksIt) {
    HWND ok = Make(WC_BUTTON, "OK", BS_DEFPUSHBUTTON, kButtonRect, IDOK);
    // Keys go to the window with the focus, so without this the Space would not reach the button.
    SetFocus(ok);
    RunOk("key Space");
    EXPECT_EQ(Codes(ok), std::vector<WORD>{BN_CLICKED});
    EXPECT_NE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
}

// Which kinds check themselves when clicked; every kind tells BN_CLICKED.
TEST_F(ButtonTest, OnlyAutomaticKindsCheckThemselves) {
    struct Case {
        DWORD kind;
        LRESULT afterOneClick;
        LRESULT afterTwoClicks;
    };
    // BS_AUTO3STATE goes from unchecked to checked to indeterminate in two clicks, while
    // BS_AUTORADIOBUTTON stays checked, as clicking it again does not clear it.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
        {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},
        {BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
        {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // WS_GROUP lets each button start a group of its own, so the automatic radio button is
        // tested without neighbours.
        HWND b = Make(WC_BUTTON, "&Square", c.kind | WS_GROUP, kButtonRect, 106);
        Log().clear();
        RunOk("click " + At(30, 34));
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.afterOneClick);
        RunOk("click " + At(30, 34));
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.afterTwoClicks);
        EXPECT_EQ(Codes(b), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
        // The next kind is made at the same place, so this one must be gone or two buttons would
        // lie under the same click.
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, SetCheckIsWhatGetCheckReads) {
    HWND radio = Make(WC_BUTTON, "R&ound", BS_RADIOBUTTON, kButtonRect, 105);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessage(radio, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The radio button above keeps the value it is sent, but a push button must go on reading as
    // unchecked after the same message.
    HWND push = Make(WC_BUTTON, "OK", BS_PUSHBUTTON, {20, 60, 120, 88}, IDOK);
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a push button has no check";
    EXPECT_TRUE(Codes(radio).empty()) << "BM_SETCHECK is not a click";
}

TEST_F(ButtonTest, AutomaticRadioButtonClearsTheOthersOfItsGroup) {
    // A group runs from a control with WS_GROUP up to the next one that has it, so A and B are one
    // group and C starts another. The click at (30, 60) lands in B, which must clear A and leave C
    // alone.
    HWND first = Make(WC_BUTTON, "A", BS_AUTORADIOBUTTON | WS_GROUP, {20, 20, 120, 40}, 1);
    HWND second = Make(WC_BUTTON, "B", BS_AUTORADIOBUTTON, {20, 50, 120, 70}, 2);
    HWND other = Make(WC_BUTTON, "C", BS_AUTORADIOBUTTON | WS_GROUP, {20, 80, 120, 100}, 3);
    // Set by message rather than by a click, so the only click in this test is the one on B.
    SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    RunOk("click " + At(30, 60));
    EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
}

// As in an options dialog, where a scroll bar made before the group box "Rubber" lies in it:
// the group box is above it in z-order, yet the control shows and takes the mouse.
TEST_F(ButtonTest, GroupBoxLetsTheMouseAndTheEyeThroughToWhatItFrames) {
    HWND radio = Make(WC_BUTTON, "R&ound", BS_RADIOBUTTON, {20, 40, 120, 60}, 105);
    HWND group = Make(WC_BUTTON, "Rubber", BS_GROUPBOX, {10, 10, 200, 120}, 998);
    // Made later, the group box lies above the radio button. This is asserted first because in the
    // other order the checks below would pass without testing anything.
    ASSERT_EQ(GetWindow(group, GW_HWNDNEXT), radio) << "the group box is above the radio button";
    EXPECT_NE(GetWindowLong(group, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TRANSPARENT), 0);
    // Forces the radio button to be drawn again under the group box, so the pixel read next shows
    // whether the box covers it.
    InvalidateRect(radio, nullptr, TRUE);
    sys::RunUntilIdle();
    EXPECT_EQ(ClientPixel(radio, 6, 10), Sys(COLOR_WINDOW)) << "the radio circle shows";
    // The point (30, 50) lies in both rectangles, so the click reaches the radio button only if
    // the group box lets it through.
    RunOk("click " + At(30, 50));
    EXPECT_EQ(Codes(radio), std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(Codes(group).empty());
}

TEST_F(ButtonTest, DialogCodesTellTheKinds) {
    struct Case {
        DWORD kind;
        LRESULT code;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND b = Make(WC_BUTTON, "x", c.kind, kButtonRect, 7);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.kind;
        DestroyWindow(b);
    }
    HWND b = Make(WC_BUTTON, "x", BS_PUSHBUTTON, kButtonRect, 7);
    // Changing the style of a button that already exists must change its answer too: the code is
    // expected to follow the present kind, not the one it was made with.
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, DefaultButtonHasTheThickerFrame) {
    HWND plain = Make(WC_BUTTON, "Cancel", BS_PUSHBUTTON, {20, 20, 100, 48}, IDCANCEL);
    HWND def = Make(WC_BUTTON, "OK", BS_DEFPUSHBUTTON, {20, 60, 100, 88}, IDOK);
    // Column 0 is frame colour on both buttons. Column 1 tells them apart: the plain one already
    // shows its highlight there, the default one a second line of frame. Row 10 keeps clear of the
    // corners.
    EXPECT_EQ(ClientPixel(plain, 0, 10), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(ClientPixel(def, 0, 10), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(ClientPixel(plain, 1, 10), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(ClientPixel(def, 1, 10), Sys(COLOR_WINDOWFRAME));
}

TEST_F(ButtonTest, CheckBoxShowsItsMark) {
    HWND box = Make(WC_BUTTON, "&Shift to center", BS_AUTOCHECKBOX, {20, 20, 160, 44}, 111);
    // The button is 24 pixels high, so the box starts at row 5, as 11 / 2 rounds down, and its
    // middle is row 11.
    const int middleY = (24 - 13) / 2 + 6;  // the middle row of the 13-pixel box, centred
    // Read before the click as well, so the dark pixel found afterwards must come from the mark
    // and not from the empty box.
    EXPECT_EQ(ClientPixel(box, 6, middleY), Sys(COLOR_WINDOW));
    RunOk("click " + At(30, 32));
    EXPECT_EQ(ClientPixel(box, 6, middleY), Sys(COLOR_WINDOWTEXT));
}

}  // namespace
