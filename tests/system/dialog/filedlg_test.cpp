// The file dialogs on a temporary directory tree: lists, pattern and directory changes, the
// chosen path (case kept, default extension) and a path too long for the caller's buffer.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "system/controls/controls.h"
#include "system/core/msgbox.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/window.h"

namespace fs = std::filesystem;

namespace {

// Puts a space before each item, so an empty list gives an empty string and the caller's line is
// just its label. LB_GETTEXT is told no buffer size, so an item has to be shorter than the 256
// bytes here.
std::string ItemsOf(HWND list) {
    std::string out;
    auto n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out += std::string(" ") + text;
    }
    return out;
}

// `lists`: what the topmost file dialog shows.
std::string ListsCommand(const std::vector<std::string>&) {
    // The returned string is the command's error, and an empty one means success; the lists
    // themselves go out through DriverPrint.
    HWND d = sys::TopmostDialog();
    if (!d) {
        return "no dialog";
    }
    char dir[1024];
    GetDlgItemText(d, sys::kFileDirectoryStatic, dir, sizeof dir);
    sys::DriverPrint(std::string("dir ") + dir);
    // The Save As dialog has no file list, in which case the "files" line is left out altogether.
    if (HWND files = GetDlgItem(d, sys::kFileList)) {
        sys::DriverPrint("files" + ItemsOf(files));
    }
    sys::DriverPrint("dirs" + ItemsOf(GetDlgItem(d, sys::kFileDirectoryList)));
    return "";
}

void QueueClickAt(POINT p) {
    sys::InputEvent e;
    e.x = p.x;
    e.y = p.y;
    // The pointer is moved to the spot before the button goes down and up, as with a real mouse.
    for (auto kind : {sys::InputEvent::Kind::MouseMove, sys::InputEvent::Kind::ButtonDown,
                      sys::InputEvent::Kind::ButtonUp}) {
        e.kind = kind;
        sys::DriverQueueInput(e);
    }
}

// `pickdir ITEM`: double-clicks that item of the directory list.
std::string PickDirCommand(const std::vector<std::string>& args) {
    HWND list = GetDlgItem(sys::TopmostDialog(), sys::kFileDirectoryList);
    // Starting at -1 searches from the top, and LB_FINDSTRING matches the beginning of an item, so
    // a prefix is enough. A negative result means nothing matched.
    auto index = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(args.at(0).c_str()));
    if (index < 0) {
        return "no item " + args.at(0);
    }
    auto height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Aims at the middle of the item's row: item 2 in rows 16 high gives 2 * 16 + 8 = 40. This
    // counts from the first item, so it holds while the list isn't scrolled.
    POINT p{4, static_cast<int>(index) * height + height / 2};
    ClientToScreen(list, &p);
    // Two clicks queued at the same point are what the list takes as a double-click.
    QueueClickAt(p);
    QueueClickAt(p);
    return "";
}

// Exists for its side effect: initialising it registers the two commands before a test can use
// them in a script.
[[maybe_unused]] const bool registered = sys::RegisterDriverCommand("lists", &ListsCommand) &&
                                         sys::RegisterDriverCommand("pickdir", &PickDirCommand);

class FileDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A writable array, because mkdtemp replaces the X's in place and the result is then the
        // directory's name.
        char pattern[] = "/tmp/tarvik-filedlg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The names cover the cases the lists must handle: extensions in both cases, a file the
        // pattern leaves out, a dot file that must not be listed, and a file that brings its own
        // subdirectory.
        for (const char* file : {"a.bmp", "B.BMP", "notes.txt", ".hidden.bmp", "sub/c.bmp"}) {
            fs::create_directories((fs::path(root) / file).parent_path());
            std::ofstream(fs::path(root) / file) << "x";
        }
        fs::create_directory(fs::path(root) / "Mixed");
        // The file dialogs' current directory outlives a dialog and is changed by these tests.
        // TearDown puts it back before the tree is removed, so it isn't left pointing into a
        // deleted directory.
        previousDir = sys::FileDialogDirectory();
    }

    void TearDown() override {
        sys::SetFileDialogDirectory(previousDir);
        fs::remove_all(root);
        DialogTest::TearDown();
    }

    struct Outcome {
        int result = 0;
        std::string path;
        sys::ScriptResult out;
    };

    // Runs the dialog on a buffer of bufferSize bytes that starts with start.
    Outcome RunDialog(const std::string& script, const std::string& start,
                      int templateId = sys::kFileOpenTemplate, std::size_t bufferSize = 4096) {
        Outcome o;
        std::vector<char> buffer(bufferSize, '\0');
        // Copies at most one byte less than the buffer, whose zero fill then keeps the string
        // terminated.
        std::strncpy(buffer.data(), start.c_str(), bufferSize - 1);
        o.out = WithScript(script, [&] {
            o.result = sys::RunFileDialog(owner, templateId, buffer.data(), buffer.size(), ".bmp");
        });
        o.path = buffer.data();
        EXPECT_EQ(o.out.error, "") << script;
        return o;
    }

    std::string root;
    std::string previousDir;
};

TEST_F(FileDialogTest, ListsMatchThePatternAndAWildcardNameChangesIt) {
    Outcome o = RunDialog("lists\nset 4095 *.TXT\nkey Enter\nlists\nkey Escape", root + "/*.bmp");
    // Matching ignores case both ways: *.bmp finds B.BMP and *.TXT finds notes.txt. The pattern
    // doesn't touch the directory list, and Cancel leaves the caller's buffer as it was.
    EXPECT_EQ(o.out.lines,
              Lines({("dir " + root).c_str(), "files a.bmp B.BMP", "dirs [..] [Mixed] [sub]",
                     ("dir " + root).c_str(), "files notes.txt", "dirs [..] [Mixed] [sub]"}));
    EXPECT_EQ(o.result, IDCANCEL);
    EXPECT_EQ(o.path, root + "/*.bmp");
}

TEST_F(FileDialogTest, ChoosingADirectoryChangesIntoIt) {
    Outcome o = RunDialog("set 4095 sub\nkey Enter\nlists\npickdir [..]\nlists\nkey Escape",
                          root + "/*.bmp");
    EXPECT_EQ(o.out.lines,
              Lines({("dir " + root + "/sub").c_str(), "files c.bmp", "dirs [..]",
                     ("dir " + root).c_str(), "files a.bmp B.BMP", "dirs [..] [Mixed] [sub]"}));
    // The change of directory lasts although the dialog was cancelled.
    EXPECT_EQ(sys::FileDialogDirectory(), root);
}

TEST_F(FileDialogTest, EnterWithADirectorySelectedGoesThere) {
    // Tab to the directory list, select its last item ([sub]) and press Enter.
    Outcome o =
        RunDialog("key Tab\nkey Tab\nkey End\nkey Enter\nlists\nkey Escape", root + "/*.bmp");
    EXPECT_EQ(o.out.lines, Lines({("dir " + root + "/sub").c_str(), "files c.bmp", "dirs [..]"}));
}

TEST_F(FileDialogTest, ADeepDirectoryShowsItsEnd) {
    std::string deep = root + "/" + std::string(60, 'd') + "/" + std::string(40, 'e');
    fs::create_directories(deep);
    Outcome o = RunDialog("lists\nset 4095 x\nkey Enter", deep + "/*.bmp");
    ASSERT_FALSE(o.out.lines.empty());
    // The shortening is for display alone; the path returned below still has the whole directory.
    EXPECT_EQ(o.out.lines[0], "dir .../" + std::string(40, 'e'));
    EXPECT_EQ(o.path, deep + "/x.bmp");
}

struct ChoiceCase {
    const char* typed;
    const char* chosen;  // relative to the tree's root
};

TEST_F(FileDialogTest, OkGivesTheFullPathWithItsCaseAndTheDefaultExtension) {
    // The extension is added when the name has none, and an existing one keeps its case.
    // Directories in the name are relative to the current one, and ".." is resolved:
    // Mixed/../a.bmp becomes /a.bmp under the root.
    const ChoiceCase cases[] = {
        {"MyPic", "/MyPic.bmp"},
        {"Photo.BMP", "/Photo.BMP"},
        {"sub/Deep", "/sub/Deep.bmp"},
        {"Mixed/../a.bmp", "/a.bmp"},
    };
    for (int id : {sys::kFileOpenTemplate, sys::kFileSaveAsTemplate}) {
        for (const ChoiceCase& c : cases) {
            // The start is a bare pattern without a directory, so the dialog takes the root from
            // here. Setting it for each case keeps the cases independent.
            sys::SetFileDialogDirectory(root);
            Outcome o = RunDialog(std::string("set 4095 ") + c.typed + "\nkey Enter", "*.bmp", id);
            EXPECT_EQ(o.result, IDOK) << c.typed;
            EXPECT_EQ(o.path, root + c.chosen) << c.typed;
        }
    }
}

TEST_F(FileDialogTest, SaveAsHasNoFileList) {
    Outcome o = RunDialog("dialog\nkey Escape", root + "/*.bmp", sys::kFileSaveAsTemplate);
    ASSERT_FALSE(o.out.lines.empty());
    EXPECT_EQ(o.out.lines[0].rfind("dialog \"File Save As\" ", 0), 0u) << o.out.lines[0];
    std::string all;
    for (const std::string& line : o.out.lines) {
        all += line + "\n";
    }
    // 4093 is the file list, which must be absent, while the directory list 4092 and the name edit
    // 4095 remain. The edit shows the pattern without its directory.
    EXPECT_EQ(all.find("control 4093 "), std::string::npos);
    EXPECT_NE(all.find("control 4092 LISTBOX"), std::string::npos);
    EXPECT_NE(all.find("control 4095 EDIT \"*.bmp\""), std::string::npos);
}

TEST_F(FileDialogTest, APathThatDoesNotFitTheBufferIsRefusedInTheDialog) {
    std::string start = root + "/*.bmp";
    // Counts the terminator: "/a.bmp" needs 7 bytes after the root and "/LongName.bmp" needs 14,
    // so 12 lets the first in and keeps the second out.
    std::size_t size = root.size() + 12;  // room for "/a.bmp", not for "/LongName.bmp"
    // The refusal comes as a message box that the script answers. The dialog stays up behind it,
    // so a second, shorter name can still succeed in the same run.
    Outcome o = RunDialog("set 4095 LongName\nkey Enter\nbox OK\nset 4095 a\nkey Enter", start,
                          sys::kFileOpenTemplate, size);
    ASSERT_FALSE(o.out.lines.empty());
    EXPECT_EQ(o.out.lines[0].rfind("box \"File Open\" \"The path is too long", 0), 0u)
        << o.out.lines[0];
    EXPECT_NE(o.out.lines[0].find(root + "/LongName.bmp"), std::string::npos);
    EXPECT_EQ(o.result, IDOK);
    EXPECT_EQ(o.path, root + "/a.bmp");
}

TEST_F(FileDialogTest, ANameInAMissingDirectoryIsRefused) {
    // Once the box is answered the dialog is still open, which is why Escape is needed to end it
    // and the result is IDCANCEL.
    Outcome o = RunDialog("set 4095 nowhere/x\nkey Enter\nbox OK\nkey Escape", root + "/*.bmp");
    ASSERT_FALSE(o.out.lines.empty());
    EXPECT_NE(o.out.lines[0].find("There is no directory"), std::string::npos) << o.out.lines[0];
    EXPECT_EQ(o.result, IDCANCEL);
}

}  // namespace
