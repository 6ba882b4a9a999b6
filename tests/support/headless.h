// The headless test fixture every system-layer and program test can build on.
//
// Each test starts from a fresh black screen (kScreenWidth x kScreenHeight unless MakeScreen
// says otherwise), the headless back-end, an empty raw input queue, no recorded message boxes,
// no queued box answers and the arrow cursor. At its end every top-level window still there is
// destroyed and the queues are emptied again, so tests in one executable do not see each other's
// windows.
//
// Scripts run in-process through the script driver, exactly as `tarvik --headless --script`
// runs them:
//   TEST_F(HeadlessTest, ...) {
//       ... create a window captioned "Demo" ...
//       EXPECT_EQ(RunOk("click 10 10 in \"Demo\"\npixel 10 10 in \"Demo\""),
//                 Lines({"pixel #FF0000"}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "system/core/input.h"
#include "system/core/wintypes.h"
#include "system/driver/driver.h"

class HeadlessTest : public ::testing::Test {
  protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // Starts again with a fresh black screen of this size (windows already made keep their
    // places).
    void MakeScreen(int width, int height);

    // Runs the script in-process with a plain message loop until it ends (or the program
    // quits first) and returns what it printed, its error and status.
    sys::ScriptResult Run(const std::string& script);
    // Runs the script while `loop` runs a message loop of its own (the application's, say),
    // which must end on WM_QUIT.
    sys::ScriptResult RunWith(const std::string& script, const std::function<void()>& loop);
    // Run, failing the test if the script ends with an error; returns the output lines.
    std::vector<std::string> RunOk(const std::string& script);
    // A readable way to write expected lines.
    static std::vector<std::string> Lines(std::initializer_list<const char*> lines);

    // The screen pixel at x, y as 0x00RRGGBB.
    static std::uint32_t Pixel(int x, int y);
    // Queues a click (move, press, release of the left button) at the middle of the window.
    static void PostClickOn(HWND window);
    // Takes every record waiting on the raw input queue, oldest first.
    static std::vector<sys::InputEvent> TakeAllInput();
};
