// Dispatch by number: lookup through the base classes' tables, the numbering of window
// messages, control notifications and commands, and the default procedure for the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/send.h"
#include "system/window/usermsg.h"
#include "system/window/window.h"

namespace {

// The log that the response functions write and the tests read. The whole file shares it, so SetUp
// empties it and a test that sends several messages clears it in between. Tests compare the entire
// vector, so a second or unwanted response fails just as a missing one does.
std::vector<std::string> calls;

std::string Words(const TMessage& msg) {
    return std::to_string(msg.LP.Lo) + "," + std::to_string(msg.LP.Hi);
}

class TBaseWin : public TWindow {
  public:
    explicit TBaseWin(TWindowsObject* parent) : TWindow(parent, "Base") {
        Attr.X = 10;
        Attr.Y = 10;
        Attr.W = 200;
        Attr.H = 150;
    }
    void WMUser(TMessage&) { calls.push_back("base user"); }
    // Setting Result is how a response gives SendMessage its return value: the test expects 42
    // here, and 0 for the responses that leave Result alone.
    void WMUserResult(TMessage& msg) {
        calls.push_back("base result " + Words(msg));
        msg.Result = 42;
    }
    void CMOpen(TMessage&) { calls.push_back("base open"); }
    DECLARE_RESPONSE_TABLE(TBaseWin);
};
// The base that is added marks the kind of number: WM_USER + 2 is matched against the message
// itself, while CM_FIRST + 10 answers WM_COMMAND with wParam 10.
DEFINE_RESPONSE_TABLE(TBaseWin, TWindow, owl::Respond<&TBaseWin::WMUser>(WM_USER + 1),
                      owl::Respond<&TBaseWin::WMUserResult>(WM_USER + 2),
                      owl::Respond<&TBaseWin::CMOpen>(CM_FIRST + 10));

class TDerivedWin : public TBaseWin {
  public:
    TDerivedWin() : TBaseWin(nullptr) {}
    // Not virtual: this one runs because TDerivedWin's own table has an entry for WM_USER + 1,
    // which is found before the one in TBaseWin's table.
    void WMUser(TMessage&) { calls.push_back("derived user"); }
    void CMSave(TMessage&) { calls.push_back("derived save"); }
    void IDFive(TMessage& msg) { calls.push_back("id 5 code " + std::to_string(msg.LP.Hi)); }
    DECLARE_RESPONSE_TABLE(TDerivedWin);
};
// WM_USER + 2 and CM_FIRST + 10 are not listed here, so a TDerivedWin answers them only because
// the search goes on into TBaseWin's table.
DEFINE_RESPONSE_TABLE(TDerivedWin, TBaseWin, owl::Respond<&TDerivedWin::WMUser>(WM_USER + 1),
                      owl::Respond<&TDerivedWin::CMSave>(CM_FIRST + 11),
                      owl::Respond<&TDerivedWin::IDFive>(ID_FIRST + 5));

// A child window standing for a control with id 5 that answers notification code 3 itself.
class TNotifier : public TWindow {
  public:
    explicit TNotifier(TWindowsObject* parent) : TWindow(parent, "") {
        // The id must match both the wParam 5 of the test's child cases and ID_FIRST + 5 in the
        // parent's table, which gets the codes this window doesn't answer.
        Attr.Id = 5;
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 20;
        Attr.H = 20;
    }
    void NFThree(TMessage&) { calls.push_back("child code 3"); }
    DECLARE_RESPONSE_TABLE(TNotifier);
};
DEFINE_RESPONSE_TABLE(TNotifier, TWindow, owl::Respond<&TNotifier::NFThree>(NF_FIRST + 3));

// Maps WM_COMMAND itself; passes commands on to the library only when asked to.
class TCatchAll : public TWindow {
  public:
    TCatchAll() : TWindow(nullptr, "Catch") {}
    bool passOn = false;
    void WMCommand(TMessage& msg) {
        calls.push_back("all " + std::to_string(msg.WParam));
        // TWindow::WMCommand does the lookup by command number. Without this call the CM_FIRST +
        // 10 entry in the same table is not reached, since WM_COMMAND has already been answered
        // here.
        if (passOn) {
            TWindow::WMCommand(msg);
        }
    }
    void CMOpen(TMessage&) { calls.push_back("catch open"); }
    DECLARE_RESPONSE_TABLE(TCatchAll);
};
DEFINE_RESPONSE_TABLE(TCatchAll, TWindow, owl::Respond<&TCatchAll::WMCommand>(WM_COMMAND),
                      owl::Respond<&TCatchAll::CMOpen>(CM_FIRST + 10));

class OwlResponseTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        calls.clear();
    }
};

TEST_F(OwlResponseTest, NumbersReachTheirResponsesThroughTheBaseTables) {
    auto window = std::make_unique<TDerivedWin>();
    ASSERT_TRUE(window->Create());
    auto* child = new TNotifier(window.get());
    ASSERT_TRUE(child->Create());

    enum class From { None, Accelerator, Child };
    struct Case {
        UINT message;
        WPARAM wParam;
        From from;
        WORD code;
        LPARAM lParam;
        const char* expected;  // null: nothing answers
        LRESULT result;
    };
    const Case cases[] = {
        {WM_USER + 1, 0, From::None, 0, 0, "derived user", 0},
        {WM_USER + 2, 0, From::None, 0, MAKELPARAM(7, 9), "base result 7,9", 42},
        {WM_COMMAND, 10, From::None, 0, 0, "base open", 0},
        {WM_COMMAND, 11, From::Accelerator, 1, 0, "derived save", 0},
        {WM_COMMAND, 5, From::Child, 3, 0, "child code 3", 0},
        {WM_COMMAND, 5, From::Child, 4, 0, "id 5 code 4", 0},
        {WM_COMMAND, 12, From::None, 0, 0, nullptr, 0},
        {WM_USER + 3, 0, From::None, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        calls.clear();
        LPARAM lParam = c.lParam;
        // The sender is told by lParam: a child gives its handle and a notification code, an
        // accelerator a null handle and code 1, and a plain command leaves both zero.
        if (c.from == From::Accelerator) {
            lParam = MAKECMDLPARAM(nullptr, c.code);
        } else if (c.from == From::Child) {
            lParam = MAKECMDLPARAM(child->HWindow, c.code);
        }
        LRESULT r = SendMessage(window->HWindow, c.message, c.wParam, lParam);
        std::vector<std::string> expected;
        if (c.expected != nullptr) {
            expected.push_back(c.expected);
        }
        EXPECT_EQ(calls, expected) << "message " << c.message << " wParam " << c.wParam;
        EXPECT_EQ(r, c.result) << "message " << c.message;
    }
}

// Neither TDerivedWin nor TBaseWin lists WM_SETTEXT, so the text changes only if the message went
// on to the default procedure; the empty log shows that no response of theirs ran.
TEST_F(OwlResponseTest, UnmappedMessagesGoToTheDefaultProcedure) {
    auto window = std::make_unique<TDerivedWin>();
    ASSERT_TRUE(window->Create());
    SendMessage(window->HWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed"));
    char text[32] = {};
    GetWindowText(window->HWindow, text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_TRUE(calls.empty());
}

TEST_F(OwlResponseTest, AClassMappingWMCommandGetsEveryCommand) {
    auto window = std::make_unique<TCatchAll>();
    ASSERT_TRUE(window->Create());
    SendMessage(window->HWindow, WM_COMMAND, 10, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"all 10"}));
    calls.clear();
    window->passOn = true;
    SendMessage(window->HWindow, WM_COMMAND, 10, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"all 10", "catch open"}));
}

TEST_F(OwlResponseTest, ObjectIsFoundFromItsWindowUntilTheWindowIsGone) {
    auto window = std::make_unique<TDerivedWin>();
    ASSERT_TRUE(window->Create());
    // Kept aside because HWindow is null after DestroyWindow, while the last check needs the old
    // handle. The C++ object outlives its window here, held by the unique_ptr.
    HWND hwnd = window->HWindow;
    EXPECT_EQ(TWindowsObject::FromHandle(hwnd), window.get());
    DestroyWindow(hwnd);
    EXPECT_EQ(window->HWindow, nullptr);
    EXPECT_EQ(TWindowsObject::FromHandle(hwnd), nullptr);
}

}  // namespace
