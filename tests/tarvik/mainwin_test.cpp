// The main frame as a user meets it: the menu at start and as the clipboard changes, the exit
// question, the help keys in and out of menus, the About box, and commands reaching the active
// picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "system/core/bmptypes.h"
#include "tarvik/bmpcodec.h"
#include "tarvik_process.h"

namespace {

using namespace tarvik_test;

struct MenuLine {
    int id;
    const char* path;
    bool enabled;
};

std::string Line(const MenuLine& m) {
    return "menu " + std::to_string(m.id) + " \"" + m.path + "\" " +
           (m.enabled ? "enabled" : "grayed");
}

// The whole menu at start, in order (separators are not listed): what needs a picture is
// grayed, and so are the two items that never do anything.
const MenuLine kStartMenu[] = {
    {24332, "File>Open...", true},
    {24334, "File>Save as...", false},
    {24340, "File>Exit", true},
    {760, "File>Import...", true},
    {761, "File>Export...", false},
    {24320, "Edit>Cut", false},
    {24321, "Edit>Copy", false},
    {24322, "Edit>Paste", false},
    {300, "Transform>FFT", false},
    {301, "Transform>IFFT", false},
    {302, "Transform>Invert", false},
    {1, "Transform>Add Gauss-noise", false},
    {2, "Transform>Make Sinus-picture", false},
    {701, "Transform>Remove periodic noise", false},
    {762, "Transform>FFT padded", false},
    {400, "Filter>Lowpass...", false},
    {401, "Filter>Highpass...", false},
    {402, "Filter>Bandpass...", false},
    {403, "Filter>Bandstop...", false},
    {404, "Filter>Butterworth Low...", false},
    {405, "Filter>Butterworth High...", false},
    {406, "Filter>Freehand", false},
    {420, "Filter>Options...", true},
    {700, "Filter>Find periodic noise", false},
    {720, "View>Zoom in", false},
    {721, "View>Zoom out", false},
    {722, "View>Actual size", false},
    {723, "View>Fit", false},
    {724, "View>Status bar", true},
    {725, "View>Live preview", true},
    {24336, "Window>Tile", true},
    {24337, "Window>Cascade", true},
    {24335, "Window>Arrange icons", true},
    {24338, "Window>Close all", true},
    {600, "Help>Index", true},
    {601, "Help>About Tarvik...", true},
};

std::vector<std::string> StartMenu(bool paste) {
    std::vector<std::string> lines;
    for (MenuLine m : kStartMenu) {
        m.enabled = m.enabled || (paste && m.id == 24322);
        lines.push_back(Line(m));
    }
    return lines;
}

bool HasWindow(const ProgramRun& run, const std::string& captionStart) {
    return !LinesStarting(run, "window \"" + captionStart).empty();
}

// A small picture in the scratch directory.
void WritePicture(const ScratchDir& dir, const std::string& name, LONG w = 8, LONG h = 8) {
    const BITMAPINFO info = GreyInfo(w, h);
    WriteBytes(dir / name, bmp::EncodeFile(info, Rows(info, 5).data()));
}

TEST(MainWindow, StartMenuAndPasteFollowingTheClipboard) {
    ScratchDir dir;
    WritePicture(dir, "pic.bmp");
    const ProgramRun run = RunTarvik(dir, "menustate\nclipboard load pic.bmp\nmenustate\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> expected = StartMenu(false);
    const std::vector<std::string> withPaste = StartMenu(true);
    expected.insert(expected.end(), withPaste.begin(), withPaste.end());
    EXPECT_EQ(LinesStarting(run, "menu "), expected);
}

TEST(MainWindow, FrameAndPictureCaptions) {
    ScratchDir dir;
    WritePicture(dir, "pic.bmp", 5, 3);
    const ProgramRun run = RunTarvik(dir, "windows\n", {"pic.bmp"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(HasWindow(run, "Tarvik\""));
    // The picture is named by its full path, as File Open names it, followed by its size.
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: ").size(), 1u);
    EXPECT_EQ(LinesStarting(run, "window \"Bmp: " + dir.path() + "/pic.bmp  (5x3)\"").size(), 1u);
}

// Exit closes at once without pictures; with one it asks, Cancel keeps everything and OK ends
// the program. The system Close (Alt+F4) asks the same.
TEST(MainWindow, ExitAsksOnlyWhilePicturesAreOpen) {
    const std::string question =
        "box \"Tarvik - Warning\" \"Any changes not saved will be lost.\\nDo you really want to "
        "exit Tarvik?\" MB_OKCANCEL";
    struct Case {
        const char* name;
        bool picture;
        std::string script;
        std::vector<std::string> boxes;
        bool ended;  // the program ended before the final echo
    };
    const Case cases[] = {
        {"no picture", false, "menu \"File>Exit\"\n", {}, true},
        {"cancel", true, "menu \"File>Exit\"\nbox Cancel\n", {question}, false},
        {"ok", true, "menu \"File>Exit\"\nbox OK\n", {question}, true},
        {"Alt+F4 cancel", true, "key Alt+F4\nbox Cancel\n", {question}, false},
        {"Alt+F4 ok", true, "key Alt+F4\nbox OK\n", {question}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WritePicture(dir, "pic.bmp");
        std::vector<std::string> pictures;
        if (c.picture) {
            pictures.push_back("pic.bmp");
        }
        const ProgramRun run = RunTarvik(dir, c.script + "windows\necho still here\n", pictures);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(LinesStarting(run, "box "), c.boxes);
        EXPECT_EQ(LinesStarting(run, "still here").empty(), c.ended);
        if (!c.ended) {
            EXPECT_TRUE(HasWindow(run, "Bmp: "));
        }
    }
}

bool HelpIsOpen(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& w) {
        return w.rfind("window \"Help - Tarvik Help Index\"", 0) == 0;
    });
}

// F1 on a highlighted menu item opens the help index instead of the item; the next Open works
// normally.
TEST(MainWindow, F1InAnOpenMenuOpensHelpInsteadOfTheItem) {
    ScratchDir dir;
    const ProgramRun run = RunTarvik(dir,
                                     "key Alt+F\nkey F1\nwindows\necho --\n"
                                     "menu \"File>Open...\"\ndialog\npress 2\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto parts = Sections(run);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(HelpIsOpen(parts[0]));
    EXPECT_FALSE(HasWindow(run, "File Open"));
    ASSERT_FALSE(parts[1].empty());
    EXPECT_EQ(parts[1][0].rfind("dialog \"File Open\"", 0), 0u) << parts[1][0];
}

// F1 on a grayed item runs nothing but arms the help mode: the next command that tests it
// (Options through Ctrl+O) opens help instead.
TEST(MainWindow, F1OnAGrayedItemArmsTheHelpMode) {
    ScratchDir dir;
    const ProgramRun run = RunTarvik(dir,
                                     "key Alt+T\nkey F1\nwindows\necho --\nkey Escape\n"
                                     "key Escape\nwindows\necho --\nkey Ctrl+O\nwindows\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto parts = Sections(run);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(HelpIsOpen(parts[0]));
    EXPECT_FALSE(HelpIsOpen(parts[1]));
    EXPECT_TRUE(HelpIsOpen(parts[2]));
}

TEST(MainWindow, F1AndShiftF1OutsideMenusOpenTheHelpIndex) {
    for (const char* key : {"F1", "Shift+F1"}) {
        SCOPED_TRACE(key);
        ScratchDir dir;
        const ProgramRun run = RunTarvik(dir, std::string("key ") + key + "\nwindows\n");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(HelpIsOpen(run.lines));
    }
}

TEST(MainWindow, AboutBox) {
    ScratchDir dir;
    const ProgramRun run = RunTarvik(dir,
                                     "menu \"Help>About Tarvik...\"\ndialog\npress 1\n"
                                     "windows\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(LinesStarting(run, "dialog \"About Tarvik\"").size(), 1u);
    const std::vector<std::string> controls = LinesStarting(run, "control ");
    auto has = [&](const std::string& start) {
        return std::any_of(controls.begin(), controls.end(),
                           [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("control 1 BUTTON \"OK\""));
    EXPECT_TRUE(has("control 200 STATIC \"Tarvik version 1.0\""));
    EXPECT_TRUE(has("control 210 STATIC \"BMP\""));
    EXPECT_TRUE(has("control 211 STATIC \"COMPLEX\""));
    EXPECT_FALSE(HasWindow(run, "About Tarvik"));
}

// Invert reaches the active picture: once turns every grey g into 255 - g, twice restores it.
TEST(MainWindow, InvertReachesTheActivePicture) {
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        ScratchDir dir;
        const BITMAPINFO info = GreyInfo(3, 2);
        const std::vector<BYTE> rows = {0, 10, 255, 0x77, 128, 1, 2, 0x88};
        WriteBytes(dir / "pic.bmp", bmp::EncodeFile(info, rows.data()));
        std::string script;
        for (int i = 0; i < times; ++i) {
            script += "menu \"Transform>Invert\"\n";
        }
        script += "menu \"File>Save as...\"\nset 4095 out.bmp\npress 1\n";
        const ProgramRun run = RunTarvik(dir, script, {"pic.bmp"});
        ASSERT_EQ(run.status, 0) << run.errors;
        std::vector<BYTE> expected = rows;
        if (times == 1) {
            for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u}) {
                expected[i] = BYTE(255 - rows[i]);
            }
        }
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), bmp::EncodeFile(info, expected.data()));
    }
}

}  // namespace
