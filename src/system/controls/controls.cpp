// Registration of the control classes and the helpers they share.
#include "system/controls/controls.h"

#include "system/controls/ctlcommon.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/rect.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace sys {

namespace {

// Registers the five control classes once and gives their window procedures common helpers for
// telling the parent, reading style and text, and drawing. The helpers hold no state: each works
// from the window or DC it is handed. Drawing is built up from Fill and Frame in system colours,
// while Redraw is the way a control shows changed state at once.
void Register(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASS wc;
    // CS_GLOBALCLASS makes the class available beyond the module that registers it.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace

void RegisterControlClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before registering, so each class is registered at most once.
    done = true;
    Register(WC_BUTTON, ctl::ButtonProc, 0, IDC_ARROW);
    Register(WC_STATIC, ctl::StaticProc, 0, IDC_ARROW);
    Register(WC_EDIT, ctl::EditProc, 0, IDC_IBEAM);
    Register(WC_SCROLLBAR, ctl::ScrollBarProc, 0, IDC_ARROW);
    // CS_DBLCLKS lets the list box receive double-click messages, which the other four classes do
    // not ask for.
    Register(WC_LISTBOX, ctl::ListBoxProc, CS_DBLCLKS, IDC_ARROW);
}

namespace ctl {

void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent) {
        // The cast to WORD keeps the id to 16 bits: an id of -1 arrives as 65535.
        auto id = static_cast<WPARAM>(static_cast<WORD>(GetDlgCtrlID(control)));
        SendMessage(parent, WM_COMMAND, id, MAKECMDLPARAM(control, code));
    }
}

void Redraw(HWND control) {
    // FALSE leaves out the background erase, which avoids flicker; UpdateWindow then paints before
    // returning, so the caller's state must already be up to date.
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One extra byte makes room for the terminating zero. The resize then cuts to the count really
    // copied: "OK" uses a buffer of 3 and ends with length 2.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(hwnd, text.data(), n + 1)));
    return text;
}

void MarkTransparent(HWND hwnd) {
    LONG ex = GetWindowLong(hwnd, GWL_EXSTYLE);
    // Adds the bit to the extended style, keeping those already set.
    SetWindowLong(hwnd, GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_TRANSPARENT));
}

void Fill(HDC dc, const RECT& r, int colorIndex) {
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

void Frame(HDC dc, const RECT& r, int colorIndex) {
    FrameRect(dc, &r, GetSysColorBrush(colorIndex));
}

RECT DrawBox(HDC dc, const RECT& r, bool pushed) {
    Frame(dc, r, COLOR_WINDOWFRAME);
    RECT in = r;
    InflateRect(&in, -1, -1);
    int lightSide = pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    int darkSide = pushed ? COLOR_BTNFACE : COLOR_BTNSHADOW;
    Fill(dc, in, COLOR_BTNFACE);
    Fill(dc, {in.left, in.top, in.right, in.top + 1}, lightSide);
    Fill(dc, {in.left, in.top, in.left + 1, in.bottom}, lightSide);
    // The dark edges come after the light ones, so the top right and bottom left corner pixels end
    // up dark.
    Fill(dc, {in.left, in.bottom - 1, in.right, in.bottom}, darkSide);
    Fill(dc, {in.right - 1, in.top, in.right, in.bottom}, darkSide);
    InflateRect(&in, -1, -1);
    // Two pixels in from r on each side, inside frame and edges: 0 to 80 becomes 2 to 78.
    return in;
}

void DrawFocusDots(HDC dc, const RECT& r) {
    COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
    // Every second pixel gives the dotted look. Right and bottom are exclusive, hence the - 1, and
    // an empty rectangle with no width or height draws nothing.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, c);
        SetPixel(dc, x, r.bottom - 1, c);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, c);
        SetPixel(dc, r.right - 1, y, c);
    }
}

int LineHeight(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Falls back to 16 so that layout never works with a zero or negative height.
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

}  // namespace ctl
}  // namespace sys
