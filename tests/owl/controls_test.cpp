// Control objects bound to a dialog's controls by id, the scroll bar's own actions, and a
// dialog that answers its commands itself seeing the system Close as a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/controls/controls.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dlgtemplate.h"
#include "system/window/messages.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

// Tests control objects against the controls of a dialog built from a template. SetUp registers
// one template, OWLPANEL, that both dialog classes use: TPanel ties objects to four of its
// controls, while TBusy has no control objects and takes WM_COMMAND itself. The ids must agree
// between the template, the control objects and the response entry for the bar. What reaches a
// dialog's responses is logged as text in calls, which SetUp clears along with the deletion count.
constexpr int kEdit = 103;
constexpr int kBar = 113;
constexpr int kCheck = 111;
constexpr int kRound = 105;

int deleted = 0;
std::vector<std::string> calls;

// Keeps a control object for each kind of control and records what reaches the dialog.
class TPanel : public TDialog {
  public:
    // The control objects are made before the dialog has a window and get their handles when
    // MakeWindow creates it. The panel is their parent, so its destructor has no deletes of its
    // own for them.
    explicit TPanel(TWindowsObject* parent) : TDialog(parent, "OWLPANEL") {
        Edit = new TEdit(this, kEdit, 10);
        Bar = new TScrollBar(this, kBar);
        Check = new TCheckBox(this, kCheck, nullptr);
        Round = new TRadioButton(this, kRound, nullptr);
        Title = "Panel";
    }
    ~TPanel() override { ++deleted; }
    // The scroll test's expected end positions, 0 and 182, rest on this range.
    void SetupWindow() override { Bar->SetRange(0, 182); }
    void IDBar(TMessage& msg) { calls.push_back("bar " + std::to_string(msg.WParam)); }
    TEdit* Edit;
    TScrollBar* Bar;
    TCheckBox* Check;
    TRadioButton* Round;
    DECLARE_RESPONSE_TABLE(TPanel);
};
// The response is picked by the control's id added to ID_FIRST, so changing kBar here without
// changing the template would cut the bar off.
DEFINE_RESPONSE_TABLE(TPanel, TDialog, owl::Respond<&TPanel::IDBar>(ID_FIRST + kBar));

// Answers every command itself and never calls the library's handling.
class TBusy : public TDialog {
  public:
    explicit TBusy(TWindowsObject* parent) : TDialog(parent, "OWLPANEL") {}
    ~TBusy() override { ++deleted; }
    // Since nothing is passed on, a Cancel command leaves this dialog open; the last test relies
    // on that.
    void WMCommand(TMessage& msg) { calls.push_back("command " + std::to_string(msg.WParam)); }
    DECLARE_RESPONSE_TABLE(TBusy);
};
DEFINE_RESPONSE_TABLE(TBusy, TDialog, owl::Respond<&TBusy::WMCommand>(WM_COMMAND));

class OwlControlsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        deleted = 0;
        calls.clear();
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.cx = 170;
        t.cy = 70;
        t.items = {sys::EditText(kEdit, 10, 10, 40, 12),
                   sys::HScrollBar(kBar, 10, 30, 95, 9),
                   sys::AutoCheckBox(kCheck, "&Check", 10, 45, 60, 12),
                   sys::RadioButton(kRound, "R&ound", 80, 45, 40, 12),
                   sys::DefPushButton(IDOK, "OK", 129, 10, 30, 14),
                   sys::PushButton(IDCANCEL, "Cancel", 129, 30, 30, 14)};
        sys::RegisterDialogTemplate("OWLPANEL", t);
        app = std::make_unique<TApplication>("Owl Test", nullptr, nullptr, nullptr, SW_SHOW);
    }
    void TearDown() override {
        app.reset();
        HeadlessTest::TearDown();
    }
    // Plays the part of the scroll bar control, which reports to its parent window. The thumb
    // position and the bar's handle travel together in the last parameter, and the handle tells
    // which bar the message is about.
    static void Scroll(TScrollBar* bar, WPARAM code, int pos = 0) {
        SendMessage(GetParent(bar->HWindow), WM_HSCROLL, code, MAKESCROLLLPARAM(pos, bar->HWindow));
    }
    std::unique_ptr<TApplication> app;
};

TEST_F(OwlControlsTest, ControlObjectsAreBoundByIdAndDeletedWithTheDialog) {
    auto* panel = new TPanel(nullptr);
    ASSERT_EQ(app->MakeWindow(panel), panel);
    EXPECT_EQ(panel->Edit->HWindow, GetDlgItem(panel->HWindow, kEdit));
    EXPECT_EQ(panel->Bar->HWindow, GetDlgItem(panel->HWindow, kBar));
    EXPECT_NE(panel->Check->HWindow, nullptr);
    char caption[16] = {};
    GetWindowText(panel->HWindow, caption, sizeof caption);
    // The template sets no caption, so this text comes from the Title given in the constructor.
    EXPECT_STREQ(caption, "Panel");
    // The edit takes at most 9 characters: its buffer is 10 with the terminating zero.
    EXPECT_EQ(SendMessage(panel->Edit->HWindow, EM_GETLIMIT, 0, 0), 10);
    panel->Edit->SetText("91");
    char text[10] = {};
    // The count leaves out the terminating zero: "91" gives 2.
    EXPECT_EQ(panel->Edit->GetText(text, sizeof text), 2);
    EXPECT_STREQ(text, "91");
    panel->Check->Check();
    EXPECT_EQ(panel->Check->GetCheck(), BF_CHECKED);
    // Asks the dialog rather than the object, to show that both see the same control.
    EXPECT_EQ(IsDlgButtonChecked(panel->HWindow, kCheck), UINT(BST_CHECKED));
    panel->Round->Check();
    panel->Round->Uncheck();
    EXPECT_EQ(panel->Round->GetCheck(), BF_UNCHECKED);
    // Saved before the delete, since the handle can't be read from the object afterwards.
    HWND hwnd = panel->HWindow;
    delete panel;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(deleted, 1);
}

TEST_F(OwlControlsTest, ScrollBarMovesItselfAndPassesTheEndOnToTheDialog) {
    auto* panel = new TPanel(nullptr);
    ASSERT_EQ(app->MakeWindow(panel), panel);
    TScrollBar* bar = panel->Bar;
    struct Case {
        WPARAM code;
        int thumb;
        int want;  // from position 100, range 0..182
    };
    // From 100 a line moves by 1 and a page by 10, so SB_PAGERIGHT gives 110. SB_LEFT and SB_RIGHT
    // jump to the ends of the range, the thumb codes take the position carried in the message, and
    // SB_ENDSCROLL moves nothing.
    const Case cases[] = {
        {SB_LINERIGHT, 0, 101},  {SB_LINELEFT, 0, 99},
        {SB_PAGERIGHT, 0, 110},  {SB_PAGELEFT, 0, 90},
        {SB_LEFT, 0, 0},         {SB_RIGHT, 0, 182},
        {SB_THUMBTRACK, 37, 37}, {SB_THUMBPOSITION, 150, 150},
        {SB_ENDSCROLL, 0, 100},
    };
    for (const Case& c : cases) {
        // Put back for each case, so that no result depends on the case before it.
        bar->SetPosition(100);
        calls.clear();
        Scroll(bar, c.code, c.thumb);
        EXPECT_EQ(bar->GetPosition(), c.want) << "code " << c.code;
        // Only the end of a scroll action reaches the dialog's response for the bar.
        std::vector<std::string> want;
        if (c.code == SB_ENDSCROLL) {
            want.push_back("bar " + std::to_string(SB_ENDSCROLL));
        }
        EXPECT_EQ(calls, want) << "code " << c.code;
    }
    // Positions are held within the range: 500 becomes 182, and moving by -200 from there would
    // give -18, which becomes 0. DeltaPos returns the position it arrives at.
    bar->SetPosition(500);
    EXPECT_EQ(bar->GetPosition(), 182);
    EXPECT_EQ(bar->DeltaPos(-200), 0);
    // Starting values outside the expected answers, so a GetRange that wrote nothing would fail
    // the checks.
    int low = -1, high = -1;
    bar->GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 182);
    delete panel;
}

TEST_F(OwlControlsTest, SystemCloseReachesADialogThatAnswersItsCommandsAsCancel) {
    auto* parent = new TWindow(nullptr, "Owner");
    ASSERT_EQ(app->MakeWindow(parent), parent);
    auto* busy = new TBusy(parent);
    ASSERT_EQ(app->MakeWindow(busy), busy);
    SendMessage(busy->HWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"command " + std::to_string(IDCANCEL)}));
    EXPECT_TRUE(IsWindow(busy->HWindow));
    EXPECT_EQ(deleted, 0);
    // Only TBusy counts its deletion, so the 1 below shows that the owner deleted the dialog that
    // was still open.
    delete parent;
    EXPECT_EQ(deleted, 1);
}

}  // namespace
