// The demo program, built only on the object-window library, driven as a user would drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "owl/owldemo.h"
#include "support/headless.h"
#include "system/driver/driver.h"

namespace {

int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

class OwlDemoTest : public HeadlessTest {};

TEST_F(OwlDemoTest, FrameMenuChildrenAndDialogWorkUnderTheDriver) {
    owldemo::TDemoApp app;
    sys::BeginScript(
        "menu \"File>Notes window\"\n"
        "key Ctrl+G\n"  // the accelerator
        "windows\n"
        "menu \"Help>About...\"\n"
        "dialog\n"
        "press 1\n"
        "menu \"Window>Tile\"\n"
        "screenshot " TARVIK_BUILD_DIR
        "/owl_demo.png\n"
        "key Ctrl+F4\n"  // the MDI system key closes the active child
        "windows\n"
        "menu \"Window>Close all\"\n"
        "windows\n"
        "menu \"File>Exit\"\n"
        "echo not reached\n");
    app.Run();
    sys::ScriptResult result = sys::EndScript();
    ASSERT_EQ(result.error, "");
    const std::vector<std::string>& lines = result.lines;
    // Both kinds of child appear; Ctrl+F4 closes the grid (active, made last), Close all the
    // notes.
    EXPECT_EQ(CountContaining(lines, "window \"Notes 1\""), 2);
    EXPECT_EQ(CountContaining(lines, "window \"Grid 2\""), 1);
    EXPECT_EQ(CountContaining(lines, "window \"Owl Demo"), 3);
    EXPECT_EQ(CountContaining(lines, "dialog \"About the demo\""), 1);
    EXPECT_EQ(CountContaining(lines, "\"Two kinds of child and this dialog\""), 1);
    // Exit closed the frame, which deleted it and ended the loop before the script's end.
    EXPECT_EQ(CountContaining(lines, "not reached"), 0);
    EXPECT_EQ(app.MainWindow, nullptr);
    EXPECT_EQ(app.Status, 0);
}

}  // namespace
