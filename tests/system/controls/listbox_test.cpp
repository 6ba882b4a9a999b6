// List boxes: sorted items and the LB_ messages, selection by mouse and keys with their
// notifications, scrolling, and the directory listing the file dialogs use.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "controls_fixture.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/window/focus.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/styles.h"

namespace {

// Runs list boxes through LB_ messages, clicks and keys and compares their items, selection, top
// row and notifications. MakeList empties the log but, unlike the edit tests' MakeEdit, does not
// set the focus, so the first click on a list tells LBN_SETFOCUS before anything else.
// DirectoryTest adds a temporary directory tree and checks both the plain listing functions and
// the list boxes filled from them. The pattern matcher is tested by itself, without a window.
class ListBoxTest : public ControlTest {
  protected:
    HWND MakeList(DWORD style = LBS_STANDARD, RECT r = {20, 20, 180, 120}) {
        HWND list = Make(WC_LISTBOX, "", style, r, 4093);
        Log().clear();
        return list;
    }
    static void Add(HWND list, std::initializer_list<const char*> items) {
        for (const char* item : items) {
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
    }
    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> out;
        LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT is given no buffer size, so an item must stay below 300 characters, its
            // null included.
            char buffer[300] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    static LRESULT Sel(HWND list) { return SendMessage(list, LB_GETCURSEL, 0, 0); }
    // Gives the middle of a row as a y in the parent's client area. It holds for a list whose top
    // is at 20, with a one-pixel border, and not scrolled. With rows 16 high, item 2 is at 20 + 1
    // + 32 + 8 = 61.
    static int ItemY(HWND list, int i) {
        int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        return 20 + 1 + i * h + h / 2;  // the list's top, its border, then the rows
    }
};

using Names = std::vector<std::string>;

TEST_F(ListBoxTest, SortedListKeepsCaseInsensitiveOrder) {
    HWND sorted = MakeList();
    Add(sorted, {"beta", "Alpha", "gamma", "alpha2"});
    EXPECT_EQ(Items(sorted), (Names{"Alpha", "alpha2", "beta", "gamma"}));
    // The result is the index where sorting put the item: after "beta" at 2 and before "gamma". An
    // order that put capitals first would give 1.
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Beta0")), 3);

    // Without LBS_SORT the items stay in the order they were added.
    HWND plain = MakeList(LBS_NOTIFY, {200, 20, 380, 120});
    Add(plain, {"beta", "Alpha"});
    EXPECT_EQ(Items(plain), (Names{"beta", "Alpha"}));
}

TEST_F(ListBoxTest, MessagesKeepTheSelectionOnItsItem) {
    HWND list = MakeList();
    Add(list, {"a", "b", "c", "d"});
    EXPECT_EQ(Sel(list), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(Sel(list), 2) << "an index out of range changes nothing";
    // LB_DELETESTRING returns how many items are left, here 4 - 1 = 3.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(Sel(list), 1) << "still on \"c\"";
    // LB_INSERTSTRING takes the given index even in a sorted list, so "z" goes in front and pushes
    // "c" from 1 to 2.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("z"));
    EXPECT_EQ(Sel(list), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(Sel(list), LB_ERR) << "the selected item went";
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
    EXPECT_TRUE(Codes(list).empty()) << "messages are not user selections";
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Sel(list), LB_ERR);
}

TEST_F(ListBoxTest, FindStringMatchesPrefixesAndWraps) {
    HWND list = MakeList();
    Add(list, {"[..]", "[sub]", "a.bmp", "B.BMP"});
    // The search starts at the item following after, so -1 begins with item 0.
    auto find = [&](std::intptr_t after, const char* prefix) {
        return SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(after),
                           reinterpret_cast<LPARAM>(prefix));
    };
    EXPECT_EQ(find(-1, "b."), 3);
    EXPECT_EQ(find(-1, "[S"), 1);
    // Item 3, "B.BMP", is tried first; the search then goes on from the top and finds "[..]".
    EXPECT_EQ(find(2, "["), 0) << "wraps round";
    EXPECT_EQ(find(-1, "q"), LB_ERR);
}

TEST_F(ListBoxTest, ClickAndKeysSelectAndTell) {
    HWND list = MakeList();
    Add(list, {"a", "b", "c", "d"});
    RunOk("click " + At(60, ItemY(list, 2)));
    EXPECT_EQ(Sel(list), 2);
    EXPECT_EQ(Codes(list), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    Log().clear();
    struct Step {
        const char* key;
        LRESULT sel;
    };
    // The click above gave the list the focus, so the keys reach it. From 2 the selection goes to
    // 3, stays at 3, then 2, 0 and 3: five keys but four changes.
    for (Step s :
         {Step{"Down", 3}, Step{"Down", 3}, Step{"Up", 2}, Step{"Home", 0}, Step{"End", 3}}) {
        RunOk(std::string("key ") + s.key);
        EXPECT_EQ(Sel(list), s.sel) << s.key;
    }
    EXPECT_EQ(Codes(list), std::vector<WORD>(4, LBN_SELCHANGE))
        << "Down at the end changes nothing";
}

TEST_F(ListBoxTest, DoubleClickTellsDblClk) {
    HWND list = MakeList();
    Add(list, {"[..]", "[sub]"});
    // Both clicks are in one script and at the same point, as a double click needs to be close in
    // time and place.
    RunOk("click " + At(60, ItemY(list, 1)) + "\nclick " + At(60, ItemY(list, 1)));
    std::vector<WORD> codes = Codes(list);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), LBN_DBLCLK);
    EXPECT_EQ(Sel(list), 1);
}

TEST_F(ListBoxTest, WithoutNotifyTheUserSelectsSilently) {
    // WS_BORDER alone leaves out LBS_NOTIFY but keeps the border that ItemY counts on.
    HWND list = MakeList(WS_BORDER);
    Add(list, {"a", "b"});
    RunOk("click " + At(60, ItemY(list, 1)));
    EXPECT_EQ(Sel(list), 1);
    // The focus code comes even without LBS_NOTIFY; just the selection codes are held back.
    EXPECT_EQ(Codes(list), std::vector<WORD>{LBN_SETFOCUS});
}

TEST_F(ListBoxTest, ScrollsToShowTheSelection) {
    HWND list = MakeList();
    for (int i = 0; i < 30; ++i) {
        // Starting at 100 gives every number three digits, so the sorted order is also the numeric
        // one. With plain numbers "file10" would come before "file9".
        std::string s = "file" + std::to_string(100 + i);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    RECT client;
    GetClientRect(list, &client);
    // The division drops a partly visible last row, so page counts whole rows.
    int page = client.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_LT(page, 30);
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    // Scrolling stops when the last item fills the last whole row: with a page of 6, items 24 to
    // 29 show and the top index is 24.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - page);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0) << "the selection is scrolled into view";
    // The messages above needed no focus, but the End key goes to the focused window.
    SetFocus(list);
    RunOk("key End");
    EXPECT_EQ(Sel(list), 29);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 30 - page);
}

// A small directory tree in a fresh temporary directory.
class DirectoryTest : public ListBoxTest {
  protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/tarvik-dir-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        // The names cover mixed case, a name without a dot and a hidden file that "*.bmp" would
        // otherwise match; the listings must leave that one out, as they must ".git".
        for (const char* f : {"a.bmp", "B.BMP", "c.txt", ".hidden.bmp", "noext"}) {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before a test lists it.
            std::ofstream(root_ / f) << "x";
        }
        std::filesystem::create_directory(root_ / "Sub");
        std::filesystem::create_directory(root_ / "zeta");
        std::filesystem::create_directory(root_ / ".git");
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
        ListBoxTest::TearDown();
    }
    std::filesystem::path root_;
};

TEST_F(DirectoryTest, ListsMatchingFilesAndSubdirectories) {
    std::string dir = root_.string();
    EXPECT_EQ(sys::ListDirectory(dir.c_str(), "*.bmp", false), (Names{"a.bmp", "B.BMP"}));
    // "*.*" takes "noext" too, although that name has no dot.
    EXPECT_EQ(sys::ListDirectory(dir.c_str(), "*.*", false),
              (Names{"a.bmp", "B.BMP", "c.txt", "noext"}));
    EXPECT_EQ(sys::ListDirectory(dir.c_str(), "*", true), (Names{"[..]", "[Sub]", "[zeta]"}));
    // Semicolons separate patterns, and the empty ones add nothing. The result is sorted as a
    // whole: "B.BMP" comes first though its pattern is second.
    EXPECT_EQ(sys::ListDirectory(dir.c_str(), "*.txt;b.*;;", false), (Names{"B.BMP", "c.txt"}));
    EXPECT_EQ(sys::ListDirectory(dir.c_str(), "*.png;*.jpg", false), Names{});
    // The last argument asks for subdirectories instead of files. front needs the root to have at
    // least one.
    EXPECT_EQ(sys::ListDirectory("/", "*", true).front().rfind("[..]", 0), std::string::npos)
        << "the root has no parent";

    HWND files = MakeList();
    EXPECT_EQ(sys::FillListWithDirectory(files, dir.c_str(), "?.bmp", false), 2);
    EXPECT_EQ(Items(files), (Names{"a.bmp", "B.BMP"}));
    HWND both = MakeList(LBS_STANDARD, {200, 20, 380, 120});
    std::string spec = dir + "/*.txt";
    // The 4 is the number of items, three directories and one file; the index of the last one
    // would be 3.
    EXPECT_EQ(SendMessage(both, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>(spec.c_str())), 4);
    EXPECT_EQ(Items(both), (Names{"[..]", "[Sub]", "[zeta]", "c.txt"}));
}

TEST_F(DirectoryTest, UnreadableDirectoryLeavesTheListAlone) {
    HWND list = MakeList();
    Add(list, {"kept"});
    std::string missing = (root_ / "nowhere").string();
    // LB_ERR sets a failed listing apart from one that matches nothing, and the old items stay in
    // place.
    EXPECT_EQ(sys::FillListWithDirectory(list, missing.c_str(), "*", false), LB_ERR);
    EXPECT_EQ(sys::FillListWithDirectory(list, missing.c_str(), "*", true), LB_ERR);
    EXPECT_EQ(Items(list), (Names{"kept"}));
    // Starting with true proves that the call itself writes false. The empty result could not show
    // the failure, since a pattern without matches gives one too.
    bool ok = true;
    EXPECT_TRUE(sys::ListDirectory(missing.c_str(), "*", true, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(FilePattern, Matches) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // In "a*b*c" against "aXbYbZc" the stars can take "X" and "YbZ"; without the final "c" no
    // split works. For "*x" against "xxxx" the star must take three characters, so a matcher that
    // settles for the first "x" would fail.
    const Case cases[] = {
        {"*.bmp", "lena.bmp", true},
        {"*.bmp", "LENA.BMP", true},
        {"*.bmp", "lena.bmpx", false},
        {"*.*", "noext", true},
        {"*", "", true},
        {"?.bmp", "a.bmp", true},
        {"?.bmp", "ab.bmp", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"pic", "pic", true},
        {"pic", "pic2", false},
        {"*x", "xxxx", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::MatchFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
    EXPECT_TRUE(sys::HasWildcards("*.bmp"));
    EXPECT_TRUE(sys::HasWildcards("a?"));
    EXPECT_FALSE(sys::HasWildcards("lena.bmp"));
}

}  // namespace
