// WinHelp and the help window: a topic at a time, wrapped, scrolled, with links.
#include "system/shell/help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/files.h"
#include "system/core/keys.h"
#include "system/core/msgbox.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace sys {
namespace {

// Loads a text help file into topics, places the words of one topic at a time, and paints, scrolls
// and links them in a single window. WinHelp opens that window when needed, loads the file and
// calls ShowTopic, which links, Back and Contents also go through; it runs LayOut and then
// ScrollTo. The functions share one HelpState, whose word rectangles are in document coordinates,
// so painting and hit testing apply scrollY themselves. The window procedure leaves messages to
// DefWindowProc until both the window handle and the topics are set.
constexpr COLORREF kLinkColor = RGB(0, 0, 192);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
// The same spelling is also a build-time macro used in Candidates; inside quotes the preprocessor
// leaves it alone.
constexpr const char* kIndexEnvironment = "TARVIK_DATADIR";
// The largest help file read; the program's own is a few kilobytes.
constexpr std::size_t kMaxHelpFileBytes = 4 * 1024 * 1024;

// The title is what links are matched against, character for character. Each entry of lines is one
// paragraph, already Latin-1 and without its line end.
struct Topic {
    std::string title;
    std::vector<std::string> lines;
};

// One word of a laid-out topic, in document coordinates (before scrolling).
struct Word {
    // Holds no blanks: a link of several words becomes several Word entries that share one target.
    std::string text;
    std::string target;  // the linked topic, or empty
    // True also for the first word of a line; LayOutParagraph ignores it at the left margin.
    bool spaceBefore = true;
    RECT rect;
};

// There is one instance, filled by WinHelp and put back to these defaults when the window gets
// WM_DESTROY.
struct HelpState {
    HWND hwnd = nullptr;
    std::string file;
    // LoadHelp returns at least one topic, which is why current can index this without a check
    // once a file is loaded.
    std::vector<Topic> topics;
    int current = 0;
    // Indices of the topics left behind, newest last. They refer to the present topics, so loading
    // a file has to empty the list.
    std::vector<int> history;
    // Kept in reading order, since UnderlineEnd looks at the following entry.
    std::vector<Word> words;
    // Counts from the top of the client area, button bar included, so it compares directly with
    // the full client height.
    int docHeight = 0;
    int scrollY = 0;
    int lineHeight = 16;
};

// Allocated on first use and not deleted, so no destructor runs at exit and references to it stay
// good; closing the window resets the object in place.
HelpState& State() {
    static auto* state = new HelpState;
    return *state;
}

// The program's text is Latin-1: characters beyond it become '?'.
std::string Utf8ToLatin1(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < in.size()) {
            // Takes five bits from the lead byte and six from the next: C3 A9 gives 0xC0 | 0x29 =
            // 0xE9, the Latin-1 e with acute. The ++i consumes the second byte.
            unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(in[++i]) & 0x3Fu);
            // Two bytes can encode up to 0x7FF, of which Latin-1 holds only the part below 0x100:
            // C5 93 decodes to 0x153 and becomes '?'.
            out += code < 0x100 ? static_cast<char>(code) : '?';
        } else if ((c & 0xC0) != 0x80) {
            // The lead byte of a longer sequence gives one '?', and its continuation bytes match
            // no branch and vanish, so the euro sign E2 82 AC comes out as a single '?'. A
            // two-byte lead at the very end of the line lands here as well.
            out += '?';
        }
    }
    return out;
}

// Text before the first title line is dropped, so a file without any title yields an empty list.
// Titles and link text go through the same conversion and therefore still match each other.
std::vector<Topic> ParseHelp(std::istream& in) {
    std::vector<Topic> topics;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the newline. A carriage return left at the end of a title would
        // keep links from matching it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        line = Utf8ToLatin1(line);
        // Both characters are needed, so "==" or "=x" stays body text.
        if (line.size() >= 2 && line[0] == '=' && line[1] == ' ') {
            topics.push_back(Topic{line.substr(2), {}});
        } else if (!topics.empty()) {
            // Empty lines are kept too; each takes up one row when laid out.
            topics.back().lines.push_back(line);
        }
    }
    return topics;
}

std::string ExecutableDirectory() {
    char buf[4096];
    // readlink adds no terminating zero, so the count it returns sets the length of the string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return "";
    }
    std::string path(buf, static_cast<std::size_t>(n));
    // The slash itself is cut off, which is why Candidates puts one back before the file name.
    return path.substr(0, path.rfind('/'));
}

// Where a help file named without a directory is looked for, in order.
std::vector<std::string> Candidates(const std::string& file) {
    // An absolute path is the only candidate; the search directories do not apply to it.
    if (!file.empty() && file[0] == '/') {
        return {file};
    }
    std::vector<std::string> out{ExecutableDirectory() + "/" + file};
    // An empty variable counts as unset; otherwise it would add the root directory to the search.
    if (const char* env = std::getenv(kIndexEnvironment); env && *env) {
        out.push_back(std::string(env) + "/" + file);
    }
#ifdef TARVIK_DATADIR
    out.push_back(std::string(TARVIK_DATADIR) + "/" + file);
#endif
    return out;
}

// Problems are reported as a made-up topic in the help window itself, so the result has at least
// one topic and ShowTopic(s, 0) has something to show.
std::vector<Topic> LoadHelp(const std::string& file) {
    std::vector<std::string> tried = Candidates(file);
    for (const std::string& path : tried) {
        struct stat st {};
        // Only a path that stat cannot reach moves the search on. The first one that exists
        // decides the outcome, even when it turns out unreadable or has no topics.
        if (stat(path.c_str(), &st) != 0) {
            continue;
        }
        std::vector<unsigned char> bytes;
        std::string why;
        if (!ReadRegularFile(path, kMaxHelpFileBytes, &bytes, &why)) {
            return {Topic{"Help file unreadable",
                          {"Cannot read the help file " + path + " (" + why + ")."}}};
        }
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::vector<Topic> topics = ParseHelp(in);
        if (!topics.empty()) {
            return topics;
        }
        return {Topic{"Help", {"The help file " + path + " has no topics."}}};
    }
    // The paths follow one per line, in the order they were tried, after an empty line that makes
    // a gap.
    Topic missing{"Help file not found", {"Cannot open the help file " + file + ".", ""}};
    for (const std::string& path : tried) {
        missing.lines.push_back("Looked for: " + path);
    }
    return {missing};
}

// The words of one line: plain words and [[links]], remembering where no blank separated them.
void SplitLine(const std::string& line, std::vector<Word>* out) {
    bool space = true;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            space = true;
            ++i;
            continue;
        }
        // Without a closing "]]" later on the same line this is npos, and the brackets are treated
        // as ordinary text.
        std::size_t close = line.compare(i, 2, "[[") == 0 ? line.find("]]", i + 2) : line.npos;
        if (close != line.npos) {
            // "[[File menu]]" gives the words "File" and "menu", both with the target "File menu".
            std::string target = line.substr(i + 2, close - i - 2);
            std::istringstream parts(target);
            std::string part;
            bool first = true;
            while (parts >> part) {
                // The first word takes its blank from the text before the brackets, the later ones
                // from inside the link. In "([[Open]])" neither "Open" nor ")" gets a gap.
                out->push_back(Word{part, target, space || !first, {}});
                first = false;
            }
            i = close + 2;
        } else {
            std::size_t end = line.find_first_of(" \t", i);
            std::size_t link = line.find("[[", i);
            // A plain word ends at the next blank or the next "[[", whichever comes first. A "[["
            // right at i is an unclosed one and is ignored here; stopping at it would leave i
            // where it is and the loop would not end.
            end = std::min(end == line.npos ? line.size() : end, link == i ? line.size() : link);
            out->push_back(Word{line.substr(i, end - i), "", space, {}});
            i = end;
        }
        // Blanks skip this through the continue above, so whatever follows a word or link directly
        // is marked as joined to it.
        space = false;
    }
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size;
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Places the words of a paragraph from (kHelpMargin, *y), wrapping at width.
void LayOutParagraph(HDC dc, std::vector<Word>& words, int width, int lineHeight, int* y) {
    int space = TextWidth(dc, " ");
    int x = kHelpMargin;
    // An empty paragraph skips the loop but still advances *y by one row below, which is what
    // makes a blank line visible.
    for (Word& w : words) {
        int wide = TextWidth(dc, w.text);
        int gap = (w.spaceBefore && x > kHelpMargin) ? space : 0;
        // With a width of 480 the limit is 472: a 60 pixel word after a 4 pixel gap fits from x =
        // 408 and wraps from 410. A word wider than the row is not wrapped when it already stands
        // at the margin, so it causes no empty row.
        if (x > kHelpMargin && x + gap + wide > width - kHelpMargin) {
            x = kHelpMargin;
            gap = 0;
            *y += lineHeight;
        }
        // The gap lies outside the rectangle; UnderlineEnd bridges it when a link goes on.
        w.rect = RECT{x + gap, *y, x + gap + wide, *y + lineHeight};
        x += gap + wide;
    }
    *y += lineHeight;
}

// Has to run again whenever the topic or the client width changes. It measures with the device
// context's own font, as Paint selects no other, so measured and drawn widths agree. Clearing
// words also ends the life of pointers got from LinkAt.
void LayOut(HelpState& s) {
    s.words.clear();
    RECT client;
    GetClientRect(s.hwnd, &client);
    HDC dc = GetDC(s.hwnd);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // At least one pixel, so that a line step in OnScroll moves the text.
    s.lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    // The first row starts at 30 + 8 = 38, clear of the buttons while the text is unscrolled.
    int y = kHelpBarHeight + kHelpMargin;
    // The title is laid out as an ordinary paragraph, with an empty one after it for distance.
    std::vector<std::string> lines{s.topics[static_cast<std::size_t>(s.current)].title, ""};
    const std::vector<std::string>& body = s.topics[static_cast<std::size_t>(s.current)].lines;
    lines.insert(lines.end(), body.begin(), body.end());
    for (const std::string& line : lines) {
        std::vector<Word> words;
        SplitLine(line, &words);
        LayOutParagraph(dc, words, client.right, s.lineHeight, &y);
        s.words.insert(s.words.end(), words.begin(), words.end());
    }
    ReleaseDC(s.hwnd, dc);
    s.docHeight = y + kHelpMargin;
}

int ClientHeight(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

// Every scroll request ends here, so callers may pass positions out of range. With a document of
// 900 and a client height of 400 the maximum is 500, and a request for 620 becomes 500; a document
// that fits has only position 0.
void ScrollTo(HelpState& s, int y) {
    int max = std::max(0, s.docHeight - ClientHeight(s.hwnd));
    s.scrollY = std::clamp(y, 0, max);
    SetScrollRange(s.hwnd, SB_VERT, 0, max, FALSE);
    SetScrollPos(s.hwnd, SB_VERT, s.scrollY, TRUE);
    InvalidateRect(s.hwnd, nullptr, TRUE);
}

// Callers change history first, because the Back button is enabled or disabled from it here. The
// index must be a valid one.
void ShowTopic(HelpState& s, int index) {
    EnableWindow(GetDlgItem(s.hwnd, kHelpBackId), s.history.empty() ? FALSE : TRUE);
    s.current = index;
    s.scrollY = 0;
    LayOut(s);
    // Comes after LayOut, since the scroll range depends on the new docHeight.
    ScrollTo(s, 0);
    std::string caption = "Help - " + s.topics[static_cast<std::size_t>(index)].title;
    SetWindowText(s.hwnd, caption.c_str());
}

// Compares exactly, case included; of two topics with the same title the first is found.
int FindTopic(const HelpState& s, const std::string& title) {
    for (std::size_t i = 0; i < s.topics.size(); ++i) {
        if (s.topics[i].title == title) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FollowLink(HelpState& s, const std::string& target) {
    // The target may be a string inside s.words, which ShowTopic rebuilds, so it is used only for
    // this lookup and not afterwards.
    int index = FindTopic(s, target);
    if (index < 0) {
        MessageBeep(0);
        return;
    }
    s.history.push_back(s.current);
    ShowTopic(s, index);
}

void ShowContents(HelpState& s) {
    // Already at the index, nothing is pushed, so Back does not lead to the same topic again.
    if (s.current != 0) {
        s.history.push_back(s.current);
        ShowTopic(s, 0);
    }
}

void GoBack(HelpState& s) {
    if (s.history.empty()) {
        MessageBeep(0);
        return;
    }
    int index = s.history.back();
    // Removed before ShowTopic, so the Back button goes grey when this was the last entry.
    s.history.pop_back();
    ShowTopic(s, index);
}

// A link of several words is underlined across the blanks between them on one line.
int UnderlineEnd(const std::vector<Word>& words, std::size_t i) {
    const Word& w = words[i];
    if (i + 1 < words.size()) {
        const Word& next = words[i + 1];
        // With "File" at 8 to 32 and "menu" at 36 to 70, the first underline runs from 8 to 36 and
        // meets the second. On different rows each word ends its own line.
        if (next.target == w.target && next.rect.top == w.rect.top && next.spaceBefore) {
            return next.rect.left;
        }
    }
    return w.rect.right;
}

void Paint(HelpState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s.hwnd, &ps);
    RECT client;
    GetClientRect(s.hwnd, &client);
    // Scrolled text passes under the row of buttons.
    IntersectClipRect(dc, 0, kHelpBarHeight, client.right, client.bottom);
    SetBkMode(dc, TRANSPARENT);
    HPEN linkPen = CreatePen(PS_SOLID, 1, kLinkColor);
    HGDIOBJ oldPen = SelectObject(dc, linkPen);
    for (std::size_t i = 0; i < s.words.size(); ++i) {
        const Word& w = s.words[i];
        int top = w.rect.top - s.scrollY;
        SetTextColor(dc, w.target.empty() ? kTextColor : kLinkColor);
        TextOut(dc, w.rect.left, top, w.text.c_str(), static_cast<int>(w.text.size()));
        if (!w.target.empty()) {
            int base = top + s.lineHeight - 2;
            MoveTo(dc, w.rect.left, base);
            LineTo(dc, UnderlineEnd(s.words, i), base);
        }
    }
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(linkPen);
    EndPaint(s.hwnd, &ps);
}

const Word* LinkAt(const HelpState& s, POINT client) {
    // The stored rectangles do not move with scrolling, so the click is moved into document
    // coordinates instead.
    POINT doc{client.x, client.y + s.scrollY};
    for (const Word& w : s.words) {
        if (!w.target.empty() && PtInRect(&w.rect, doc)) {
            return &w;
        }
    }
    return nullptr;
}

void OnScroll(HelpState& s, WPARAM code, LPARAM lParam) {
    // A page is one row short of the client height, so a row of context stays in view: 400 high
    // with rows of 16 gives 384. In a tiny window it is still one row.
    int page = std::max(s.lineHeight, ClientHeight(s.hwnd) - s.lineHeight);
    switch (code) {
        case SB_LINEUP:
            return ScrollTo(s, s.scrollY - s.lineHeight);
        case SB_LINEDOWN:
            return ScrollTo(s, s.scrollY + s.lineHeight);
        case SB_PAGEUP:
            return ScrollTo(s, s.scrollY - page);
        case SB_PAGEDOWN:
            return ScrollTo(s, s.scrollY + page);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position is read from the low word of lParam, while the scroll code takes
            // up wParam.
            return ScrollTo(s, static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))));
        case SB_TOP:
            return ScrollTo(s, 0);
        case SB_BOTTOM:
            // Past the last valid position on purpose; ScrollTo brings it back to the maximum.
            return ScrollTo(s, s.docHeight);
        default:
            return;
    }
}

void OnKey(HelpState& s, WPARAM vk) {
    switch (vk) {
        case VK_BACK:
            return GoBack(s);
        case VK_ESCAPE:
            // WM_DESTROY resets the state during this call, so s must not be used as an open
            // window afterwards.
            DestroyWindow(s.hwnd);
            return;
        case VK_UP:
            return OnScroll(s, SB_LINEUP, 0);
        case VK_DOWN:
            return OnScroll(s, SB_LINEDOWN, 0);
        case VK_PRIOR:
            return OnScroll(s, SB_PAGEUP, 0);
        case VK_NEXT:
            return OnScroll(s, SB_PAGEDOWN, 0);
        case VK_HOME:
            return OnScroll(s, SB_TOP, 0);
        case VK_END:
            return OnScroll(s, SB_BOTTOM, 0);
        default:
            return;
    }
}

LRESULT HelpWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HelpState& s = State();
    // Holds back messages sent while CreateWindow is still running, before the first file is
    // loaded, and after WM_DESTROY has cleared the state.
    if (hwnd != s.hwnd || s.topics.empty()) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_PAINT:
            Paint(s);
            return 0;
        case WM_SIZE:
            LayOut(s);
            // New wrapping changes the document height, so the old position is passed again to be
            // clamped and to renew the scroll range.
            ScrollTo(s, s.scrollY);
            return 0;
        case WM_VSCROLL:
            OnScroll(s, wParam, lParam);
            return 0;
        case WM_KEYDOWN:
            OnKey(s, wParam);
            return 0;
        case WM_COMMAND:
            // The keys stay with the window, not with the button just pressed.
            SetFocus(hwnd);
            if (wParam == kHelpBackId) {
                GoBack(s);
            } else if (wParam == kHelpContentsId) {
                ShowContents(s);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            // The casts to short keep coordinates left of or above the client area negative.
            POINT p{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
            if (const Word* link = LinkAt(s, p)) {
                FollowLink(s, link->target);
            }
            return 0;
        }
        case WM_DESTROY:
            // Clears the handle too, so HelpWindow reports none and the next WinHelp makes a new
            // window.
            s = HelpState{};
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

int Overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) ? (both.right - both.left) * (both.bottom - both.top) : 0;
}

// The window the user asked about: the one with the focus, or the captioned window holding
// it (an MDI child), but not the owner itself. Empty when there is none.
RECT AskedAbout(HWND owner) {
    HWND asked = nullptr;
    for (HWND h = GetFocus(); h != nullptr && h != owner; h = GetParent(h)) {
        // WS_CAPTION consists of two style bits, so both are compared; a plain border has just one
        // of them. The focus window is the first choice, and each captioned ancestor below the
        // owner replaces it, so the outermost wins.
        if ((GetWindowLong(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION || asked == nullptr) {
            asked = h;
        }
    }
    RECT r{};
    if (asked != nullptr) {
        GetWindowRect(asked, &r);
    }
    return r;
}

// Below the owner's caption (its boxes stay free), in the first corner of the screen that
// leaves the window asked about uncovered: top right, top left, bottom right, bottom left;
// when none does, the one covering the least of it.
POINT HelpPlace(HWND owner, int width, int height) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    int top = kHelpMargin;
    if (owner != nullptr && IsWindow(owner)) {
        RECT o;
        GetWindowRect(owner, &o);
        // For an owner at 100 with a frame of 4 and a caption of 20 this gives 100 + 4 + 20 + 8 =
        // 132. The max keeps the window on the screen when the owner sticks out above it.
        top = std::max(top, int(o.top) + GetSystemMetrics(SM_CYFRAME) +
                                GetSystemMetrics(SM_CYCAPTION) + kHelpMargin);
    }
    const int left = kHelpMargin, right = std::max(0, screenW - width - kHelpMargin);
    const int bottom = std::max(top, screenH - height - kHelpMargin);
    const POINT corners[] = {{right, top}, {left, top}, {right, bottom}, {left, bottom}};
    const RECT asked = AskedAbout(owner);
    POINT best = corners[0];
    int least = -1;
    for (POINT c : corners) {
        int covered = Overlap(RECT{c.x, c.y, c.x + width, c.y + height}, asked);
        // The strict comparison lets the earlier corner win a tie, so the order of the array is
        // the order of preference. With nothing asked about, every overlap is 0 and the top right
        // corner stays.
        if (least < 0 || covered < least) {
            least = covered;
            best = c;
        }
    }
    return best;
}

void AddButtons(HWND hwnd) {
    struct Button {
        const char* text;
        int id;
    };
    const Button buttons[] = {{"&Back", kHelpBackId}, {"&Contents", kHelpContentsId}};
    constexpr int kButtonWidth = 80, kButtonHeight = 22;
    int x = kHelpMargin / 2;
    for (const Button& b : buttons) {
        // The buttons sit at x = 4 and x = 88, 4 pixels from the top. For a child window the menu
        // argument carries the control id, which comes back in WM_COMMAND.
        CreateWindow(WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x,
                     (kHelpBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, hwnd,
                     reinterpret_cast<HMENU>(static_cast<std::intptr_t>(b.id)), nullptr, nullptr);
        x += kButtonWidth + kHelpMargin / 2;
    }
}

void OpenWindow(HelpState& s, HWND owner) {
    RegisterHelpClass();
    const int width = std::min(kHelpWidth, GetSystemMetrics(SM_CXSCREEN));
    const int height = std::min(kHelpHeight, GetSystemMetrics(SM_CYSCREEN));
    const POINT at = HelpPlace(owner, width, height);
    // The owner serves only to choose the place; the window is created without a parent.
    // WS_CLIPCHILDREN keeps text and erasing off the buttons.
    s.hwnd = CreateWindow(kHelpClass, "Help", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_CLIPCHILDREN,
                          at.x, at.y, width, height, nullptr, nullptr, nullptr, nullptr);
    if (s.hwnd != nullptr) {
        AddButtons(s.hwnd);
    }
}

}  // namespace

void RegisterHelpClass() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &HelpWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour is given as its index plus one, since index zero would look like no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kHelpClass;
    RegisterClass(&wc);
}

HWND HelpWindow() {
    return State().hwnd;
}

std::string HelpTopicTitle() {
    const HelpState& s = State();
    return s.hwnd ? s.topics[static_cast<std::size_t>(s.current)].title : "";
}

bool HelpLinkPoint(const std::string& title, POINT* screen) {
    const HelpState& s = State();
    int height = s.hwnd ? ClientHeight(s.hwnd) : 0;
    for (const Word& w : s.words) {
        int top = w.rect.top - s.scrollY;
        // The whole row has to be in view, between the button bar and the lower edge. The point is
        // the middle of the first matching word, not of a link of several words.
        if (w.target == title && top >= kHelpBarHeight && top + s.lineHeight <= height) {
            *screen = POINT{(w.rect.left + w.rect.right) / 2, top + s.lineHeight / 2};
            ClientToScreen(s.hwnd, screen);
            return true;
        }
    }
    return false;
}

}  // namespace sys

BOOL WinHelp(HWND owner, LPCSTR file, UINT command, DWORD) {
    sys::HelpState& s = sys::State();
    // Counts as understood even when no window is open.
    if (command == HELP_QUIT) {
        if (s.hwnd) {
            DestroyWindow(s.hwnd);
        }
        return TRUE;
    }
    if (command != HELP_INDEX && command != HELP_CONTEXT) {
        return FALSE;
    }
    std::string name = file ? file : "";
    if (!s.hwnd) {
        sys::OpenWindow(s, owner);
        if (!s.hwnd) {
            return FALSE;
        }
    }
    s.file = name;
    s.topics = sys::LoadHelp(name);
    // The old entries are indices into the topics just replaced.
    s.history.clear();
    sys::ShowTopic(s, 0);
    ShowWindow(s.hwnd, IsIconic(s.hwnd) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(s.hwnd);
    SetActiveWindow(s.hwnd);
    return TRUE;
}
