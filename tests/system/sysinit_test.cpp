// Start-up options and the failures of starting.
#include "system/sysinit.h"

#include <gtest/gtest.h>

namespace {

// Checks how command-line arguments become start-up options and how a failed start ends the
// process. Parse passes an argument list to sys::ParseArguments, whose result says whether to run,
// show help or the version, or report an error. The exit tests run their statement in a child
// process, so its status and error text can be checked while the test run goes on.
sys::ParseResult Parse(std::vector<std::string> args, sys::Options* out, std::string* message) {
    return sys::ParseArguments(args, out, message);
}

TEST(OptionsTest, DefaultsAndEveryOption) {
    sys::Options o;
    std::string message;
    ASSERT_EQ(Parse({}, &o, &message), sys::ParseResult::Run);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.haveScript);
    EXPECT_EQ(o.screenWidth, 1024);
    EXPECT_EQ(o.screenHeight, 768);
    EXPECT_EQ(o.scale, 1);
    // File names may stand before and after the options, and "-" is taken as the value of
    // --script, not as an option or a file.
    ASSERT_EQ(Parse({"a.bmp", "--headless", "--script", "-", "--screen", "800x600", "--scale", "2",
                     "b.bmp"},
                    &o, &message),
              sys::ParseResult::Run);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.haveScript);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 600);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(Parse({"--headless", "--help"}, &o, &message), sys::ParseResult::Help);
    EXPECT_EQ(Parse({"--version", "x"}, &o, &message), sys::ParseResult::Version);
}

TEST(OptionsTest, BadOptionsAreErrorsWithAReason) {
    // Each row must fail on its own. In "10x600" the width is at fault, since a height of 600 is
    // accepted above.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--script"},
        {"--screen", "800"},
        {"--screen", "0x0"},
        {"--screen", "10x600"},
        {"--screen", "99999x600"},
        {"--screen", "axb"},
        {"--scale", "0"},
        {"--scale", "9"},
        {"--scale", "two"},
        {"-x"},
    };
    for (const auto& args : cases) {
        sys::Options o;
        std::string message;
        EXPECT_EQ(Parse(args, &o, &message), sys::ParseResult::Error) << args[0];
        EXPECT_FALSE(message.empty()) << args[0];
    }
}

TEST(OptionsTest, ProgramExitsWithStatusTwoOnABadOption) {
    char name[] = "tarvik", bad[] = "--frobnicate";
    // As in main, the array ends with a null pointer that the count of 2 leaves out.
    char* argv[] = {name, bad, nullptr};
    EXPECT_EXIT(sys::ParseOptions(2, argv), ::testing::ExitedWithCode(2),
                "unknown option --frobnicate");
}

TEST(StartTest, NoDisplayWithoutHeadlessEndsWithStatusTwo) {
    sys::Options o;
    // A factory that returns null stands for a machine without a display.
    auto noDisplay = [](int) -> std::unique_ptr<sys::Backend> { return nullptr; };
    EXPECT_EXIT(sys::StartSystemWith(o, noDisplay), ::testing::ExitedWithCode(2),
                "no display available");
    // Headless, the missing display no longer matters, so the start gets as far as the script and
    // fails there.
    o.headless = true;
    o.haveScript = true;
    o.script = "/nonexistent/script.txt";
    EXPECT_EXIT(sys::StartSystemWith(o, noDisplay), ::testing::ExitedWithCode(2),
                "cannot read the script /nonexistent/script.txt");
}

TEST(StartTest, MakesTheScreenOfTheRequestedSize) {
    sys::Options o;
    std::string message;
    ASSERT_EQ(Parse({"--headless", "--screen", "320x200"}, &o, &message), sys::ParseResult::Run);
    sys::StartSystemWith(o, nullptr);
    EXPECT_EQ(sys::TheScreen().width(), 320);
    EXPECT_EQ(sys::TheScreen().height(), 200);
}

}  // namespace
