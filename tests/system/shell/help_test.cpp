// WinHelp and the help window: the index, links, Back, closing, and where the file is found.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/core/screen.h"
#include "system/dialog/dialog_fixture.h"
#include "system/gdi/rect.h"
#include "system/shell/help.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace fs = std::filesystem;

namespace {

// Opens help files with WinHelp, works the window with driver scripts, and checks topic title,
// caption, link positions, scrolling, buttons and placement. The fixture writes the text below to
// a fresh temporary directory: a line starting with an equals sign begins a topic, and double
// brackets link to the topic of that title. The link to Nowhere has no topic. Tests reach the
// window through sys::HelpWindow, which is null while help is closed, and TearDown closes it
// before the directory goes.
constexpr const char* kHelpText =
    "Lines before the first topic are not shown.\n"
    "= Index\n"
    "Welcome to the program. Read about [[Filters]] or [[Nowhere]].\n"
    "\n"
    "= Filters\n"
    "Filters change the spectrum. Back to the [[Index]].\n";

class HelpTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tarvik-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test opens it.
        std::ofstream(fs::path(dir) / "TEST.HLP") << kHelpText;
    }

    void TearDown() override {
        // Several tests end with help still open. Quitting takes neither an owner nor a file, and
        // is also sent when the window is already gone.
        WinHelp(nullptr, nullptr, HELP_QUIT, 0);
        // The environment belongs to the whole process; left set, it would point later tests at a
        // removed directory.
        unsetenv("TARVIK_DATADIR");
        fs::remove_all(dir);
        DialogTest::TearDown();
    }

    std::string Caption() {
        char text[128] = {};
        GetWindowText(sys::HelpWindow(), text, sizeof text);
        return text;
    }

    // A script line clicking the link to title in the help window.
    static std::string ClickLink(const std::string& title) {
        // The point goes into the script unchanged. EXPECT is used because a gtest ASSERT cannot
        // stand in a function that returns a value.
        POINT p;
        EXPECT_TRUE(sys::HelpLinkPoint(title, &p)) << title;
        return "click " + std::to_string(p.x) + " " + std::to_string(p.y);
    }

    std::string dir;
};

TEST_F(HelpTest, IndexOpensAndLinksAreFollowedAndUndone) {
    ASSERT_TRUE(WinHelp(owner, (dir + "/TEST.HLP").c_str(), HELP_INDEX, 0));
    sys::RunUntilIdle();
    ASSERT_NE(sys::HelpWindow(), nullptr);
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    EXPECT_EQ(Caption(), "Help - Index");
    RunOk(ClickLink("Filters"));
    EXPECT_EQ(sys::HelpTopicTitle(), "Filters");
    EXPECT_EQ(Caption(), "Help - Filters");
    // Backspace is the keyboard's Back: it undoes the step to Filters.
    RunOk("key Backspace");
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    RunOk(ClickLink("Nowhere"));  // a link to no topic changes nothing
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
}

TEST_F(HelpTest, AgainAtTheIndexAndClosedByEscapeOrQuit) {
    std::string file = dir + "/TEST.HLP";
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    RunOk(ClickLink("Filters"));
    // Asking for the index while Filters is shown must go back to the index rather than leave the
    // topic as it is.
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    RunOk("key Escape");
    EXPECT_EQ(sys::HelpWindow(), nullptr);
    // With no window there is no topic, so the title is empty; the next WinHelp has to open a
    // window again.
    EXPECT_EQ(sys::HelpTopicTitle(), "");
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    ASSERT_NE(sys::HelpWindow(), nullptr);
    WinHelp(owner, nullptr, HELP_QUIT, 0);
    EXPECT_EQ(sys::HelpWindow(), nullptr);
}

TEST_F(HelpTest, FileIsFoundInTheDataDirectoryOrReportedMissing) {
    // The calls below give a bare file name, and the file lies in the temporary directory, so this
    // variable is what leads to it.
    setenv("TARVIK_DATADIR", dir.c_str(), 1);
    WinHelp(owner, "TEST.HLP", HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    WinHelp(owner, "MISSING.HLP", HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Help file not found");
    POINT p;
    // The links of the topic shown before must be gone once the message takes its place.
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
}

// A help file that is a named pipe (or a directory) is not waited on: the window says it cannot
// read the file.
TEST_F(HelpTest, FileThatIsNotRegularIsReportedWithoutWaiting) {
    const std::string pipe = dir + "/PIPE.HLP";
    // Opening a pipe for reading normally blocks until someone opens it for writing, which nobody
    // does here, so an ordinary open would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(dir + "/DIR.HLP");
    for (const std::string& file : {pipe, dir + "/DIR.HLP"}) {
        ASSERT_TRUE(WinHelp(owner, file.c_str(), HELP_INDEX, 0));
        EXPECT_EQ(sys::HelpTopicTitle(), "Help file unreadable") << file;
    }
}

TEST_F(HelpTest, LongTopicsScrollToShowWhatIsBelow) {
    std::string text = "= Index\n";
    // Eighty lines are more than the window can show, which puts the link at the end out of view.
    for (int i = 0; i < 80; ++i) {
        text += "Line " + std::to_string(i) + "\n";
    }
    text += "The end: [[Filters]]\n= Filters\nx\n";
    std::ofstream(fs::path(dir) / "LONG.HLP") << text;
    WinHelp(owner, (dir + "/LONG.HLP").c_str(), HELP_INDEX, 0);
    POINT p;
    // HelpLinkPoint succeeds only for a link in view, so it doubles as the check of what scrolling
    // has uncovered.
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
    RunOk("key End");
    ASSERT_TRUE(sys::HelpLinkPoint("Filters", &p));
    EXPECT_GT(GetScrollPos(sys::HelpWindow(), SB_VERT), 0);
    RunOk("key Home");
    EXPECT_EQ(GetScrollPos(sys::HelpWindow(), SB_VERT), 0);
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
}

// Back and Contents beside the keyboard: Contents shows the index, Back undoes each step (and
// is greyed with nothing to undo); the keys still work after a button was clicked.
TEST_F(HelpTest, BackAndContentsButtons) {
    WinHelp(owner, (dir + "/TEST.HLP").c_str(), HELP_INDEX, 0);
    sys::RunUntilIdle();
    HWND help = sys::HelpWindow();
    HWND back = GetDlgItem(help, sys::kHelpBackId);
    HWND contents = GetDlgItem(help, sys::kHelpContentsId);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(contents, nullptr);
    // Aims at the middle of the button: edges at 10 and 50 give 30.
    auto click = [](HWND button) {
        RECT r;
        GetWindowRect(button, &r);
        return "click " + std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2) + "\nwait";
    };
    EXPECT_FALSE(IsWindowEnabled(back));
    for (HWND button : {back, contents}) {  // both are drawn with the window
        RECT r;
        GetWindowRect(button, &r);
        // Three pixels in from the left at mid height samples the button's face, beside its label.
        EXPECT_EQ(Pixel(r.left + 3, (r.top + r.bottom) / 2),
                  sys::ToScreenColor(GetSysColor(COLOR_BTNFACE)));
    }
    RunOk(ClickLink("Filters"));
    EXPECT_TRUE(IsWindowEnabled(back));
    // Contents counts as a step of its own. The path is Index, Filters, Index, so the first Back
    // returns to Filters and the second to Index, after which nothing is left to undo.
    RunOk(click(contents));
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    RunOk(click(back));
    EXPECT_EQ(sys::HelpTopicTitle(), "Filters");
    RunOk("key Backspace");
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    EXPECT_FALSE(IsWindowEnabled(back));
    RunOk("key Escape");
    EXPECT_EQ(sys::HelpWindow(), nullptr);
}

// The help window leaves the owner's caption (and its boxes) free, and the window the user
// asked about uncovered when the screen has room.
TEST_F(HelpTest, OpensBesideTheWindowAskedAboutAndBelowTheCaption) {
    // A larger screen than the default leaves room beside the windows asked about.
    MakeScreen(1024, 768);
    MoveWindow(owner, 0, 0, 1024, 768, TRUE);
    struct Case {
        const char* what;
        RECT asked;  // in the owner's client area; empty: nothing asked about
        bool room;
    };
    const Case cases[] = {
        {"nothing asked about", {}, true},
        {"a window top left", {0, 0, 200, 200}, true},
        {"a window top right", {600, 0, 1000, 300}, true},
        {"a window along the top", {0, 0, 1000, 250}, true},
        {"a window over everything", {0, 0, 1010, 730}, false},
    };
    RECT caption;
    GetWindowRect(owner, &caption);
    // The strip to be kept free: the top frame plus the caption, across the owner's whole width.
    caption.bottom = caption.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND asked = nullptr;
        // An empty rectangle has right equal to 0 and stands for no window.
        if (c.asked.right > 0) {
            asked = CreateWindow(kOwnerClass, "Asked", WS_CHILD | WS_VISIBLE | WS_CAPTION,
                                 c.asked.left, c.asked.top, c.asked.right - c.asked.left,
                                 c.asked.bottom - c.asked.top, owner, nullptr, nullptr, nullptr);
            // WinHelp is given the owner in each case; the focus alone tells which window was
            // asked about.
            SetFocus(asked);
        } else {
            SetFocus(owner);
        }
        WinHelp(owner, (dir + "/TEST.HLP").c_str(), HELP_INDEX, 0);
        sys::RunUntilIdle();
        RECT help, both;
        GetWindowRect(sys::HelpWindow(), &help);
        EXPECT_FALSE(IntersectRect(&both, &help, &caption)) << "covers the owner's caption";
        if (asked != nullptr) {
            RECT a;
            GetWindowRect(asked, &a);
            // IntersectRect returns FALSE when the two are apart, so the left side is true when
            // the asked window is uncovered. The last case, 1010 by 730 on a 1024 by 768 screen,
            // must overlap.
            EXPECT_EQ(IntersectRect(&both, &help, &a) == FALSE, c.room);
            DestroyWindow(asked);
        }
        // Closed after each case, so that the next one opens a window and places it anew.
        WinHelp(owner, nullptr, HELP_QUIT, 0);
    }
}

}  // namespace
