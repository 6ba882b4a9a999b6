// The file calls: round trips, seeking, errors, permissions, descriptors and a full disk.
#include "system/core/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// Exercises the file calls against real files, checking return values, file positions, permission
// bits and descriptor flags. The fixture gives each test a path of its own, MakeFile fills it, and
// the test reopens it with the access mode under study; TearDown unlinks it. Two tests need more:
// the size limit is applied in a child process, and the large file is made with plain POSIX calls.
// Failure is reported as HFILE_ERROR, held here as a UINT because the results of _lread and
// _lwrite are compared unsigned.
constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs of the test program apart, and the test name keeps
        // the tests within one run apart.
        path_ = ::testing::TempDir() + "tarvik_files_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override { unlink(path_.c_str()); }

    // Writes text into a new file at path_.
    void MakeFile(const std::string& text) {
        // A failed ASSERT returns only from this helper: the failure is recorded, but the calling
        // test goes on.
        HFILE f = _lcreat(path_.c_str(), 0);
        ASSERT_NE(f, HFILE_ERROR);
        ASSERT_EQ(_lwrite(f, text.data(), static_cast<UINT>(text.size())), text.size());
        ASSERT_EQ(_lclose(f), 0);
    }

    std::string path_;
};

TEST_F(FilesTest, WrittenBytesReadBackAndSeekReportsPositions) {
    MakeFile("0123456789");
    HFILE f = _lopen(path_.c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // The four bytes read leave the position at 4, so two further gives 6. Three back from the end
    // of ten bytes gives 7, which leaves "789" to read.
    EXPECT_EQ(_llseek(f, 2, FILE_CURRENT), 6);
    EXPECT_EQ(_llseek(f, -3, FILE_END), 7);
    EXPECT_EQ(_lread(f, buf, sizeof buf), 3u) << "a read past the end is short";
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);
    EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
    EXPECT_EQ(_lread(f, buf, 1), 1u);
    EXPECT_EQ(buf[0], '1');
    EXPECT_EQ(_lclose(f), 0);
}

TEST_F(FilesTest, CreateTruncatesAnExistingFile) {
    MakeFile("a long first content");
    MakeFile("short");
    HFILE f = _lopen(path_.c_str(), OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // A seek of zero from the end returns the length: 5 for "short", where the first content would
    // have given 20.
    EXPECT_EQ(_llseek(f, 0, FILE_END), 5);
    _lclose(f);
}

TEST_F(FilesTest, FailuresReturnTheErrorValue) {
    EXPECT_EQ(_lopen((path_ + "_missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat("/nonexistent_dir_tarvik/x.bmp", 0), HFILE_ERROR);
    MakeFile("abc");
    HFILE f = _lopen(path_.c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), kError) << "writing a file opened for reading";
    EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
    // From position 1, five back would be -4, ahead of the start of the file.
    EXPECT_EQ(_llseek(f, -5, FILE_CURRENT), HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, 7), HFILE_ERROR) << "an unknown origin";
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 1) << "a failed seek must not move the file";
    EXPECT_EQ(_lclose(f), 0);
    // The first close gave the descriptor up, so a second close and a read through it must both
    // fail.
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    char c;
    EXPECT_EQ(_lread(f, &c, 1), kError);
}

TEST_F(FilesTest, WriteOnlyFileCannotBeRead) {
    MakeFile("abc");
    HFILE f = _lopen(path_.c_str(), OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    char c;
    EXPECT_EQ(_lread(f, &c, 1), kError);
    EXPECT_EQ(_lwrite(f, "X", 1), 1u);
    _lclose(f);
}

TEST_F(FilesTest, CreatedFilesGetNormalPermissionsUnderTheUmask) {
    struct Case {
        mode_t umask;
        int attribute;
        mode_t expected;
    };
    // New files get 0666 less the umask bits, and attribute 1 also drops the write bits: 0666
    // without 022 is 0644, without 077 it is 0600, and read-only under 022 it is 0444.
    const Case cases[] = {{022, 0, 0644}, {0, 0, 0666}, {077, 0, 0600}, {022, 1, 0444}};
    for (const Case& c : cases) {
        // The umask belongs to the whole process, so it is put back before the assertion, which
        // may leave the test early.
        mode_t old = umask(c.umask);
        HFILE f = _lcreat(path_.c_str(), c.attribute);
        umask(old);
        ASSERT_NE(f, HFILE_ERROR);
        _lclose(f);
        struct stat st {};
        ASSERT_EQ(stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << "umask " << c.umask;
        // The umask applies only when a file is created, so each case needs the path to be free
        // again.
        unlink(path_.c_str());
    }
}

TEST_F(FilesTest, DescriptorsAreClosedOnExec) {
    MakeFile("x");
    HFILE opened = _lopen(path_.c_str(), OF_READ);
    HFILE created = _lcreat((path_ + "_2").c_str(), 0);
    for (HFILE f : {opened, created}) {
        ASSERT_NE(f, HFILE_ERROR);
        EXPECT_TRUE(fcntl(f, F_GETFD) & FD_CLOEXEC);
        _lclose(f);
    }
    unlink((path_ + "_2").c_str());
}

TEST_F(FilesTest, FullDiskWritesNothingAndReportsTheError) {
    // On Linux this device opens for writing like a file, but writes to it fail with ENOSPC.
    HFILE f = _lopen("/dev/full", OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    char block[4096] = {};
    EXPECT_EQ(_lwrite(f, block, sizeof block), kError);
    _lclose(f);
}

// Writes 100 bytes twice under a file size limit of 60; exits 0 if the first write counted
// 60 bytes and the second, which can write nothing, failed.
[[noreturn]] void WriteUnderSizeLimit(const std::string& path) {
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that can be checked.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {60, 60};
    setrlimit(RLIMIT_FSIZE, &limit);
    HFILE f = _lcreat(path.c_str(), 0);
    char block[100] = {};
    UINT written = _lwrite(f, block, sizeof block);
    UINT more = _lwrite(f, block, sizeof block);
    // _Exit leaves without running the exit handlers and static destructors the child shares with
    // the test program. The exit code is the only result the parent sees.
    std::_Exit(written == 60 && more == kError ? 0 : 1);
}

// A size limit stops a write part way; the count says how far it got. The limit is set in
// a child process so it cannot reach other tests.
TEST_F(FilesTest, ShortWriteReturnsTheBytesWritten) {
    EXPECT_EXIT(WriteUnderSizeLimit(path_), ::testing::ExitedWithCode(0), "");
}

// A file beyond 4 GiB opens; a seek whose position would not fit the 32-bit answer fails
// instead of reporting a truncated position.
TEST_F(FilesTest, LargeFileOpensAndAnUnrepresentablePositionIsRefused) {
    // 5 GiB is 5368709120, above 2^32. Cut to 32 bits it would read as 1073741824, a believable
    // but wrong position. The 5 is widened before the shift because the product does not fit an
    // int.
    constexpr off_t kFiveGiB = off_t{5} << 30;
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Growing the file this way writes no data; the hole reads back as zeros, so the short read
    // below still succeeds.
    if (ftruncate(fd, kFiveGiB) != 0) {
        close(fd);
        GTEST_SKIP() << "no sparse files here";
    }
    close(fd);
    HFILE f = _lopen(path_.c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, FILE_END), HFILE_ERROR);
    // The refused seek must leave the position at 0, so the read that follows starts at the
    // beginning.
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 0);
    char buf[8];
    EXPECT_EQ(_lread(f, buf, sizeof buf), sizeof buf);
    _lclose(f);
}

}  // namespace
