// The real message box: its driver line, its answers to buttons and keys, its modality.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "system/core/msgbox.h"
#include "system/window/menumsgs.h"
#include "system/window/show.h"
#include "system/window/window.h"

namespace {

// Plays a driver script against a real MessageBox call, so a test sees both the value the call
// returned and the lines or error the script left behind. The owner window and WithScript come
// from DialogTest.
class MessageBoxTest : public DialogTest {
  protected:
    struct Shown {
        int answer = 0;
        sys::ScriptResult out;
    };

    // MessageBox returns only once the box has been answered, so the call is made inside the
    // function given to WithScript, which plays the script meanwhile. That function writes answer
    // through a reference to the local shown, so it must not be kept after WithScript returns.
    Shown Show(const std::string& script, const char* text, UINT style) {
        Shown shown;
        shown.out = WithScript(
            script, [&] { shown.answer = MessageBox(owner, text, "Tarvik - Warning", style); });
        return shown;
    }
};

struct AnswerCase {
    UINT style;
    const char* script;
    int answer;
};

TEST_F(MessageBoxTest, ButtonsAndKeysGiveTheirAnswers) {
    // An MB_OKCANCEL box starts on OK, so Enter gives IDOK; a Tab first, or MB_DEFBUTTON2, makes
    // Enter give IDCANCEL. "press 2" names the button by its id, which is 2 for IDCANCEL. With
    // MB_OK alone there is no Cancel, and Escape still gives IDOK.
    const AnswerCase cases[] = {
        {MB_OKCANCEL, "box OK", IDOK},
        {MB_OKCANCEL, "box Cancel", IDCANCEL},
        {MB_OKCANCEL, "press 2", IDCANCEL},
        {MB_OKCANCEL, "key Enter", IDOK},
        {MB_OKCANCEL, "key Escape", IDCANCEL},
        {MB_OKCANCEL, "key Tab\nkey Enter", IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, "key Enter", IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, "key Escape", IDOK},
        {MB_OK, "box OK", IDOK},
    };
    for (const AnswerCase& c : cases) {
        Shown shown = Show(c.script, "Question?", c.style);
        EXPECT_EQ(shown.out.error, "") << c.script;
        EXPECT_EQ(shown.answer, c.answer) << c.script << " style " << c.style;
    }
}

TEST_F(MessageBoxTest, EveryBoxPrintsItsLineWhenItAppears) {
    // "next" must come after the box's line, which shows that the line is printed when the box
    // opens and not when it closes. The newline in the text is printed as a backslash and an n, so
    // a box takes up one output line.
    Shown shown = Show("echo next\nbox OK", "a.bmp already exists.\nDo you wish to replace it?",
                       MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(shown.out.lines,
              Lines({"box \"Tarvik - Warning\" \"a.bmp already exists.\\nDo you wish to replace "
                     "it?\" MB_OKCANCEL|MB_ICONEXCLAMATION",
                     "next"}));
    ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
    EXPECT_EQ(sys::RecordedBoxes()[0].owner, owner);
}

TEST_F(MessageBoxTest, TheBoxIsCentredOnTheScreen) {
    Shown shown = Show("dialog\nbox OK", "Centred", MB_OK);
    ASSERT_GE(shown.out.lines.size(), 2u);  // the box line, then the dialog line
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(shown.out.lines[1].c_str(), "dialog \"Tarvik - Warning\" %d %d %d %d", &x,
                          &y, &w, &h),
              4)
        << shown.out.lines[1];
    // One pixel of slack covers the halving, which drops the remainder when the space left over is
    // odd.
    EXPECT_LE(std::abs(x - (kScreenWidth - w) / 2), 1);
    EXPECT_LE(std::abs(y - (kScreenHeight - h) / 2), 1);
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxIsUpAndGetsIdleMessages) {
    Shown shown = Show("wait\nbox OK", "Text", MB_OK);
    EXPECT_EQ(shown.answer, IDOK);
    // Without this check the loop below would pass with nothing to look at, and front() needs an
    // element.
    ASSERT_FALSE(Idles().empty());
    for (const Idle& idle : Idles()) {
        EXPECT_EQ(idle.source, static_cast<WPARAM>(MSGF_MESSAGEBOX));
        EXPECT_FALSE(idle.ownerEnabled);
    }
    // The handle was noted while the box was idle; by now its window must be gone and the owner
    // enabled again.
    EXPECT_FALSE(IsWindow(Idles().front().dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, QueuedAnswersNeedNoBox) {
    // The script is empty, so only the queued answer can end the call. The box is still recorded,
    // but it prints no line and leaves no dialog open.
    sys::QueueBoxAnswer(IDCANCEL);
    Shown shown = Show("", "Text", MB_OKCANCEL);
    EXPECT_EQ(shown.answer, IDCANCEL);
    EXPECT_TRUE(shown.out.lines.empty());
    EXPECT_EQ(sys::RecordedBoxes().size(), 1u);
    EXPECT_EQ(sys::TopmostDialog(), nullptr);
}

TEST_F(MessageBoxTest, BoxCommandNeedsABox) {
    sys::ScriptResult out = Run("box OK");
    EXPECT_NE(out.error.find("no message box"), std::string::npos) << out.error;
    // This time a box is up, so the error names the missing button instead. The answer isn't
    // checked, as the script never presses a button.
    Shown shown = Show("box Maybe", "Text", MB_OKCANCEL);
    EXPECT_NE(shown.out.error.find("no button \"Maybe\""), std::string::npos) << shown.out.error;
}

}  // namespace
