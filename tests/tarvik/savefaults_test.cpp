// File Save As in-process, where the disk's failures can be made on purpose: permissions that
// cannot be set, a file or directory that cannot be made durable, a directory where no new file
// can be made. The old file survives every failure before the new one takes its place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "system/core/bmptypes.h"
#include "system/core/files.h"
#include "system/core/msgbox.h"
#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

class SaveFaultsTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        sys::ResetFileFaults();
        sys::ClearRecordedBoxes();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        info = GreyInfo(5, 3);
        rows = Rows(info, 11);
        auto* owned = new BITMAPINFO(info);
        HGLOBAL bits = GlobalAlloc(GHND, info.bmiHeader.biSizeImage + 7);
        std::memcpy(GlobalLock(bits), rows.data(), rows.size());
        GlobalUnlock(bits);
        ASSERT_NE(frame->CreateChild("pic", owned, bits), nullptr);
    }
    void TearDown() override {
        sys::ResetFileFaults();
        sys::ClearBoxAnswers();
        TarvikAppTest::TearDown();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const sys::RecordedBox& box : sys::RecordedBoxes()) {
            out.push_back(box.text);
        }
        return out;
    }
    std::vector<BYTE> Saved() const { return bmp::EncodeFile(info, rows.data()); }
    std::size_t FilesIn(const ScratchDir& dir) const {
        return std::size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
    }

    TMainWindow* frame = nullptr;
    BITMAPINFO info;
    std::vector<BYTE> rows;
};

const char* const kReplace = " already exists.\nDo you wish to replace this file?";
const char* const kWriteFailed = "Save: Write to disk failed";

// Each step of putting the new file in place fails once. Until the rename the old file stays
// as it was and the new one is removed; a directory that cannot be made durable is reported
// although the new file already has the name.
TEST_F(SaveFaultsTest, AFailingStepIsReportedAndTheOldFileSurvivesUntilTheRename) {
    struct Case {
        sys::FileStep step;
        bool replaced;
    };
    const Case cases[] = {
        {sys::FileStep::SetMode, false},
        {sys::FileStep::SyncFile, false},
        {sys::FileStep::SyncDirectory, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        ScratchDir dir;
        const std::string target = dir / "old.bmp";
        const std::vector<BYTE> old(300, 0x21);
        WriteBytes(target, old);
        sys::ClearRecordedBoxes();
        sys::QueueBoxAnswer(IDOK);  // replace it
        sys::QueueBoxAnswer(IDOK);  // the failure
        sys::FailNextFileStep(c.step);
        EXPECT_EQ(frame->SaveBitmapFile(target.c_str()), 0);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{target + kReplace, kWriteFailed}));
        EXPECT_EQ(ReadBytes(target), c.replaced ? Saved() : old);
        EXPECT_EQ(FilesIn(dir), 1u) << "no temporary file is left";
    }
}

// Where no new file can be made beside the target, the save overwrites the target in place
// after the question, or creates it, as a plain save does.
TEST_F(SaveFaultsTest, NoRoomForANewFileBesideFallsBackToWritingInPlace) {
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists);
        ScratchDir dir;
        const std::string target = dir / "old.bmp";
        if (exists) {
            WriteBytes(target, std::vector<BYTE>(5000, 0x33));
            chmod(target.c_str(), 0604);
            sys::QueueBoxAnswer(IDOK);
        }
        sys::ClearRecordedBoxes();
        sys::FailNextFileStep(sys::FileStep::CreateBeside);
        EXPECT_EQ(frame->SaveBitmapFile(target.c_str()), 1);
        EXPECT_EQ(Boxes(), exists ? std::vector<std::string>{target + kReplace}
                                  : std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(target), Saved());
        if (exists) {
            struct stat st {};
            stat(target.c_str(), &st);
            EXPECT_EQ(st.st_mode & 07777, 0604u);
        }
        EXPECT_EQ(FilesIn(dir), 1u);
    }
}

// A link whose file does not exist yet: the file it points to is written and the link stays.
TEST_F(SaveFaultsTest, DanglingLinkGetsTheFileItPointsTo) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("sub/new.bmp", dir / "link.bmp");
    EXPECT_EQ(frame->SaveBitmapFile((dir / "link.bmp").c_str()), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bmp"));
    EXPECT_EQ(ReadBytes(dir / "sub/new.bmp"), Saved());
}

}  // namespace
