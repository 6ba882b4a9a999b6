// The real message box: a modal dialog with the text, an icon and its push buttons, centred on
// the screen. Headless, each box prints its `box` line for the script driver when it appears.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "system/core/msgbox.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dialoginternal.h"
#include "system/dialog/dlgtemplate.h"
#include "system/driver/driver.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace sys {
namespace {

// Layout in dialog units (converted with the system font's base units).
constexpr int kBoxMarginDu = 8;
constexpr int kBoxButtonWidthDu = 40;
constexpr int kBoxButtonHeightDu = 14;
constexpr int kBoxButtonGapDu = 6;
constexpr int kBoxIconGapDu = 8;
// The widest a line of text may be, as a share of the screen's width.
constexpr int kBoxTextWidthPercent = 60;

// The text points at a string literal, so copies need no ownership.
struct BoxButton {
    int id;
    const char* text;
};

// The buttons in order from left to right, which is also Tab order. Unknown types fall to the
// single OK, so the result is never empty; LayOut and BoxProc rely on that.
std::vector<BoxButton> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

// What the box shows and where, in pixels of its client area.
struct BoxInfo {
    std::string text;
    UINT style = 0;
    // Null when the box has no icon; the layout then reserves no room for one.
    HICON icon = nullptr;
    std::vector<BoxButton> buttons;
    int defaultIndex = 0;
    // Its width includes the gap before the text; painting uses only the top left corner.
    RECT iconRect;
    RECT textRect;
    RECT buttonsRect;  // the row of buttons; each is buttonW wide
    int buttonW = 0;
    int buttonGap = 0;
    SIZE client;
};

// Finds the box belonging to a dialog window. The entries point into PresentBox's frame and are
// not owned; BoxProc adds them at WM_INITDIALOG and removes them at WM_NCDESTROY.
std::unordered_map<HWND, BoxInfo*>& Boxes() {
    static auto* boxes = new std::unordered_map<HWND, BoxInfo*>;
    return *boxes;
}

// The low word of the base units is the width. With a width of 8, 40 units are 40 * 8 / 4 = 80
// pixels; multiplying first keeps the rounding to one step.
int DuX(int du) {
    return du * LOWORD(static_cast<DWORD>(GetDialogBaseUnits())) / 4;
}

// The high word is the height: with 16, 14 units are 28 pixels.
int DuY(int du) {
    return du * HIWORD(static_cast<DWORD>(GetDialogBaseUnits())) / 8;
}

SIZE MeasureText(const std::string& text) {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) * kBoxTextWidthPercent / 100, 0};
    HDC dc = GetDC(nullptr);
    // DT_CALCRECT draws nothing and puts the needed size into r. The wrapping and prefix flags
    // must match those in PaintBox, or the lines would break differently from what was measured.
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Fills the geometry from text, icon and buttons, which must be set before. With base units of 8
// by 16, a text of 200 by 16, no icon and two buttons, the margins are 16 and the row is 2 * 80 +
// 12 = 172 wide. The client area is then max(232, 204) = 232 wide and 48 + 28 + 16 = 92 high, and
// the row starts at (232 - 172) / 2 = 30.
void LayOut(BoxInfo& box) {
    int margin = DuX(kBoxMarginDu);
    int marginY = DuY(kBoxMarginDu);
    SIZE text = MeasureText(box.text);
    int iconW = box.icon ? GetSystemMetrics(SM_CXICON) + DuX(kBoxIconGapDu) : 0;
    int iconH = box.icon ? GetSystemMetrics(SM_CYICON) : 0;
    box.buttonW = DuX(kBoxButtonWidthDu);
    box.buttonGap = DuX(kBoxButtonGapDu);
    int n = static_cast<int>(box.buttons.size());
    int rowW = n * box.buttonW + (n - 1) * box.buttonGap;
    int bodyH = std::max(text.cy, iconH);
    box.client.cx = std::max(2 * margin + iconW + text.cx, 2 * margin + rowW);
    int buttonTop = marginY + bodyH + marginY;
    box.client.cy = buttonTop + DuY(kBoxButtonHeightDu) + marginY;
    box.iconRect = RECT{margin, marginY, margin + iconW, marginY + iconH};
    // Centres a text lower than the icon beside it: 16 against 32 pixels moves it down by 8. A
    // taller text starts at the margin.
    int textTop = marginY + (bodyH - text.cy) / 2;
    box.textRect = RECT{margin + iconW, textTop, margin + iconW + text.cx, textTop + text.cy};
    int rowLeft = (box.client.cx - rowW) / 2;
    box.buttonsRect = RECT{rowLeft, buttonTop, rowLeft + rowW, buttonTop + DuY(kBoxButtonHeightDu)};
}

DialogTemplate BoxTemplate(const BoxInfo& box, const char* caption) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const BoxButton& b = box.buttons[i];
        bool isDefault = static_cast<int>(i) == box.defaultIndex;
        // The position and size are placeholders; PlaceBox sets the real ones in pixels once the
        // window exists.
        t.items.push_back(isDefault ? DefPushButton(b.id, b.text, 0, 0, 1, 1)
                                    : PushButton(b.id, b.text, 0, 0, 1, 1));
    }
    return t;
}

// Sizes the box, centres it on the screen and puts the buttons in their row.
void PlaceBox(HWND dialog, const BoxInfo& box) {
    RECT r{0, 0, box.client.cx, box.client.cy};
    // Grows the client size by frame and caption. The left and top may become negative, so width
    // and height are taken as differences.
    AdjustWindowRect(&r, StyleOf(dialog), FALSE);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    // A box larger than the screen starts at 0, which keeps its caption in reach.
    int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    MoveWindow(dialog, x, y, w, h, FALSE);
    int left = box.buttonsRect.left;
    for (const BoxButton& b : box.buttons) {
        // Buttons are found by id, so the ids within one box must differ.
        MoveWindow(GetDlgItem(dialog, b.id), left, box.buttonsRect.top, box.buttonW,
                   box.buttonsRect.bottom - box.buttonsRect.top, FALSE);
        left += box.buttonW + box.buttonGap;
    }
}

void PaintBox(HWND dialog, const BoxInfo& box) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    if (box.icon) {
        DrawIcon(dc, box.iconRect.left, box.iconRect.top, box.icon);
    }
    RECT text = box.textRect;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, box.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
    EndPaint(dialog, &ps);
}

bool HasButton(const BoxInfo& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [id](const BoxButton& b) { return b.id == id; });
}

// Escape and Close answer Cancel; a box with only OK answers OK to them.
void Answer(HWND dialog, const BoxInfo& box, int id) {
    if (id == IDCANCEL && !HasButton(box, IDCANCEL)) {
        // Yes/No and Abort/Retry/Ignore have no Cancel and no single answer to stand for it, so
        // the box stays open.
        if (box.buttons.size() != 1) {
            return;
        }
        id = box.buttons.front().id;
    }
    // Other ids are ignored, so the loop's result can only be one of the box's own buttons.
    if (HasButton(box, id)) {
        EndDialog(dialog, id);
    }
}

BOOL BoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* box = reinterpret_cast<BoxInfo*>(lParam);
        Boxes()[dialog] = box;
        if (DialogState* s = FindDialogState(dialog)) {
            s->messageBox = true;
        }
        // The default button gets the focus here, and FALSE keeps it there.
        FocusControl(dialog, GetDlgItem(dialog, box->buttons[box->defaultIndex].id));
        return FALSE;
    }
    auto it = Boxes().find(dialog);
    // Messages that arrive before WM_INITDIALOG or after WM_NCDESTROY have no box to work on.
    if (it == Boxes().end()) {
        return FALSE;
    }
    switch (msg) {
        case WM_PAINT:
            PaintBox(dialog, *it->second);
            return TRUE;
        case WM_COMMAND:
            Answer(dialog, *it->second, LOWORD(wParam));
            return TRUE;
        case WM_NCDESTROY:
            // The box is about to go out of scope and the handle may be used again, so the entry
            // must not outlive the window.
            Boxes().erase(it);
            return FALSE;
        default:
            return FALSE;
    }
}

void PrintBoxLine(const char* caption, const std::string& text, UINT style) {
    if (DriverActive()) {
        DriverPrint("box " + QuoteText(caption) + " " + QuoteText(text) + " " +
                    BoxStyleName(style));
    }
}

// Shows one box and returns the id of the button that answered it, or 0 when the window could not
// be made. The box stays in this frame while RunModalLoop runs, which keeps the pointer given to
// BoxProc good.
int PresentBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    BoxInfo box;
    box.text = text ? text : "";
    box.style = style;
    box.buttons = ButtonsOf(style);
    // A request for the second button falls back to the first when there is only one.
    box.defaultIndex = (style & MB_DEFBUTTON2) && box.buttons.size() > 1 ? 1 : 0;
    if ((style & MB_ICONMASK) == MB_ICONEXCLAMATION) {
        box.icon = LoadIcon(nullptr, IDI_EXCLAMATION);
    }
    LayOut(box);
    const char* title = caption ? caption : "Error";
    DialogTemplate t = BoxTemplate(box, title);
    HWND dialog = MakeDialogWindow(t, owner, &BoxProc, reinterpret_cast<LPARAM>(&box), true);
    if (!dialog) {
        return 0;
    }
    PlaceBox(dialog, box);
    // Printed before the loop starts, so the line precedes the output of commands run while the
    // box waits.
    PrintBoxLine(title, box.text, style);
    ModalRun run;
    run.dialog = dialog;
    run.owner = TopLevelOf(owner);
    run.idleSource = MSGF_MESSAGEBOX;
    return RunModalLoop(run);
}

}  // namespace

void RegisterMessageBoxPresenter() {
    SetBoxPresenter(&PresentBox);
}

}  // namespace sys
