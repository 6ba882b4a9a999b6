// The application's MakeWindow and ExecDialog, and closing dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/core/msgbox.h"
#include "system/dialog/dlgtemplate.h"
#include "system/window/messages.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace {

// Checks who owns a window or dialog object once it is handed to the application, both when making
// it works and when it fails. The tests pass TFragile and TScripted objects to MakeWindow or
// ExecDialog; destructors and overrides write to the file-wide counters, which can still be read
// after the object is gone. SetUp clears deleted and setups and registers the dialog template
// before a test runs, while tests that loop over cases clear deleted again for each case.
int deleted = 0;
int setups = 0;
int lastAsked = 0;  // how often the last deleted TScripted was asked whether it may close

// A window whose making fails in the way the test chooses.
class TFragile : public TWindow {
  public:
    enum class Fault { None, Status, CreateRefused };
    explicit TFragile(Fault fault) : TWindow(nullptr, "Fragile"), fault_(fault) {
        // This fault is already in place before MakeWindow gets the object; CreateRefused shows up
        // only while the window is being created.
        if (fault_ == Fault::Status) {
            Status = EM_OUTOFMEMORY;
        }
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 100;
        Attr.H = 80;
    }
    ~TFragile() override { ++deleted; }
    void SetupWindow() override {
        EXPECT_NE(HWindow, nullptr);
        ++setups;
    }
    void WMCreate(TMessage& msg) {
        if (fault_ == Fault::CreateRefused) {
            // A result of -1 from WM_CREATE refuses the window, so the base response is skipped on
            // this path.
            msg.Result = -1;
        } else {
            TWindow::WMCreate(msg);
        }
    }
    DECLARE_RESPONSE_TABLE(TFragile);

  private:
    Fault fault_;
};
DEFINE_RESPONSE_TABLE(TFragile, TWindow, owl::Respond<&TFragile::WMCreate>(WM_CREATE));

// A dialog that answers itself: it posts the given commands to itself when it is set up.
class TScripted : public TDialog {
  public:
    TScripted(TWindowsObject* parent, LPCSTR name, std::vector<UINT> posts, bool agrees)
        : TDialog(parent, name), posts_(std::move(posts)), agrees_(agrees) {}
    ~TScripted() override {
        ++deleted;
        // Copied out because ExecDialog has deleted the dialog by the time the test looks at the
        // count.
        lastAsked = askedToClose;
    }
    void SetupWindow() override {
        // Posted, not sent: the messages wait in the queue until SetupWindow has returned, and
        // then run in the order listed.
        for (UINT id : posts_) {
            // Window messages and command ids share one list, so a command whose id equals
            // WM_CLOSE could not be scripted.
            if (id == WM_CLOSE) {
                PostMessage(HWindow, WM_CLOSE, 0, 0);
            } else {
                PostMessage(HWindow, WM_COMMAND, id, 0);
            }
        }
    }
    BOOL CanClose() override {
        ++askedToClose;
        return agrees_;
    }
    int askedToClose = 0;

  private:
    std::vector<UINT> posts_;
    bool agrees_;
};

class OwlApplicationTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        deleted = 0;
        setups = 0;
        // The template has no items, so the OK and Cancel commands in these tests come only from
        // messages the tests send or post.
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        t.cx = 100;
        t.cy = 40;
        t.caption = "Scripted";
        sys::RegisterDialogTemplate("OWLTEST", t);
        app = std::make_unique<TApplication>("Owl Test", nullptr, nullptr, nullptr, SW_SHOW);
    }
    void TearDown() override {
        app.reset();
        HeadlessTest::TearDown();
    }
    std::unique_ptr<TApplication> app;
};

TEST_F(OwlApplicationTest, MakeWindowReturnsTheObjectWithItsWindowSetUp) {
    TWindowsObject* made = app->MakeWindow(new TFragile(TFragile::Fault::None));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(IsWindow(made->HWindow));
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(sys::RecordedBoxes().empty());
    // A window without a parent stays with the caller after a successful MakeWindow, so the test
    // deletes it.
    delete made;
    EXPECT_EQ(deleted, 1);
}

TEST_F(OwlApplicationTest, MakeWindowFailureReportsAndDeletesTheObject) {
    for (auto fault : {TFragile::Fault::Status, TFragile::Fault::CreateRefused}) {
        deleted = 0;
        sys::ClearRecordedBoxes();
        // Queued before the call, because the failure is reported in a message box while
        // MakeWindow runs.
        sys::QueueBoxAnswer(IDOK);
        EXPECT_EQ(app->MakeWindow(new TFragile(fault)), nullptr);
        EXPECT_EQ(deleted, 1);
        ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
        EXPECT_EQ(sys::RecordedBoxes()[0].caption, "Owl Test");
        EXPECT_EQ(sys::RecordedBoxes()[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
    }
    // A null object gives null back, and no box answer is queued for it.
    EXPECT_EQ(app->MakeWindow(nullptr), nullptr);
}

TEST_F(OwlApplicationTest, ExecDialogReturnsTheResultAndDeletesTheDialog) {
    struct Case {
        std::vector<UINT> posts;
        bool agrees;
        int result;
        int asked;
    };
    // The asked column tells the ways out apart. In the third case OK asks once and is refused,
    // then Cancel ends the dialog without asking, so the count stays at 1.
    const Case cases[] = {
        {{IDOK}, true, IDOK, 1},
        {{IDCANCEL}, true, IDCANCEL, 0},
        {{IDOK, IDCANCEL}, false, IDCANCEL, 1},  // OK refused by CanClose, then Cancel
        {{WM_CLOSE}, true, IDCANCEL, 0},         // the system Close counts as Cancel
    };
    for (const Case& c : cases) {
        deleted = 0;
        int result = app->ExecDialog(new TScripted(nullptr, "OWLTEST", c.posts, c.agrees));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(lastAsked, c.asked);
    }
}

TEST_F(OwlApplicationTest, ExecDialogOfAMissingTemplateReportsAndDeletes) {
    sys::QueueBoxAnswer(IDOK);
    // The result -1 differs from the IDOK and IDCANCEL results above, so a dialog that never ran
    // can be told from one that was answered.
    EXPECT_EQ(app->ExecDialog(new TScripted(nullptr, "NO SUCH DIALOG", {}, true)), -1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(sys::RecordedBoxes().size(), 1u);
}

TEST_F(OwlApplicationTest, ModelessDialogClosesAndIsDeletedOnCancel) {
    auto* dialog = new TScripted(nullptr, "OWLTEST", {}, true);
    ASSERT_EQ(app->MakeWindow(dialog), dialog);
    // Kept in a local because the dialog object no longer exists after Cancel.
    HWND hwnd = dialog->HWindow;
    ASSERT_TRUE(IsWindow(hwnd));
    SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(deleted, 1);
}

TEST_F(OwlApplicationTest, ChildObjectsAreDeletedWithTheirParentOnly) {
    auto* parent = new TFragile(TFragile::Fault::None);
    ASSERT_EQ(app->MakeWindow(parent), parent);
    auto* dialog = new TScripted(parent, "OWLTEST", {}, true);
    ASSERT_EQ(app->MakeWindow(dialog), dialog);
    // Destroying the dialog's window leaves the object to its parent.
    DestroyWindow(dialog->HWindow);
    EXPECT_EQ(dialog->HWindow, nullptr);
    EXPECT_EQ(deleted, 0);
    ASSERT_EQ(parent->ChildList.size(), 1u);
    delete parent;
    // Both the parent and the dialog count their deletion, hence 2.
    EXPECT_EQ(deleted, 2);
}

}  // namespace
