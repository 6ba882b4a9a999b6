// WinHelp and the help window: the index, links, Back, closing, and where the file is found.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/dialog/dialog_fixture.h"
#include "system/shell/help.h"

namespace fs = std::filesystem;

namespace {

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
        char pattern[] = "/tmp/tarvik-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(fs::path(dir) / "TEST.HLP") << kHelpText;
    }

    void TearDown() override {
        WinHelp(nullptr, nullptr, HELP_QUIT, 0);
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
    RunOk("key Backspace");
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    RunOk(ClickLink("Nowhere"));  // a link to no topic changes nothing
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
}

TEST_F(HelpTest, AgainAtTheIndexAndClosedByEscapeOrQuit) {
    std::string file = dir + "/TEST.HLP";
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    RunOk(ClickLink("Filters"));
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    RunOk("key Escape");
    EXPECT_EQ(sys::HelpWindow(), nullptr);
    EXPECT_EQ(sys::HelpTopicTitle(), "");
    WinHelp(owner, file.c_str(), HELP_INDEX, 0);
    ASSERT_NE(sys::HelpWindow(), nullptr);
    WinHelp(owner, nullptr, HELP_QUIT, 0);
    EXPECT_EQ(sys::HelpWindow(), nullptr);
}

TEST_F(HelpTest, FileIsFoundInTheDataDirectoryOrReportedMissing) {
    setenv("TARVIK_DATADIR", dir.c_str(), 1);
    WinHelp(owner, "TEST.HLP", HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Index");
    WinHelp(owner, "MISSING.HLP", HELP_INDEX, 0);
    EXPECT_EQ(sys::HelpTopicTitle(), "Help file not found");
    POINT p;
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
}

TEST_F(HelpTest, LongTopicsScrollToShowWhatIsBelow) {
    std::string text = "= Index\n";
    for (int i = 0; i < 80; ++i) {
        text += "Line " + std::to_string(i) + "\n";
    }
    text += "The end: [[Filters]]\n= Filters\nx\n";
    std::ofstream(fs::path(dir) / "LONG.HLP") << text;
    WinHelp(owner, (dir + "/LONG.HLP").c_str(), HELP_INDEX, 0);
    POINT p;
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
    RunOk("key End");
    ASSERT_TRUE(sys::HelpLinkPoint("Filters", &p));
    EXPECT_GT(GetScrollPos(sys::HelpWindow(), SB_VERT), 0);
    RunOk("key Home");
    EXPECT_EQ(GetScrollPos(sys::HelpWindow(), SB_VERT), 0);
    EXPECT_FALSE(sys::HelpLinkPoint("Filters", &p));
}

}  // namespace
