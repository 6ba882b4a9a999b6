// The MDI frame: children made through the client, the active-child pointer, the Window
// commands, Exit through CanClose, and commands passed on to the active child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/core/input.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/window.h"

namespace {

// Drives an MDI frame with its client and child windows through the messages a user's actions
// would cause. Documents and the frame each have an agrees flag that decides whether they may
// close, and their destructors count into file-wide counters that outlive them. SetUp registers
// the menu before it makes the frame, because the frame refers to that menu by name. Deleting or
// shutting down windows changes the frame's ActiveChild, which most of the tests follow.
int childrenDeleted = 0;
int framesDeleted = 0;
std::vector<std::string> commands;

class TDocument : public TWindow {
  public:
    TDocument(TMDIFrame* frame, LPCSTR title) : TWindow(frame, title) {}
    ~TDocument() override { ++childrenDeleted; }
    BOOL CanClose() override { return agrees; }
    // The title goes into the log so that a test can see which document answered.
    void CMPrint(TMessage&) { commands.push_back(Title + " print"); }
    bool agrees = true;
    DECLARE_RESPONSE_TABLE(TDocument);
};
// The entry adds CM_FIRST to the command id, so it answers the plain 500 that the tests send in
// WM_COMMAND.
DEFINE_RESPONSE_TABLE(TDocument, TWindow, owl::Respond<&TDocument::CMPrint>(CM_FIRST + 500));

class TFrame : public TMDIFrame {
  public:
    // Menu positions count from 0, so 1 is the Window menu.
    TFrame() : TMDIFrame("Frame", "OWLMDITEST") { ChildMenuPos = 1; }
    ~TFrame() override { ++framesDeleted; }
    // Answers from the flag alone and does not ask the children.
    BOOL CanClose() override { return agrees; }
    bool agrees = true;
};

class OwlMdiTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        childrenDeleted = 0;
        framesDeleted = 0;
        commands.clear();
        using Item = sys::MenuItemTemplate;
        sys::RegisterMenuResource("OWLMDITEST",
                                  {Item("&File", {Item("E&xit", CM_EXIT)}),
                                   Item("&Window", {Item("&Tile", CM_TILECHILDREN),
                                                    Item("Close &all", CM_CLOSECHILDREN)})});
        frame = new TFrame();
        ASSERT_TRUE(frame->Create());
        ASSERT_NE(frame->ClientWnd, nullptr);
        ASSERT_NE(frame->ClientWnd->HWindow, nullptr);
    }
    void TearDown() override {
        // The Exit test leaves a frame the library has already deleted; the pointer is not
        // cleared, so the counter is what prevents a second delete.
        if (framesDeleted == 0) {
            delete frame;
        }
        HeadlessTest::TearDown();
    }
    TDocument* MakeChild(LPCSTR title) {
        auto* child = new TDocument(frame, title);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(child->Create());
        return child;
    }
    // Sent, so the command has been carried out on return. After a successful CM_EXIT the frame
    // pointer must not be used again.
    void Command(UINT id) { SendMessage(frame->HWindow, WM_COMMAND, id, 0); }
    TFrame* frame = nullptr;
};

TEST_F(OwlMdiTest, TheFrameCarriesItsMenuAndFollowsTheScreen) {
    EXPECT_NE(GetMenu(frame->HWindow), nullptr);
    RECT r;
    GetWindowRect(frame->HWindow, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN));
    sys::InputEvent resize;
    resize.kind = sys::InputEvent::Kind::HostResize;
    resize.w = 500;
    resize.h = 400;
    sys::PostInput(resize);
    // The resize is only queued by PostInput; it has to be worked through before the window is
    // measured.
    sys::RunUntilIdle();
    GetWindowRect(frame->HWindow, &r);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
    // The WM_SIZE response keeps the outer size.
    EXPECT_EQ(frame->Attr.W, 500);
    EXPECT_EQ(frame->Attr.H, 400);
}

TEST_F(OwlMdiTest, ActiveChildFollowsActivation) {
    EXPECT_EQ(frame->ActiveChild, nullptr);
    TDocument* a = MakeChild("A");
    // The frame is the parent object, but the child's window sits inside the client window.
    EXPECT_EQ(GetParent(a->HWindow), frame->ClientWnd->HWindow);
    EXPECT_EQ(frame->ActiveChild, a);
    TDocument* b = MakeChild("B");
    EXPECT_EQ(frame->ActiveChild, b);
    SendMessage(frame->ClientWnd->HWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->HWindow), 0);
    EXPECT_EQ(frame->ActiveChild, a);
    // Deleting the active child hands activation to the one left. ShutDownWindow below deletes its
    // object as well, which makes the count 2.
    delete a;
    EXPECT_EQ(frame->ActiveChild, b);
    b->ShutDownWindow();
    EXPECT_EQ(frame->ActiveChild, nullptr);
    EXPECT_EQ(childrenDeleted, 2);
}

TEST_F(OwlMdiTest, CloseAllClosesTheChildrenThatAgree) {
    // Made first, so it is not the active child when the command arrives; it becomes active once
    // the other two have gone.
    TDocument* stubborn = MakeChild("Stubborn");
    stubborn->agrees = false;
    MakeChild("Willing 1");
    MakeChild("Willing 2");
    Command(CM_CLOSECHILDREN);
    EXPECT_EQ(childrenDeleted, 2);
    EXPECT_EQ(frame->ActiveChild, stubborn);
    EXPECT_TRUE(IsWindow(stubborn->HWindow));
    EXPECT_EQ(frame->ChildList.size(), 2u);  // the client and the stubborn child
}

TEST_F(OwlMdiTest, ExitClosesTheFrameOnlyWhenItAgrees) {
    MakeChild("A");
    frame->agrees = false;
    Command(CM_EXIT);
    EXPECT_EQ(framesDeleted, 0);
    EXPECT_TRUE(IsWindow(frame->HWindow));
    frame->agrees = true;
    // The handle is read while the frame object still exists.
    HWND hwnd = frame->HWindow;
    Command(CM_EXIT);
    EXPECT_EQ(framesDeleted, 1);
    EXPECT_EQ(childrenDeleted, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(OwlMdiTest, CommandsTheFrameDoesNotAnswerGoToTheActiveChild) {
    MakeChild("A");
    TDocument* b = MakeChild("B");
    // B was made last and is active, so it answers first; once it is shut down, the same command
    // reaches A.
    Command(500);
    EXPECT_EQ(commands, (std::vector<std::string>{"B print"}));
    b->ShutDownWindow();
    Command(500);
    EXPECT_EQ(commands, (std::vector<std::string>{"B print", "A print"}));
}

}  // namespace
