// The demo program, built only on the object-window library, driven as a user would drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "owl/owldemo.h"
#include "support/headless.h"
#include "system/driver.h"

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
        "menu \"File>Grid window\"\n"
        "windows\n"
        "menu \"Help>About...\"\n"
        "dialog\n"
        "press 1\n"
        "menu \"Window>Tile\"\n"
        "screenshot " TARVIK_BUILD_DIR
        "/owl_demo.png\n"
        "menu \"Window>Close all\"\n"
        "windows\n");
    app.Run();
    sys::ScriptResult result = sys::EndScript();
    ASSERT_EQ(result.error, "");
    const std::vector<std::string>& lines = result.lines;
    // Both kinds of child appear, the grid one active (made last).
    EXPECT_EQ(CountContaining(lines, "window \"Notes 1\""), 1);
    EXPECT_EQ(CountContaining(lines, "window \"Grid 2\""), 1);
    EXPECT_EQ(CountContaining(lines, "\"About the demo\""), 1);
    EXPECT_EQ(CountContaining(lines, "\"Two kinds of child and this dialog\""), 1);
    // After Close all only the frame is left.
    EXPECT_EQ(CountContaining(lines, "window \"Owl Demo"), 2);
}

}  // namespace
