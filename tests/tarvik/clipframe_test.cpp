// The frame's clipboard code in-process, where another program's blocks and failures can be
// made by hand: damaged blocks on Paste, a clipboard that refuses the copy, a palette that
// cannot be made, and the frame as one viewer among others in the chain.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "app_fixture.h"
#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/core/msgbox.h"
#include "system/menu/menu.h"
#include "system/menu/menuflags.h"
#include "system/shell/clipboard.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"
#include "tarvik/bmpcodec.h"
#include "tarvik/genpwin.h"
#include "tarvik/mainwin.h"
#include "tarvik/resources.h"
#include "tarvik/tarvik.h"
#include "tarvik_process.h"

namespace {

std::map<HWND, HWND> g_next;  // each plain viewer's next window in the chain
std::vector<std::pair<HWND, UINT>> g_seen;

// Another program's viewer: passes WM_DRAWCLIPBOARD on and follows WM_CHANGECBCHAIN.
LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_DRAWCLIPBOARD && msg != WM_CHANGECBCHAIN) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    g_seen.push_back({hwnd, msg});
    if (msg == WM_CHANGECBCHAIN && reinterpret_cast<HWND>(wParam) == g_next[hwnd]) {
        g_next[hwnd] = reinterpret_cast<HWND>(lParam);
    } else if (g_next[hwnd] != nullptr) {
        SendMessage(g_next[hwnd], msg, wParam, lParam);
    }
    return 0;
}

class ClipFrameTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        sys::ResetMemoryFaults();
        sys::ResetClipboard();
        sys::ClearRecordedBoxes();
        g_next.clear();
        g_seen.clear();
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &ViewerProc;
            wc.lpszClassName = "OtherViewer";
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
        blocksBefore = sys::LiveBlockCount();
        liveBefore = LiveCounts();
    }
    void TearDown() override {
        app.reset();
        sys::ResetClipboard();
        sys::ResetMemoryFaults();
        sys::ClearBoxAnswers();
        EXPECT_EQ(sys::LiveBlockCount(), blocksBefore) << "a block leaked";
        EXPECT_EQ(LiveCounts(), liveBefore);
        TarvikAppTest::TearDown();
    }

    TMainWindow* Start() {
        frame = TarvikAppTest::Start();
        return frame;
    }
    // Opens a grey w x h picture in the frame; it becomes the active child.
    void OpenPicture(LONG w, LONG h) {
        auto* info = new BITMAPINFO(tarvik_test::GreyInfo(w, h));
        HGLOBAL bits = GlobalAlloc(GHND, info->bmiHeader.biSizeImage + 7);
        ASSERT_NE(frame->CreateChild("pic", info, bits), nullptr);
        ASSERT_NE(frame->ActiveChild, nullptr);
    }
    void Command(int id) { SendMessage(frame->HWindow, WM_COMMAND, WPARAM(id), 0); }
    bool PasteEnabled() const {
        return (GetMenuState(GetMenu(frame->HWindow), CM_EDITPASTE, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    static std::vector<std::string> Formats() {
        std::vector<std::string> out;
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
            out.push_back(sys::ClipboardFormatName(f));
        }
        return out;
    }
    // Puts a block of size bytes on the clipboard as CF_DIB, starting with header (as far as
    // it fits); the rest is zero.
    static HGLOBAL PutDib(DWORD size, const BITMAPINFOHEADER& header) {
        HGLOBAL h = GlobalAlloc(GHND, size);
        std::memcpy(GlobalLock(h), &header, std::min<std::size_t>(size, sizeof header));
        GlobalUnlock(h);
        OpenClipboard(nullptr);
        EmptyClipboard();
        EXPECT_EQ(SetClipboardData(CF_DIB, h), h);
        CloseClipboard();
        return h;
    }
    static HWND Viewer() {
        return CreateWindow("OtherViewer", "viewer", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
    }

    TMainWindow* frame = nullptr;
    int blocksBefore = 0;
    LiveCounts liveBefore;
};

BITMAPINFOHEADER Header(LONG w, LONG h) {
    return tarvik_test::GreyInfo(w, h).bmiHeader;
}

// Blocks that cannot hold what their header claims, or claim an absurd size, are refused with
// a clear box; nothing past their end is read, no window appears and the clipboard keeps them.
TEST_F(ClipFrameTest, PasteRefusesDamagedBlocks) {
    const std::string shortBlock = "Paste: The clipboard's bitmap is damaged (too short)";
    const std::string badSize =
        "Paste: Picture size not supported (width and height must be 1 to 32767 pixels)";
    const std::string claim = "Paste: Damaged bitmap: it claims far more pixel data than it holds";
    struct Case {
        const char* name;
        DWORD size;
        BITMAPINFOHEADER header;
        const std::string& text;
        bool lockFails = false;
    };
    const std::string noLock = "Paste: Unable to lock bitmap";
    const Case cases[] = {
        {"cannot be locked", bmp::kInfoSize + 8, Header(2, 2), noLock, true},
        {"shorter than a header", 20, Header(2, 2), shortBlock},
        {"no whole colour table", bmp::kInfoSize - 1, Header(2, 2), shortBlock},
        {"width 0", bmp::kInfoSize + 8, Header(0, 2), badSize},
        {"height 0", bmp::kInfoSize + 8, Header(2, 0), badSize},
        {"negative width", bmp::kInfoSize + 8, Header(-2, 2), badSize},
        {"top-down, too high", bmp::kInfoSize + 8, Header(2, -32768), badSize},
        {"lowest height", bmp::kInfoSize + 8, Header(2, INT_MIN), badSize},
        // 1 GiB of rows from 8 bytes: damaged, not short.
        {"claims far more than it holds", bmp::kInfoSize + 8, Header(32767, 32767), claim},
        {"width 32768", bmp::kInfoSize + 8, Header(32768, 1), badSize},
        {"height 32768", bmp::kInfoSize + 8, Header(1, 32768), badSize},
    };
    ASSERT_NE(Start(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HGLOBAL block = PutDib(c.size, c.header);
        EXPECT_TRUE(PasteEnabled());
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        sys::FailLocksOf(block, c.lockFails);
        sys::ClearRecordedBoxes();
        sys::QueueBoxAnswer(IDOK);
        Command(CM_EDITPASTE);
        sys::FailLocksOf(block, false);
        ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
        EXPECT_EQ(sys::RecordedBoxes()[0].text, c.text);
        EXPECT_EQ(sys::RecordedBoxes()[0].caption, "Tarvik - Error");
        EXPECT_EQ(frame->ActiveChild, nullptr);
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(sys::LockCount(block), 0);
        EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
        OpenClipboard(nullptr);
        EXPECT_EQ(GetClipboardData(CF_DIB), HANDLE(block));
        CloseClipboard();
    }
}

// An 8-bit block of just the header and colour table is a picture of its size whose rows the
// clipboard did not supply: they are zero. Only the bit count is examined, not the
// compression, and the picture's image size is its own, not the block's.
TEST_F(ClipFrameTest, PasteTakesABlockWithoutRowsAndAnyCompression) {
    ASSERT_NE(Start(), nullptr);
    BITMAPINFOHEADER header = Header(5, 3);
    header.biCompression = 3;
    header.biSizeImage = 1;
    PutDib(bmp::kInfoSize, header);
    sys::QueueBoxAnswer(IDOK);  // answers a box that must not come
    Command(CM_EDITPASTE);
    EXPECT_TRUE(sys::RecordedBoxes().empty());
    auto* child = dynamic_cast<TGenericPicWindow*>(frame->ActiveChild);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->bmpInfo->bmiHeader.biSizeImage, 8u * 3u);
    EXPECT_EQ(child->bmpInfo->bmiHeader.biCompression, 0u) << "the rows were taken uncompressed";
    ASSERT_TRUE(child->LockBMP());
    EXPECT_EQ(std::vector<BYTE>(child->hpPixel, child->hpPixel + 24), std::vector<BYTE>(24, 0));
    child->UnlockBMP();
}

// What a pasted picture carries describes its pixels: a top-down block is turned bottom-up as
// File Open turns a top-down file, a claim of compression over raw rows or of more than 256
// colours is dropped; every other field stays as the block had it.
TEST_F(ClipFrameTest, PastedHeaderDescribesThePixels) {
    struct Case {
        const char* name;
        LONG height;
        DWORD compression, clrUsed;
        DWORD wantClrUsed;
    };
    const Case cases[] = {
        {"top-down", -3, 0, 0, 0},
        {"claims RLE8", 3, 1, 0, 0},
        {"claims RLE4", 3, 2, 0, 0},
        {"claims bit fields", 3, 3, 0, 0},
        {"300 colours", 3, 0, 300, 0},
        {"305402420 colours", 3, 0, 305402420, 0},
        {"16 colours, a whole table", 3, 0, 16, 16},
    };
    ASSERT_NE(Start(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER header = Header(4, c.height);
        header.biCompression = c.compression;
        header.biClrUsed = c.clrUsed;
        header.biXPelsPerMeter = 2835;
        const HGLOBAL block = PutDib(bmp::kInfoSize + 12, header);
        BYTE* rows = static_cast<BYTE*>(GlobalLock(block)) + bmp::kInfoSize;
        for (int i = 0; i < 12; ++i) {
            rows[i] = BYTE(10 * (i / 4 + 1));  // rows 10, 20, 30 in the block's order
        }
        GlobalUnlock(block);
        sys::ClearRecordedBoxes();
        Command(CM_EDITPASTE);
        EXPECT_TRUE(sys::RecordedBoxes().empty());
        auto* child = dynamic_cast<TGenericPicWindow*>(frame->ActiveChild);
        ASSERT_NE(child, nullptr);
        const BITMAPINFOHEADER& h = child->bmpInfo->bmiHeader;
        EXPECT_EQ(h.biHeight, 3);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biClrUsed, c.wantClrUsed);
        EXPECT_EQ(h.biXPelsPerMeter, 2835);
        ASSERT_TRUE(child->LockBMP());
        const BYTE bottom = c.height < 0 ? 30 : 10;  // a top-down block lists the top row first
        EXPECT_EQ(child->hpPixel[0], bottom);
        EXPECT_EQ(child->hpPixel[8], BYTE(40 - bottom));
        child->UnlockBMP();
        SendMessage(child->HWindow, WM_CLOSE, 0, 0);
    }
}

// When the new block for Copy or Paste cannot be had or locked, the box says so and nothing
// changes: the picture, the clipboard's block and the count of blocks stay as they were.
TEST_F(ClipFrameTest, NewBlockFailuresLoseNothing) {
    const std::string copyFailed = "Copy: Unable to create clipboard copy of bitmap";
    const std::string pasteFailed = "Paste: Error allocating memory for clipboard data";
    struct Case {
        int command;
        bool lockFails;  // else the allocation fails
        const std::string& text;
        UINT style;
    };
    const Case cases[] = {
        {CM_EDITCOPY, false, copyFailed, MB_ICONEXCLAMATION},
        {CM_EDITCOPY, true, copyFailed, MB_ICONEXCLAMATION},
        {CM_EDITPASTE, false, pasteFailed, MB_OK},
        {CM_EDITPASTE, true, pasteFailed, MB_OK},
    };
    ASSERT_NE(Start(), nullptr);
    OpenPicture(3, 2);
    TWindow* const picture = frame->ActiveChild;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.lockFails ? " lock" : " alloc"));
        const HGLOBAL block = PutDib(bmp::kInfoSize + 8, Header(3, 2));
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        // Blocks are numbered in turn: the next one made is the command's new block.
        const HGLOBAL probe = GlobalAlloc(GMEM_MOVEABLE, 1);
        GlobalFree(probe);
        c.lockFails ? sys::FailLocksOf(probe + 1, true) : sys::FailNextAllocations(1);
        sys::ClearRecordedBoxes();
        sys::QueueBoxAnswer(IDOK);
        Command(c.command);
        sys::ResetMemoryFaults();
        ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
        EXPECT_EQ(sys::RecordedBoxes()[0].text, c.text);
        EXPECT_EQ(sys::RecordedBoxes()[0].style, c.style);
        EXPECT_EQ(frame->ActiveChild, picture);
        EXPECT_EQ(sys::LiveBlockCount(), blocks);
        EXPECT_EQ(LiveCounts(), before);
        EXPECT_EQ(sys::LockCount(block), 0);
        OpenClipboard(nullptr);
        EXPECT_EQ(GetClipboardData(CF_DIB), HANDLE(block));
        CloseClipboard();
    }
}

// When the clipboard refuses the picture: the error box, the block given back (no leak), the
// clipboard left with the palette alone, so Paste is grayed; Cut closes the picture anyway.
TEST_F(ClipFrameTest, RefusedCopyLeaksNothingAndCutStillCloses) {
    ASSERT_NE(Start(), nullptr);
    for (int command : {CM_EDITCOPY, CM_EDITCUT}) {
        SCOPED_TRACE(command);
        OpenPicture(3, 2);
        const int blocks = sys::LiveBlockCount();
        const LiveCounts before;
        sys::ClearRecordedBoxes();
        sys::FailNextClipboardSets(1);
        sys::QueueBoxAnswer(IDOK);
        Command(command);
        ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
        EXPECT_EQ(sys::RecordedBoxes()[0].text, "Copy: Error transfering data");
        EXPECT_EQ(sys::RecordedBoxes()[0].caption, "Tarvik - Error");
        EXPECT_EQ(sys::RecordedBoxes()[0].style, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(Formats(), std::vector<std::string>{"CF_PALETTE"});
        EXPECT_FALSE(PasteEnabled());
        if (command == CM_EDITCUT) {
            EXPECT_EQ(frame->ActiveChild, nullptr);
            EXPECT_LT(sys::LiveBlockCount(), blocks);
        } else {
            EXPECT_NE(frame->ActiveChild, nullptr);
            EXPECT_EQ(sys::LiveBlockCount(), blocks);
            LiveCounts expected = before;
            ++expected.objects;  // the palette the clipboard now holds
            EXPECT_EQ(LiveCounts(), expected);
            SendMessage(frame->ActiveChild->HWindow, WM_CLOSE, 0, 0);
        }
    }
}

// Without a palette the picture goes to the clipboard alone.
TEST_F(ClipFrameTest, CopyWithoutAPaletteGivesTheDibAlone) {
    ASSERT_NE(Start(), nullptr);
    OpenPicture(3, 2);
    // Blocks are numbered in turn: the next is the picture's copy, the one after it the
    // palette's.
    const HGLOBAL probe = GlobalAlloc(GMEM_MOVEABLE, 1);
    GlobalFree(probe);
    sys::FailLocksOf(probe + 2, true);
    sys::QueueBoxAnswer(IDOK);
    Command(CM_EDITCOPY);
    ASSERT_EQ(sys::RecordedBoxes().size(), 1u);
    EXPECT_EQ(sys::RecordedBoxes()[0].text, "CreateGrayScalePalette failed..");
    EXPECT_EQ(Formats(), std::vector<std::string>{"CF_DIB"});
    OpenClipboard(nullptr);
    EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(GetClipboardData(CF_DIB))), bmp::kInfoSize + 8u);
    CloseClipboard();
    EXPECT_TRUE(PasteEnabled());
}

// The frame between two other viewers: changes reach the one after it, the frame follows when
// its next viewer leaves, and other removals are passed down the chain.
TEST_F(ClipFrameTest, FrameKeepsItsPlaceInTheViewerChain) {
    const HWND last = Viewer();
    const HWND before = Viewer();
    g_next[last] = SetClipboardViewer(last);
    g_next[before] = SetClipboardViewer(before);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(frame->hWndNextViewer, before);
    const HWND first = Viewer();
    g_next[first] = SetClipboardViewer(first);
    EXPECT_EQ(g_next[first], frame->HWindow);

    PutDib(bmp::kInfoSize + 4, Header(1, 1));
    EXPECT_TRUE(PasteEnabled());
    using Seen = std::vector<std::pair<HWND, UINT>>;
    EXPECT_EQ(
        g_seen,
        (Seen{{first, WM_DRAWCLIPBOARD}, {before, WM_DRAWCLIPBOARD}, {last, WM_DRAWCLIPBOARD}}));

    // A removal further down passes through the frame to the viewer it concerns.
    g_seen.clear();
    ChangeClipboardChain(last, nullptr);
    EXPECT_EQ(g_seen, (Seen{{first, WM_CHANGECBCHAIN}, {before, WM_CHANGECBCHAIN}}));
    EXPECT_EQ(frame->hWndNextViewer, before);
    EXPECT_EQ(g_next[before], nullptr);

    // The frame's own next viewer leaves: the frame links past it.
    ChangeClipboardChain(before, nullptr);
    EXPECT_EQ(frame->hWndNextViewer, nullptr);
    g_seen.clear();
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(PasteEnabled());
    EXPECT_EQ(g_seen, (Seen{{first, WM_DRAWCLIPBOARD}}));

    // The frame leaves last of all and the viewer before it follows.
    app.reset();
    EXPECT_EQ(g_next[first], nullptr);
    EXPECT_EQ(GetClipboardViewer(), first);
}

}  // namespace
