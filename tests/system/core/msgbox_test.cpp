// Message boxes: recording, queued answers, the presenter and the style names.
#include "system/core/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Checks where a message box gets its answer: a queued answer comes first, then the presenter if
// one is set, and with neither the box is printed to stderr and answered IDOK. Queued and
// presented boxes are both recorded. The record, the queue and the presenter outlive a single
// test, so the fixture clears all three before and after each of its tests. The style names and
// the beep are tested without the fixture.
class MsgBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    static void ClearAll() {
        sys::ClearRecordedBoxes();
        sys::ClearBoxAnswers();
        sys::SetBoxPresenter(nullptr);
    }
};

// Makes a handle that refers to no window; it serves only to be compared with the recorded owner.
HWND FakeWindow(std::uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

TEST_F(MsgBoxTest, BoxesAreRecordedInOrderAndAnsweredFromTheQueue) {
    sys::QueueBoxAnswer(IDCANCEL);
    sys::QueueBoxAnswer(IDYES);
    EXPECT_EQ(MessageBox(FakeWindow(1), "first", "Tarvik - Warning", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "second", "Tarvik - Error", MB_YESNO), IDYES);
    // Each box takes one answer from the front of the queue, so two boxes use up both.
    EXPECT_EQ(sys::QueuedBoxAnswerCount(), 0);
    const auto& boxes = sys::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, FakeWindow(1));
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "Tarvik - Warning");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(boxes[1].text, "second");
    EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_YESNO));
    sys::ClearRecordedBoxes();
    EXPECT_TRUE(sys::RecordedBoxes().empty());
}

TEST_F(MsgBoxTest, WithoutQueueOrPresenterTheBoxIsPrintedAndAnsweredOk) {
    ::testing::internal::CaptureStderr();
    int answer = MessageBox(nullptr, "Open: Out of memory", "Tarvik - Error", MB_ICONEXCLAMATION);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(printed.find("Tarvik - Error"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Open: Out of memory"), std::string::npos) << printed;
    EXPECT_NE(printed.find("MB_ICONEXCLAMATION"), std::string::npos) << printed;
}

// Kept outside the test because Presenter is a plain function with no object to count in; the test
// sets it back to 0 before use.
int presented = 0;
int Presenter(HWND, LPCSTR, LPCSTR, UINT) {
    ++presented;
    return IDNO;
}

TEST_F(MsgBoxTest, PresenterAnswersUnlessAnAnswerIsQueued) {
    presented = 0;
    sys::SetBoxPresenter(&Presenter);
    // The queue holds a single answer, so the first box takes IDRETRY and the second falls through
    // to the presenter, which says IDNO.
    sys::QueueBoxAnswer(IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "a", "c", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(presented, 0) << "a queued answer must not present the box";
    EXPECT_EQ(MessageBox(nullptr, "b", "c", MB_YESNO), IDNO);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(sys::RecordedBoxes().size(), 2u) << "presented boxes are recorded too";
}

TEST_F(MsgBoxTest, NullTextsAreRecordedEmpty) {
    sys::QueueBoxAnswer(IDOK);
    MessageBox(nullptr, nullptr, nullptr, MB_OK);
    ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
    // The recorded texts must be empty strings, not null, so they can be compared and searched
    // like others.
    EXPECT_EQ(sys::RecordedBoxes()[0].text, "");
    EXPECT_EQ(sys::RecordedBoxes()[0].caption, "");
}

TEST(BoxStyleName, NamesEachFieldOfTheStyle) {
    struct Case {
        UINT style;
        const char* name;
    };
    // MB_OK is zero and is named only when nothing else is set, so an icon or a modality alone
    // comes without it. Values without a name appear in hex field by field: 0x10059 gives 0x9,
    // 0x50 and 0x10000.
    const Case cases[] = {
        {MB_OK, "MB_OK"},
        {MB_ICONEXCLAMATION, "MB_ICONEXCLAMATION"},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, "MB_OKCANCEL|MB_ICONEXCLAMATION"},
        {MB_YESNOCANCEL | MB_ICONQUESTION, "MB_YESNOCANCEL|MB_ICONQUESTION"},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, "MB_ABORTRETRYIGNORE|MB_ICONHAND"},
        {MB_YESNO | MB_ICONASTERISK | MB_DEFBUTTON2, "MB_YESNO|MB_ICONASTERISK|MB_DEFBUTTON2"},
        {MB_RETRYCANCEL | MB_SYSTEMMODAL, "MB_RETRYCANCEL|MB_SYSTEMMODAL"},
        {MB_TASKMODAL, "MB_TASKMODAL"},
        {0x0009 | 0x0050 | 0x10000, "0x9|0x50|0x10000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::BoxStyleName(c.style), c.name) << "style " << c.style;
    }
}

TEST(MessageBeep, DoesNotShowABox) {
    // This test does not use the fixture, so it has to clear earlier records itself.
    sys::ClearRecordedBoxes();
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_TRUE(sys::RecordedBoxes().empty());
}

}  // namespace
