// The EDIT class: one line of text with a caret, a selection, a text limit and sideways
// scrolling. The caret is drawn by the edit itself and does not blink.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "system/controls/controls.h"
#include "system/controls/ctlcommon.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/show.h"
#include "system/window/wndclass.h"

namespace sys::ctl {

namespace {

// Blank pixels between the edit's left and right edges and its text.
constexpr int kMargin = 2;

// Runs a one-line text field: keys, mouse and EM_ messages become changes of a string and two
// positions, after which the field scrolls, repaints and tells the parent. EditProc finds the
// window's state in a shared table and EditMessage picks the handler; what it does not know goes
// on to EditControlMessage and then to DefWindowProc. Once the window is created, changes of text
// pass through Replace or SetText into TextChanged, and moves of the caret through Select. anchor
// and caret are character boundaries from 0 to the text's size, in either order, and equal when
// nothing is selected.
struct Edit {
    std::string text;
    int anchor = 0;  // the fixed end of the selection
    int caret = 0;   // the moving end, where the caret stands
    int limit = kEditDefaultLimit;
    int scroll = 0;  // pixels of the text hidden to the left
    // Set by Replace and cleared by SetText; the parent reads and writes it with EM_GETMODIFY and
    // EM_SETMODIFY.
    bool modified = false;
    bool focus = false;
    bool mouseDown = false;
};

StateTable<Edit>& Edits() {
    static StateTable<Edit> table;
    return table;
}

int Size(const Edit& e) {
    return static_cast<int>(e.text.size());
}
int SelStart(const Edit& e) {
    return std::min(e.anchor, e.caret);
}
int SelEnd(const Edit& e) {
    return std::max(e.anchor, e.caret);
}

// One '*' per character, so an index into the shown text is also an index into the real one.
// Measuring and painting depend on that.
std::string Shown(HWND hwnd, const Edit& e) {
    return (StyleOf(hwnd) & ES_PASSWORD) ? std::string(e.text.size(), '*') : e.text;
}

// Width in pixels of the first n characters of s.
int Width(HDC dc, const std::string& s, int n) {
    SIZE size;
    // A failed measurement counts as width 0, so size is read only once it has been filled in.
    return n > 0 && GetTextExtentPoint(dc, s.c_str(), n, &size) ? size.cx : 0;
}

int ClientWidth(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r.right - r.left;
}

// The character boundary nearest to the client x coordinate x.
int IndexAt(HWND hwnd, const Edit& e, int x) {
    HDC dc = GetDC(hwnd);
    std::string shown = Shown(hwnd, e);
    int textX = x - kMargin + e.scroll;
    // Widths grow with the count: find the first boundary at or right of textX.
    int lo = 0;
    int hi = Size(e);
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (Width(dc, shown, mid) < textX) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // lo is now the boundary at or right of textX, or the end of the text; the one before it may
    // be nearer. With characters 8 pixels wide and textX 11, lo is 2 (16 pixels), but 11 - 8 = 3
    // is less than 16 - 11 = 5, so the answer is 1. A tie stays with the right one.
    if (lo > 0 && textX - Width(dc, shown, lo - 1) < Width(dc, shown, lo) - textX) {
        --lo;
    }
    ReleaseDC(hwnd, dc);
    return lo;
}

// Scrolls sideways as little as needed to keep the caret inside the client area, and never
// so far that blank room shows right of the text while some of it is hidden on the left.
void KeepCaretVisible(HWND hwnd, Edit& e) {
    HDC dc = GetDC(hwnd);
    std::string shown = Shown(hwnd, e);
    int x = Width(dc, shown, e.caret);
    int whole = Width(dc, shown, Size(e));
    ReleaseDC(hwnd, dc);
    // At least 1, so that an edit narrower than its margins still gives usable sums below.
    int room = std::max(1, ClientWidth(hwnd) - 2 * kMargin);
    int old = e.scroll;
    // The extra pixel is for the caret behind the last character. With room 100 and a text 150
    // wide, scroll may reach 51, which puts the caret at 150 - 51 = 99, the last visible column.
    e.scroll = std::min(e.scroll, std::max(0, whole - room + 1));
    if (x - e.scroll > room - 1) {
        e.scroll = x - room + 1;
    }
    if (x < e.scroll) {
        e.scroll = x;
    }
    if (e.scroll != old) {
        Notify(hwnd, EN_HSCROLL);
    }
}

void PaintRun(HDC dc, const std::string& s, int from, int to, int x0, int y, int h, bool selected) {
    if (from >= to) {
        return;
    }
    // Both edges are measured from the start of the text rather than run by run, so neighbouring
    // runs meet exactly and the text does not shift as the selection changes.
    int left = x0 + Width(dc, s, from);
    int right = x0 + Width(dc, s, to);
    if (selected) {
        Fill(dc, {left, y, right, y + h}, COLOR_HIGHLIGHT);
    }
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TextOut(dc, left, y, s.c_str() + from, to - from);
}

void Paint(HWND hwnd, const Edit& e) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    Fill(dc, client, COLOR_WINDOW);
    SetBkMode(dc, TRANSPARENT);
    int h = LineHeight(dc);
    int y = std::max(0, (client.bottom - h) / 2);
    int x0 = kMargin - e.scroll;
    std::string shown = Shown(hwnd, e);
    bool showSel = e.focus || (StyleOf(hwnd) & ES_NOHIDESEL);
    // A hidden selection becomes the empty range 0 to 0, so the first two runs below draw nothing
    // and the third draws the whole text in the plain colour.
    int a = showSel ? SelStart(e) : 0;
    int b = showSel ? SelEnd(e) : 0;
    if (!IsWindowEnabled(hwnd)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        TextOut(dc, x0, y, shown.c_str(), Size(e));
    } else {
        PaintRun(dc, shown, 0, a, x0, y, h, false);
        PaintRun(dc, shown, a, b, x0, y, h, true);
        PaintRun(dc, shown, b, Size(e), x0, y, h, false);
    }
    if (e.focus) {
        int cx = x0 + Width(dc, shown, e.caret);
        Fill(dc, {cx, y, cx + 1, y + h}, COLOR_WINDOWTEXT);
    }
    EndPaint(hwnd, &ps);
}

void Convert(HWND hwnd, std::string& s) {
    DWORD style = StyleOf(hwnd);
    for (char& c : s) {
        // toupper and tolower need a value in the range of unsigned char; a plain char above 0x7F
        // could be negative. If both styles are set, upper case wins.
        auto u = static_cast<unsigned char>(c);
        if (style & ES_UPPERCASE) {
            c = static_cast<char>(std::toupper(u));
        } else if (style & ES_LOWERCASE) {
            c = static_cast<char>(std::tolower(u));
        }
    }
}

// Tells the parent about a new text the way the platform does: EN_UPDATE before the edit
// shows it, EN_CHANGE after.
void TextChanged(HWND hwnd, Edit& e) {
    // Gives the window's own text the same content. Calling DefWindowProc directly keeps this
    // WM_SETTEXT from coming back to SetText.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
    Notify(hwnd, EN_UPDATE);
    KeepCaretVisible(hwnd, e);
    Redraw(hwnd);
    Notify(hwnd, EN_CHANGE);
}

// Whether the text would still fit the client area, for an edit that does not scroll.
bool FitsWithoutScrolling(HWND hwnd, const std::string& text) {
    if (StyleOf(hwnd) & ES_AUTOHSCROLL) {
        return true;
    }
    HDC dc = GetDC(hwnd);
    int w = Width(dc, text, static_cast<int>(text.size()));
    ReleaseDC(hwnd, dc);
    return w <= ClientWidth(hwnd) - 2 * kMargin;
}

// Whether typing `with` over the selection keeps within the limit (at most limit - 1
// characters) and, for an edit without ES_AUTOHSCROLL, within what the edit can show.
bool TypingFits(HWND hwnd, const Edit& e, const std::string& with) {
    std::string next = e.text;
    // Tries the change on a copy, so characters that the selection gives up count as free room.
    // With limit 5 and "abcd" full, typing over a selected "b" still fits, as the result has 4
    // characters.
    next.replace(static_cast<std::size_t>(SelStart(e)),
                 static_cast<std::size_t>(SelEnd(e) - SelStart(e)), with);
    return static_cast<int>(next.size()) <= e.limit - 1 && FitsWithoutScrolling(hwnd, next);
}

// Puts `with` in place of the selection. Typing (typed = true) that would pass the limit
// changes nothing and tells EN_MAXTEXT.
void Replace(HWND hwnd, Edit& e, std::string with, bool typed) {
    // Converted before the fit test, because the case of a letter can change its width.
    Convert(hwnd, with);
    if (typed && !TypingFits(hwnd, e, with)) {
        Notify(hwnd, EN_MAXTEXT);
        return;
    }
    int start = SelStart(e);
    // Nothing goes in and nothing comes out, so modified stays as it is and the parent hears
    // nothing.
    if (with.empty() && SelEnd(e) == start) {
        return;
    }
    e.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelEnd(e) - start),
                   with);
    e.anchor = e.caret = start + static_cast<int>(with.size());
    e.modified = true;
    TextChanged(hwnd, e);
}

void SetText(HWND hwnd, Edit& e, LPCSTR text) {
    e.text = text ? text : "";
    Convert(hwnd, e.text);
    // The old positions could lie past the end of the new text, so they go back to 0 before
    // TextChanged measures up to the caret. The typing limit is not applied to a text set this
    // way.
    e.anchor = e.caret = 0;
    e.scroll = 0;
    e.modified = false;
    TextChanged(hwnd, e);
}

void Select(HWND hwnd, Edit& e, int anchor, int caret) {
    // Clamped here, so callers may pass positions outside the text.
    e.anchor = std::clamp(anchor, 0, Size(e));
    e.caret = std::clamp(caret, 0, Size(e));
    KeepCaretVisible(hwnd, e);
    Redraw(hwnd);
}

bool ReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

// Delete removes the selection, or the character after the caret (before it for Backspace).
void Erase(HWND hwnd, Edit& e, bool backwards) {
    if (ReadOnly(hwnd)) {
        return;
    }
    if (SelStart(e) == SelEnd(e)) {
        int at = backwards ? e.caret - 1 : e.caret;
        if (at < 0 || at >= Size(e)) {
            return;
        }
        // Without a selection, the one character to remove is selected first and Replace does the
        // rest. Backspace in "abc" with the caret at 1 selects 0 to 1 and leaves "bc" with the
        // caret at 0.
        e.anchor = at;
        e.caret = at + 1;
    }
    Replace(hwnd, e, "", false);
}

void OnKeyDown(HWND hwnd, Edit& e, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int to = e.caret;
    switch (vk) {
        case VK_LEFT:
            to = e.caret - 1;
            break;
        case VK_RIGHT:
            to = e.caret + 1;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = Size(e);
            break;
        case VK_DELETE:
            Erase(hwnd, e, false);
            return;
        default:
            return;
    }
    to = std::clamp(to, 0, Size(e));
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends move to
    // the new place, which drops the selection.
    Select(hwnd, e, shift ? e.anchor : to, to);
}

void OnChar(HWND hwnd, Edit& e, WPARAM ch) {
    if (ch == VK_BACK) {
        Erase(hwnd, e, true);
        return;
    }
    // Control characters, such as those from Enter, Tab and Escape, are not text. Delete is
    // handled in OnKeyDown, Backspace above.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF || ReadOnly(hwnd)) {
        return;
    }
    Replace(hwnd, e, std::string(1, static_cast<char>(ch)), true);
}

int MouseX(LPARAM lParam) {
    // Signed, because while the mouse is captured x can lie left of the client area and be
    // negative.
    return static_cast<short>(LOWORD(lParam));
}

void OnButtonDown(HWND hwnd, Edit& e, LPARAM lParam) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    int at = IndexAt(hwnd, e, MouseX(lParam));
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Capture keeps the mouse messages coming here while a drag runs outside the edit, until
    // OnButtonUp releases it.
    SetCapture(hwnd);
    e.mouseDown = true;
    Select(hwnd, e, shift ? e.anchor : at, at);
}

void OnMouseMove(HWND hwnd, Edit& e, LPARAM lParam) {
    if (!e.mouseDown) {
        return;
    }
    int at = IndexAt(hwnd, e, MouseX(lParam));
    // Moves within the same character boundary cause no scrolling and no repaint.
    if (at != e.caret) {
        Select(hwnd, e, e.anchor, at);
    }
}

void OnButtonUp(Edit& e) {
    if (e.mouseDown) {
        e.mouseDown = false;
        ReleaseCapture();
    }
}

void OnFocus(HWND hwnd, Edit& e, bool focus) {
    e.focus = focus;
    if (!focus) {
        // Losing the focus in the middle of a drag ends it, so the capture is not held on.
        OnButtonUp(e);
    }
    Redraw(hwnd);
    Notify(hwnd, focus ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT GetText(const Edit& e, WPARAM max, LPARAM out) {
    auto* buffer = reinterpret_cast<char*>(out);
    if (!buffer || max == 0) {
        return 0;
    }
    // One byte is kept for the terminator: a buffer of 4 gets "hel" from "hello" and the result is
    // 3.
    std::size_t n = std::min(e.text.size(), static_cast<std::size_t>(max) - 1);
    std::memcpy(buffer, e.text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT GetSel(const Edit& e, WPARAM startOut, LPARAM endOut) {
    if (auto* p = reinterpret_cast<int*>(startOut)) {
        *p = SelStart(e);
    }
    if (auto* p = reinterpret_cast<int*>(endOut)) {
        *p = SelEnd(e);
    }
    // The packed result holds 16 bits of each position; the two optional pointers receive the full
    // values.
    return MAKELONG(static_cast<WORD>(SelStart(e)), static_cast<WORD>(SelEnd(e)));
}

void SetSel(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
    auto start = static_cast<std::intptr_t>(wParam);
    auto end = static_cast<std::intptr_t>(lParam);
    // A negative end means the end of the text, so 0 and -1 select everything.
    if (end < 0 || end > Size(e)) {
        end = Size(e);
    }
    // A negative start drops the selection and leaves the caret where it is, whatever end was
    // given.
    if (start < 0) {
        start = e.caret;
        end = e.caret;
    }
    Select(hwnd, e, static_cast<int>(std::min<std::intptr_t>(start, Size(e))),
           static_cast<int>(end));
}

void SetLimit(Edit& e, WPARAM limit) {
    e.limit = (limit == 0 || limit > static_cast<WPARAM>(kEditDefaultLimit))
                  ? kEditDefaultLimit
                  : static_cast<int>(limit);
}

LRESULT Create(HWND hwnd, Edit& e, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // Sets the text without TextChanged, so the parent gets no EN_UPDATE or EN_CHANGE for the
    // initial text.
    e.text = (cs && cs->lpszName) ? cs->lpszName : "";
    Convert(hwnd, e.text);
    return 0;
}

// The EM_ messages.
LRESULT EditControlMessage(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_LIMITTEXT:
            SetLimit(e, wParam);
            return 0;
        case EM_GETLIMIT:
            return e.limit;
        case EM_GETSEL:
            return GetSel(e, wParam, lParam);
        case EM_SETSEL:
            SetSel(hwnd, e, wParam, lParam);
            return 0;
        case EM_REPLACESEL:
            // Not typing, so the limit and the visible room are not tested; the new text still
            // counts as a modification.
            Replace(hwnd, e,
                    reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "",
                    false);
            return 0;
        case EM_GETMODIFY:
            return e.modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            e.modified = wParam != 0;
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT EditMessage(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return Create(hwnd, e, lParam);
        case WM_PAINT:
            Paint(hwnd, e);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so erasing first would only add flicker.
            return 1;
        case WM_KEYDOWN:
            OnKeyDown(hwnd, e, wParam);
            return 0;
        case WM_CHAR:
            OnChar(hwnd, e, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            OnButtonDown(hwnd, e, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(hwnd, e, lParam);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(e);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            OnFocus(hwnd, e, msg == WM_SETFOCUS);
            return 0;
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_SETTEXT:
            SetText(hwnd, e, reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        case WM_GETTEXT:
            return GetText(e, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return Size(e);
        case WM_GETDLGCODE:
            // Asks the dialog code to leave arrows and characters to the edit instead of using
            // them to move between controls.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_CLEAR:
            Erase(hwnd, e, false);
            return 0;
        default:
            return EditControlMessage(hwnd, e, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Edits().dispatch(hwnd, msg, wParam, lParam, EditMessage);
}

}  // namespace sys::ctl
