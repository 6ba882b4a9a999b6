// TFileDialog: the caller's buffer and the default extension reach the layer's file dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "owl/owl.h"
#include "support/headless.h"
#include "system/dialog/dialog.h"
#include "system/driver/driver.h"
#include "system/window/show.h"

namespace {

class OwlFileDialogTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // One directory per test: CTest runs the tests of this file side by side.
        dir = std::filesystem::temp_directory_path() /
              (std::string("owl_filedial_test_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        sys::SetFileDialogDirectory(dir.string());
        app = std::make_unique<TApplication>("Owl Test", nullptr, nullptr, nullptr, SW_SHOW);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(dir);
        HeadlessTest::TearDown();
    }
    // Runs a Save As dialog on path with the extension, driven by script; returns its result.
    int Run(char* path, std::size_t size, const char* extension, const std::string& script) {
        auto* dialog = new TFileDialog(nullptr, SD_FILESAVE, path, size);
        dialog->Extension = extension;
        sys::BeginScript(script);
        int result = app->ExecDialog(dialog);
        sys::ScriptResult run = sys::EndScript();
        EXPECT_EQ(run.error, "");
        return result;
    }
    std::filesystem::path dir;
    std::unique_ptr<TApplication> app;
};

TEST_F(OwlFileDialogTest, OkLeavesTheFullPathWithTheDefaultExtension) {
    char path[512] = "*.bmp";
    EXPECT_EQ(Run(path, sizeof path, ".bmp", "set 4095 Picture\npress 1\n"), IDOK);
    EXPECT_EQ(std::string(path), (dir / "Picture.bmp").string());
}

TEST_F(OwlFileDialogTest, CancelLeavesTheBufferAlone) {
    char path[512] = "*.bmp";
    EXPECT_EQ(Run(path, sizeof path, ".bmp", "set 4095 Picture\npress 2\n"), IDCANCEL);
    EXPECT_STREQ(path, "*.bmp");
}

}  // namespace
