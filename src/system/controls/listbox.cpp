// The LISTBOX class: a list of text items with one selection, optionally sorted, scrolled with
// the window's own vertical scroll bar (WS_VSCROLL).
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlcommon.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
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
#include "system/window/wndclass.h"

namespace sys::ctl {

namespace {

// Blank pixels left of an item's text.
constexpr int kTextIndent = 2;

// Keeps a scrollable list of strings with at most one selected, and turns mouse, keys, scroll bar
// and LB_ messages into changes of it. ListBoxProc looks up the window's state, ListMessage serves
// the list's own messages and passes the others to InputMessage, which ends in DefWindowProc. User
// input selects through UserSelect, which may notify the parent; messages from the program use
// SetCurSel, which does not. Changes of content, selection or position meet in Changed, which
// brings the scroll bar into line and then repaints. sel is -1 for no selection, otherwise an
// index into items.
struct List {
    std::vector<std::string> items;
    int sel = -1;
    int top = 0;  // the first item shown
    bool focus = false;
    bool tracking = false;
    bool redraw = true;  // WM_SETREDRAW
    int barMax = -1;     // the scroll range last given to the window's bar
};

StateTable<List>& Lists() {
    static StateTable<List> table;
    return table;
}

int Count(const List& l) {
    return static_cast<int>(l.items.size());
}

bool Notifies(HWND hwnd) {
    return (StyleOf(hwnd) & LBS_NOTIFY) != 0;
}

int ItemHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    int h = LineHeight(dc);
    ReleaseDC(hwnd, dc);
    return h;
}

// How many items fit wholly in the client area (at least one).
int PageSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Rounded down: 100 pixels with items 16 high make a page of 6, and the cut-off seventh row
    // does not count.
    return std::max(1, (r.bottom - r.top) / ItemHeight(hwnd));
}

int MaxTop(HWND hwnd, const List& l) {
    // The largest top that still fills the page: 10 items with a page of 6 give 4. A list that
    // fits gives 0.
    return std::max(0, Count(l) - PageSize(hwnd));
}

// Keeps the window's scroll bar in step with the list: hidden when everything fits.
void SyncScrollBar(HWND hwnd, List& l) {
    // Comes before the style test, because a list without a scroll bar also needs top back in
    // range after items are removed or the window grows.
    l.top = std::clamp(l.top, 0, MaxTop(hwnd, l));
    if (!(StyleOf(hwnd) & WS_VSCROLL)) {
        return;
    }
    // A new range may show or hide the bar, which changes the client area (WM_SIZE comes
    // back here, with the range then unchanged).
    if (MaxTop(hwnd, l) != l.barMax) {
        // Stored before the call: SetScrollRange can lead back here through WM_SIZE, and that
        // inner pass must find the range already up to date or it would set it again. barMax
        // starts at -1, which MaxTop cannot return, so the first pass sets the range.
        l.barMax = MaxTop(hwnd, l);
        SetScrollRange(hwnd, SB_VERT, 0, l.barMax, TRUE);
    }
    SetScrollPos(hwnd, SB_VERT, l.top, TRUE);
}

void Changed(HWND hwnd, List& l) {
    // While redrawing is off, the scroll bar is left alone too, which keeps long series of
    // insertions cheap. WM_SETREDRAW with a nonzero wParam comes through here again and catches up
    // on both.
    if (l.redraw && !(StyleOf(hwnd) & LBS_NOREDRAW)) {
        SyncScrollBar(hwnd, l);
        Redraw(hwnd);
    }
}

void PaintItem(HDC dc, const List& l, int i, const RECT& row, bool enabled) {
    // A disabled list shows its selection as an ordinary grey row, though sel keeps its value.
    bool selected = i == l.sel && enabled;
    Fill(dc, row, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    int ink = !enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    SetTextColor(dc, GetSysColor(ink));
    const std::string& text = l.items[static_cast<std::size_t>(i)];
    TextOut(dc, row.left + kTextIndent, row.top, text.c_str(), static_cast<int>(text.size()));
    // With nothing selected, the focus mark stands on the first row shown, so the focus can still
    // be seen.
    if (l.focus && (i == l.sel || (l.sel < 0 && i == l.top))) {
        DrawFocusDots(dc, row);
    }
}

void Paint(HWND hwnd, const List& l) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    Fill(dc, client, COLOR_WINDOW);
    SetBkMode(dc, TRANSPARENT);
    int h = LineHeight(dc);
    // Runs until y passes the bottom edge, so a last row that fits only in part is drawn as well.
    for (int i = l.top, y = 0; i < Count(l) && y < client.bottom; ++i, y += h) {
        PaintItem(dc, l, i, {0, y, client.right, y + h}, IsWindowEnabled(hwnd) != FALSE);
    }
    EndPaint(hwnd, &ps);
}

void ScrollTo(HWND hwnd, List& l, int top) {
    // Clamped here, so the scroll bar codes can ask for any position. An unchanged top causes no
    // repaint.
    top = std::clamp(top, 0, MaxTop(hwnd, l));
    if (top != l.top) {
        l.top = top;
        Changed(hwnd, l);
    }
}

// Moves top by as little as needed and does not repaint; SetSel does that afterwards. With a page
// of 6 and top 0, item 8 gives top 8 - 6 + 1 = 3, making it the last full row.
void ShowItem(HWND hwnd, List& l, int i) {
    if (i < l.top) {
        l.top = i;
    } else if (i >= l.top + PageSize(hwnd)) {
        l.top = i - PageSize(hwnd) + 1;
    }
}

void SetSel(HWND hwnd, List& l, int i) {
    l.sel = i;
    // -1 clears the selection and leaves the scroll position alone.
    if (i >= 0) {
        ShowItem(hwnd, l, i);
    }
    Changed(hwnd, l);
}

// A selection made by the user: tells LBN_SELCHANGE when it changed.
void UserSelect(HWND hwnd, List& l, int i) {
    if (Count(l) == 0) {
        return;
    }
    // Callers may pass an index beyond either end: Up on the first item asks for -1 and stays at
    // 0.
    i = std::clamp(i, 0, Count(l) - 1);
    if (i != l.sel) {
        SetSel(hwnd, l, i);
        // Sent after SetSel, so a parent that asks for LB_GETCURSEL in its handler gets the new
        // item.
        if (Notifies(hwnd)) {
            Notify(hwnd, LBN_SELCHANGE);
        }
    }
}

std::string Clip(LPCSTR text) {
    std::string s = text ? text : "";
    if (s.size() > static_cast<std::size_t>(kListItemMaxChars)) {
        s.resize(static_cast<std::size_t>(kListItemMaxChars));
    }
    return s;
}

LRESULT Insert(HWND hwnd, List& l, int at, LPCSTR text) {
    // An index outside the list, such as -1, appends.
    if (at < 0 || at > Count(l)) {
        at = Count(l);
    }
    l.items.insert(l.items.begin() + at, Clip(text));
    // Items from at onwards move down by one, so the selection follows its item: with sel 2,
    // inserting at 1 makes it 3. No selection (-1) is below any at and stays.
    if (l.sel >= at) {
        ++l.sel;
    }
    Changed(hwnd, l);
    return at;
}

LRESULT Add(HWND hwnd, List& l, LPCSTR text) {
    int at = Count(l);
    if (StyleOf(hwnd) & LBS_SORT) {
        // Cut to the stored length before the search, so the place found fits the text that Insert
        // will store.
        std::string s = Clip(text);
        // upper_bound puts a new item behind those equal to it, and counts on the items already
        // being in this order. Adding "pear" to "apple", "Pear" gives position 2.
        auto later = std::upper_bound(l.items.begin(), l.items.end(), s,
                                      [](const std::string& a, const std::string& b) {
                                          return strcasecmp(a.c_str(), b.c_str()) < 0;
                                      });
        at = static_cast<int>(later - l.items.begin());
    }
    return Insert(hwnd, l, at, text);
}

LRESULT Delete(HWND hwnd, List& l, WPARAM index) {
    // index is unsigned, so -1 arrives as a huge number and fails this test too.
    if (index >= l.items.size()) {
        return LB_ERR;
    }
    int i = static_cast<int>(index);
    l.items.erase(l.items.begin() + i);
    // Deleting the selected item leaves nothing selected; deleting one above it moves the
    // selection up with its item.
    if (l.sel == i) {
        l.sel = -1;
    } else if (l.sel > i) {
        --l.sel;
    }
    Changed(hwnd, l);
    return Count(l);
}

void Reset(HWND hwnd, List& l) {
    l.items.clear();
    l.sel = -1;
    l.top = 0;
    Changed(hwnd, l);
}

bool HasPrefix(const std::string& item, const char* prefix) {
    return strncasecmp(item.c_str(), prefix, std::strlen(prefix)) == 0;
}

LRESULT Find(const List& l, WPARAM after, LPARAM prefix) {
    const char* p = reinterpret_cast<const char*>(prefix);
    int n = Count(l);
    if (!p || n == 0) {
        return LB_ERR;
    }
    int start = static_cast<int>(static_cast<std::intptr_t>(after));
    // An index outside the list becomes -1, so the search begins at item 0.
    start = (start < 0 || start >= n) ? -1 : start;
    for (int k = 1; k <= n; ++k) {
        // Starts behind start, wraps round and tries start itself last: with 3 items and start 2
        // the order is 0, 1, 2.
        int i = (start + k) % n;
        if (HasPrefix(l.items[static_cast<std::size_t>(i)], p)) {
            return i;
        }
    }
    return LB_ERR;
}

LRESULT GetText(const List& l, WPARAM index, LPARAM out) {
    if (index >= l.items.size() || !out) {
        return LB_ERR;
    }
    const std::string& s = l.items[index];
    // Copies the terminator as well. No size is passed in, so the caller's buffer must hold the
    // length given by LB_GETTEXTLEN plus one.
    std::memcpy(reinterpret_cast<char*>(out), s.c_str(), s.size() + 1);
    return static_cast<LRESULT>(s.size());
}

LRESULT SetCurSel(HWND hwnd, List& l, WPARAM index) {
    auto i = static_cast<std::intptr_t>(index);
    if (i < -1 || i >= Count(l)) {
        return LB_ERR;
    }
    SetSel(hwnd, l, static_cast<int>(i));
    // Clearing with -1 succeeds but also returns LB_ERR.
    return i < 0 ? LB_ERR : i;
}

// LB_DIR: lParam is "pattern" or "dir/pattern".
LRESULT Dir(HWND hwnd, WPARAM flags, LPARAM spec) {
    std::string s = reinterpret_cast<const char*>(spec) ? reinterpret_cast<const char*>(spec) : "*";
    std::string dir;
    std::string pattern = s;
    if (auto slash = s.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : s.substr(0, slash);
        pattern = s.substr(slash + 1);
    }
    int files = 0;
    // Both flags together ask for subdirectories only, so the files are left out.
    if (!((flags & DDL_EXCLUSIVE) && (flags & DDL_DIRECTORY))) {
        files = FillListWithDirectory(hwnd, dir.c_str(), pattern.c_str(), false);
    }
    if (files == LB_ERR || !(flags & DDL_DIRECTORY)) {
        return files;
    }
    int dirs = FillListWithDirectory(hwnd, dir.c_str(), pattern.c_str(), true);
    return dirs == LB_ERR ? LB_ERR : files + dirs;
}

int ItemAt(HWND hwnd, const List& l, LPARAM lParam) {
    int y = static_cast<short>(HIWORD(lParam));
    int h = ItemHeight(hwnd);
    // Division rounds towards zero, so a y just above the list would give the top row; it is
    // answered apart, as the item before top. The result can lie outside the list, and callers
    // check or clamp it.
    return y < 0 ? l.top - 1 : l.top + y / h;
}

void OnButtonDown(HWND hwnd, List& l, LPARAM lParam, bool doubleClick) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    int i = ItemAt(hwnd, l, lParam);
    // A click in the blank room below the last item takes the focus but selects nothing.
    if (i >= Count(l)) {
        return;
    }
    SetCapture(hwnd);
    l.tracking = true;
    UserSelect(hwnd, l, i);
    if (doubleClick && Notifies(hwnd)) {
        Notify(hwnd, LBN_DBLCLK);
    }
}

// Dragging with the button down moves the selection, scrolling one item at a time past the
// top or bottom edge.
void OnMouseMove(HWND hwnd, List& l, LPARAM lParam) {
    if (!l.tracking) {
        return;
    }
    // The limits lie one item beyond the page on each side, so one move scrolls by one item at
    // most. With top 3 and a page of 6, the lowest reach is 9, and showing it makes top 4.
    int i = std::clamp(ItemAt(hwnd, l, lParam), l.top - 1, l.top + PageSize(hwnd));
    UserSelect(hwnd, l, i);
}

void OnButtonUp(List& l) {
    if (l.tracking) {
        // Cleared before the capture is released, so a message caused by the release finds the
        // drag already over.
        l.tracking = false;
        ReleaseCapture();
    }
}

void OnKeyDown(HWND hwnd, List& l, WPARAM vk) {
    int page = PageSize(hwnd);
    // Without a selection, Down starts one above top so that it lands on the first row shown.
    int cur = l.sel < 0 ? l.top - (vk == VK_DOWN ? 1 : 0) : l.sel;
    switch (vk) {
        case VK_UP:
            UserSelect(hwnd, l, cur - 1);
            break;
        case VK_DOWN:
            UserSelect(hwnd, l, cur + 1);
            break;
        case VK_PRIOR:
            // One item less than a page, so a row of the old view stays in sight.
            UserSelect(hwnd, l, cur - (page - 1));
            break;
        case VK_NEXT:
            UserSelect(hwnd, l, cur + (page - 1));
            break;
        case VK_HOME:
            UserSelect(hwnd, l, 0);
            break;
        case VK_END:
            UserSelect(hwnd, l, Count(l) - 1);
            break;
        default:
            break;
    }
}

// A typed character selects the next item that begins with it.
void OnChar(HWND hwnd, List& l, WPARAM ch) {
    if (ch <= 0x20 || ch > 0xFF) {
        return;
    }
    char prefix[2] = {static_cast<char>(ch), '\0'};
    // The search starts behind the selection, so typing the same letter again steps through the
    // items that begin with it and wraps round.
    LRESULT i = Find(l, static_cast<WPARAM>(static_cast<std::intptr_t>(l.sel)),
                     reinterpret_cast<LPARAM>(prefix));
    if (i != LB_ERR) {
        UserSelect(hwnd, l, static_cast<int>(i));
    }
}

void OnScroll(HWND hwnd, List& l, WPARAM code, LPARAM lParam) {
    int page = PageSize(hwnd);
    switch (code) {
        case SB_LINEUP:
            ScrollTo(hwnd, l, l.top - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(hwnd, l, l.top + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(hwnd, l, l.top - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(hwnd, l, l.top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position comes in the low word of lParam and is used directly as the new
            // top.
            ScrollTo(hwnd, l, static_cast<short>(LOWORD(lParam)));
            break;
        case SB_TOP:
            ScrollTo(hwnd, l, 0);
            break;
        case SB_BOTTOM:
            ScrollTo(hwnd, l, MaxTop(hwnd, l));
            break;
        default:
            break;
    }
}

void OnFocus(HWND hwnd, List& l, bool focus) {
    l.focus = focus;
    if (!focus) {
        OnButtonUp(l);
    }
    // Calls Redraw rather than Changed: the focus mark alone changes, and it is repainted even
    // while redrawing is off.
    Redraw(hwnd);
    Notify(hwnd, focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

LRESULT InputMessage(HWND hwnd, List& l, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, l, lParam, msg == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(hwnd, l, lParam);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(l);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(hwnd, l, wParam);
            return 0;
        case WM_CHAR:
            OnChar(hwnd, l, wParam);
            return 0;
        case WM_VSCROLL:
            OnScroll(hwnd, l, wParam, lParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            OnFocus(hwnd, l, msg == WM_SETFOCUS);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ListMessage(HWND hwnd, List& l, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Called directly, so the scroll range is set at the start even with LBS_NOREDRAW.
            SyncScrollBar(hwnd, l);
            return 0;
        case WM_PAINT:
            Paint(hwnd, l);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
        case WM_ENABLE:
            // A new size changes how many items fit, so top and the scroll range are worked out
            // again.
            Changed(hwnd, l);
            return 0;
        case WM_SETREDRAW:
            l.redraw = wParam != 0;
            Changed(hwnd, l);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
            return Add(hwnd, l, reinterpret_cast<LPCSTR>(lParam));
        case LB_INSERTSTRING:
            return Insert(hwnd, l, static_cast<int>(static_cast<std::intptr_t>(wParam)),
                          reinterpret_cast<LPCSTR>(lParam));
        case LB_DELETESTRING:
            return Delete(hwnd, l, wParam);
        case LB_RESETCONTENT:
            Reset(hwnd, l);
            return 0;
        case LB_GETCURSEL:
            return l.sel < 0 ? LB_ERR : l.sel;
        case LB_SETCURSEL:
            return SetCurSel(hwnd, l, wParam);
        case LB_GETTEXT:
            return GetText(l, wParam, lParam);
        case LB_GETTEXTLEN:
            return wParam < l.items.size() ? static_cast<LRESULT>(l.items[wParam].size()) : LB_ERR;
        case LB_GETCOUNT:
            return Count(l);
        case LB_FINDSTRING:
            return Find(l, wParam, lParam);
        case LB_SELECTSTRING: {
            LRESULT i = Find(l, wParam, lParam);
            // Selects as the program would, so the parent gets no LBN_SELCHANGE.
            return i == LB_ERR ? LB_ERR : SetCurSel(hwnd, l, static_cast<WPARAM>(i));
        }
        case LB_DIR:
            return Dir(hwnd, wParam, lParam);
        case LB_GETTOPINDEX:
            return l.top;
        case LB_SETTOPINDEX:
            ScrollTo(hwnd, l, static_cast<int>(wParam));
            return 0;
        case LB_GETITEMHEIGHT:
            return ItemHeight(hwnd);
        default:
            return InputMessage(hwnd, l, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Lists().dispatch(hwnd, msg, wParam, lParam, ListMessage);
}

}  // namespace sys::ctl
