// The clipboard: what it owns and frees, the open/close protocol, the viewer chain, and the
// driver's `clipboard` command.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/shell/clipboard.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"

namespace {

// Drives the clipboard through its API and through driver scripts, with viewer windows that log in
// g_seen the chain messages they receive and forward them by g_next. A test can therefore check
// who was told, and in which order. Each test starts from a reset clipboard, and TearDown compares
// the number of live memory blocks with the count taken in SetUp, so a handle freed by nobody
// fails the test. A handle that SetClipboardData accepts belongs to the clipboard; a refused one
// is still the test's to free.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> g_seen;
std::map<HWND, HWND> g_next;  // each viewer's next window in the chain

// A viewer as a program writes one: passes WM_DRAWCLIPBOARD on, follows WM_CHANGECBCHAIN.
LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before anything is forwarded, so g_seen holds the order of receipt, with the head of
    // the chain first.
    if (msg == WM_DRAWCLIPBOARD || msg == WM_CHANGECBCHAIN) {
        g_seen.push_back({hwnd, msg, wParam, lParam});
    }
    // Looking up a window without an entry yields null, which counts as the end of the chain; the
    // message then falls through to DefWindowProc.
    if (msg == WM_DRAWCLIPBOARD && g_next[hwnd]) {
        SendMessage(g_next[hwnd], msg, wParam, lParam);
        return 0;
    }
    if (msg == WM_CHANGECBCHAIN) {
        // wParam is the window that leaves and lParam the one after it. The viewer just before the
        // leaver relinks past it and stops; others pass the message on. With b before a, a leaving
        // with null makes g_next[b] null.
        if (reinterpret_cast<HWND>(wParam) == g_next[hwnd]) {
            g_next[hwnd] = reinterpret_cast<HWND>(lParam);
        } else if (g_next[hwnd]) {
            SendMessage(g_next[hwnd], msg, wParam, lParam);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ClipboardTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Comes before the block count below, so that data left on the clipboard earlier is not
        // part of the baseline.
        sys::ResetClipboard();
        g_seen.clear();
        g_next.clear();
        // Static, because the fixture is built anew for each test while the window class is
        // registered just once.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = &ViewerProc;
            wc.lpszClassName = "ClipViewer";
            ASSERT_TRUE(RegisterClass(&wc));
            registered = true;
        }
        blocksBefore_ = sys::LiveBlockCount();
    }
    void TearDown() override {
        // Frees what the test left on the clipboard, so that the count below shows only blocks
        // that were never handed over or freed.
        sys::ResetClipboard();
        EXPECT_EQ(sys::LiveBlockCount(), blocksBefore_) << "a block leaked";
        HeadlessTest::TearDown();
    }

    // Returns an unlocked block with each byte set to fill. GHND memory is movable, so it must be
    // locked to get an address. The caller owns the block until the clipboard accepts it.
    static HGLOBAL Block(DWORD bytes, BYTE fill) {
        HGLOBAL h = GlobalAlloc(GHND, bytes);
        std::memset(GlobalLock(h), fill, bytes);
        GlobalUnlock(h);
        return h;
    }
    // LOGPALETTE itself has room for one entry, so a one-colour palette needs no extra allocation.
    static HPALETTE Palette() {
        LOGPALETTE lp;
        lp.palVersion = 0x300;
        lp.palNumEntries = 1;
        lp.palPalEntry[0] = PALETTEENTRY{7, 7, 7, 0};
        return CreatePalette(&lp);
    }
    static HWND Viewer(const char* title) {
        return CreateWindow("ClipViewer", title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
    }
    // One whole copy: open, empty, set, close. The data passes to the clipboard and the former
    // contents are freed. A failed ASSERT here leaves only Put, not the calling test.
    static void Put(UINT format, HANDLE data) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        EXPECT_EQ(SetClipboardData(format, data), data);
        CloseClipboard();
    }
    // Enumeration starts from 0, each call returns the format after the one given, and 0 ends it.
    // The tests call this with the clipboard closed.
    static std::vector<UINT> Formats() {
        std::vector<UINT> out;
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
            out.push_back(f);
        }
        return out;
    }

    int blocksBefore_ = 0;
};

TEST_F(ClipboardTest, ClosedClipboardRefusesDataAndHandsOutNothing) {
    HGLOBAL h = Block(16, 1);
    // A refused set must not take the block: the GlobalFree below returns 0, which means success,
    // and without it TearDown would count a leak.
    EXPECT_EQ(SetClipboardData(CF_DIB, h), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GlobalFree(h), 0u);  // still the caller's

    Put(CF_DIB, Block(16, 2));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(CF_DIB), 0u) << "reading needs an open clipboard";
    EXPECT_FALSE(CloseClipboard()) << "it was not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
    EXPECT_NE(GetClipboardData(CF_DIB), 0u);
    EXPECT_EQ(GetClipboardData(CF_PALETTE), 0u);
    CloseClipboard();
}

TEST_F(ClipboardTest, OwnsWhatIsSetAndFreesItWhenEmptied) {
    // Both handles are kept so that they can be probed after the clipboard has disposed of them.
    HGLOBAL dib = Block(64, 3);
    HPALETTE pal = Palette();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, dib);
    SetClipboardData(CF_PALETTE, reinterpret_cast<HANDLE>(pal));
    CloseClipboard();
    EXPECT_EQ(Formats(), (std::vector<UINT>{CF_DIB, CF_PALETTE}));
    EXPECT_EQ(CountClipboardFormats(), 2);

    // What GetClipboardData returns stays alive after closing: it is the clipboard's.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_DIB), dib);
    CloseClipboard();
    // GlobalSize serves as a sign of life: 64 while the block exists, 0 once it is freed.
    EXPECT_EQ(GlobalSize(dib), 64u);
    PALETTEENTRY e;
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, &e), 1u);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(GlobalSize(dib), 0u) << "emptying frees the block";
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, &e), 0u) << "and deletes the palette";
    EXPECT_EQ(Formats(), std::vector<UINT>{});
}

TEST_F(ClipboardTest, SettingAFormatAgainFreesTheOldData) {
    HGLOBAL first = Block(8, 1);
    HGLOBAL second = Block(8, 2);
    // There is no EmptyClipboard here, so it is the second set alone that must free the first
    // block.
    ASSERT_TRUE(OpenClipboard(nullptr));
    SetClipboardData(CF_DIB, first);
    SetClipboardData(CF_DIB, second);
    EXPECT_EQ(GetClipboardData(CF_DIB), second);
    CloseClipboard();
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(CountClipboardFormats(), 1);
}

TEST_F(ClipboardTest, RefusalSeamLeavesTheDataWithTheCaller) {
    HGLOBAL h = Block(8, 1);
    // Armed for one set: the first call below is refused and the second accepted. That the same
    // handle is then taken, and still has its 8 bytes, shows the refusal did not free it.
    sys::FailNextClipboardSets(1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_DIB, h), 0u);
    EXPECT_EQ(SetClipboardData(CF_DIB, h), h) << "only the next set refuses";
    CloseClipboard();
    EXPECT_EQ(GlobalSize(h), 8u);
}

TEST_F(ClipboardTest, ViewerChainWithTwoViewersOneLeaving) {
    HWND a = Viewer("A");
    HWND b = Viewer("B");
    // SetClipboardViewer returns the former head, which the new viewer must remember as its next.
    // Adding a and then b gives the chain b, a.
    EXPECT_EQ(SetClipboardViewer(a), nullptr);
    g_next[a] = nullptr;
    g_next[b] = SetClipboardViewer(b);
    EXPECT_EQ(g_next[b], a);

    // A change reaches the head, which passes it on.
    Put(CF_DIB, Block(8, 1));
    // The log was not cleared after the viewers joined, so exactly two entries also show that
    // joining logs nothing, and that emptying and setting within one open make a single notice.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hwnd, b);
    EXPECT_EQ(g_seen[1].hwnd, a);
    EXPECT_EQ(g_seen[1].msg, UINT(WM_DRAWCLIPBOARD));

    // Opening and closing without a change tells nobody.
    g_seen.clear();
    OpenClipboard(nullptr);
    CloseClipboard();
    EXPECT_TRUE(g_seen.empty());

    // A (not the head) leaves: the head hears it with the whole handle of A's next.
    ChangeClipboardChain(a, nullptr);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, b);
    EXPECT_EQ(g_seen[0].msg, UINT(WM_CHANGECBCHAIN));
    EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].wParam), a);
    EXPECT_EQ(g_seen[0].lParam, 0);
    EXPECT_EQ(g_next[b], nullptr);

    g_seen.clear();
    Put(CF_DIB, Block(8, 2));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hwnd, b);

    // The head leaves: its next becomes the head and nobody is told.
    g_seen.clear();
    g_next[b] = a;
    SetClipboardViewer(b);
    // The new head comes from the second argument: a had already left the chain above, yet it is
    // the viewer afterwards.
    ChangeClipboardChain(b, a);
    EXPECT_EQ(GetClipboardViewer(), a);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(ClipboardTest, ChainCarriesHandlesBeyondSixteenBits) {
    HWND a = Viewer("A");
    HWND b = Viewer("B");
    HWND c = Viewer("C");
    SetClipboardViewer(a);
    SetClipboardViewer(b);
    SetClipboardViewer(c);
    // The chain is c, b, a. g_next was never filled, so c logs the message and forwards nothing.
    // Its lParam must carry the handle of a uncut, not just the low 16 bits.
    ChangeClipboardChain(b, a);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].lParam), a);
}

// ---- The driver's command ------------------------------------------------------------------

std::vector<unsigned char> SmallBmp() {
    // Bitmap rows are padded to a multiple of four bytes, so three 8-bit pixels take four.
    const int w = 3, h = 2, stride = 4;
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    ih.biSize = 40;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.biSizeImage = stride * h;
    fh.bfType = 0x4D42;
    // File header, info header and 256 colours of 4 bytes: 14 + 40 + 1024 = 1078. With 8 bytes of
    // pixels the file has 1086.
    fh.bfOffBits = 14 + 40 + 1024;
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::vector<unsigned char> out(fh.bfSize);
    std::memcpy(out.data(), &fh, 14);
    std::memcpy(out.data() + 14, &ih, 40);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD q{BYTE(i), BYTE(i), BYTE(i), 0};
        std::memcpy(out.data() + 54 + 4 * i, &q, 4);
    }
    // The padding bytes get values too (30 and 70), so the comparison after saving covers them as
    // well.
    for (int i = 0; i < stride * h; ++i) {
        out[fh.bfOffBits + i] = static_cast<unsigned char>(10 * i);
    }
    return out;
}

// The stream is a temporary that is flushed and closed at the end of its statement, so the file is
// complete when the path is returned.
std::string WriteTemp(const char* name, const std::vector<unsigned char>& bytes) {
    std::string path = std::string(TARVIK_BUILD_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A file that cannot be opened gives an empty vector, which then fails the comparison in the test.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ClipboardTest, DriverLoadSaveAndFormats) {
    std::vector<unsigned char> bmp = SmallBmp();
    std::string in = WriteTemp("clip_in.bmp", bmp);
    std::string out = std::string(TARVIK_BUILD_DIR) + "/clip_out.bmp";
    HWND v = Viewer("V");
    SetClipboardViewer(v);

    // Load and save print nothing when they succeed: the two expected lines come from the two
    // formats commands. The paths are quoted in case the build directory has spaces in its name.
    EXPECT_EQ(RunOk("clipboard formats\nclipboard load \"" + in + "\"\nclipboard formats\n" +
                    "clipboard save \"" + out + "\""),
              Lines({"clipboard empty", "clipboard CF_DIB"}));
    ASSERT_EQ(g_seen.size(), 1u) << "the load tells the viewer";
    EXPECT_EQ(g_seen[0].msg, UINT(WM_DRAWCLIPBOARD));

    // On the clipboard: the file without its 14-byte header.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    // 1086 bytes in the file less 14 leaves 1072 in the block.
    ASSERT_EQ(GlobalSize(h), bmp.size() - 14);
    EXPECT_EQ(std::memcmp(GlobalLock(h), bmp.data() + 14, bmp.size() - 14), 0);
    GlobalUnlock(h);
    CloseClipboard();
    // Saved back: the same file, its offset computed from header and colour table.
    EXPECT_EQ(ReadAll(out), bmp);
}

TEST_F(ClipboardTest, DriverRefusesWhatIsNotABmp) {
    std::vector<unsigned char> bmp = SmallBmp();
    // Only the first signature byte is spoilt, so nothing else in the file can be the reason for
    // the refusal.
    bmp[0] = 'X';
    std::string bad = WriteTemp("clip_bad.bmp", bmp);
    struct Case {
        std::string script;
        const char* errorHas;
    } cases[] = {
        {"clipboard load \"" + bad + "\"", "not a BMP"},
        {"clipboard load /nonexistent/x.bmp", "cannot read"},
        // Neither a directory nor a device without end is read.
        {"clipboard load \"" + std::string(TARVIK_BUILD_DIR) + "\"", "not a regular file"},
        {"clipboard load /dev/zero", "not a regular file"},
        {"clipboard save \"" + std::string(TARVIK_BUILD_DIR) + "/never.bmp\"", "no CF_DIB"},
        {"clipboard paste", "expected"},
    };
    for (const Case& c : cases) {
        sys::ScriptResult r = Run(c.script);
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.script << ": " << r.error;
        EXPECT_EQ(r.status, sys::kScriptErrorStatus);
    }
    // No refused command may leave data behind. The save case above also depends on this, as it
    // expects to find no CF_DIB after the failed loads.
    EXPECT_EQ(CountClipboardFormats(), 0);
}

}  // namespace
