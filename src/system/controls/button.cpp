// The BUTTON class: push buttons, default push buttons, check boxes, radio buttons and group
// boxes.
#include <algorithm>
#include <string>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlcommon.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/dialog/dialog.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace sys::ctl {

namespace {

// Keeps a small Button record for each button window and turns messages into changes of that
// record, repaints and BN_CLICKED. ButtonProc answers a few messages for group boxes first; the
// rest go through the state table to ButtonMessage and then, for what it does not handle,
// ButtonControlMessage. Mouse and Space follow one pattern: a press sets the pushed look, a
// release clears it and then calls Click, which updates automatic kinds before the parent is told.
// Painting reads only the record, the window style and the text, so state must be stored before
// Redraw is called.
struct Button {
    // One of the BST_ values 0 to 2; State relies on this to combine it with the bits 4 and 8.
    LRESULT check = BST_UNCHECKED;
    bool pushed = false;    // drawn pushed in (mouse held inside, Space held, BM_SETSTATE)
    bool tracking = false;  // the left button went down on it and is not yet released
    // Set by a Space press here, so a Space release whose press went to another window does not
    // click.
    bool spaceDown = false;
    // Follows WM_SETFOCUS and WM_KILLFOCUS and decides whether the dots are painted; State asks
    // GetFocus instead.
    bool focus = false;
};

StateTable<Button>& Buttons() {
    static StateTable<Button> table;
    return table;
}

// The bits under BS_TYPEMASK hold one kind as a number, not separate flags, so compare the result
// with ==.
DWORD KindOf(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

// Draws the text in r (vertically centred, one line) and returns the rectangle it covers.
RECT DrawLabel(HWND hwnd, HDC dc, const RECT& r, UINT align) {
    std::string text = TextOf(hwnd);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The text is measured first because centring needs its width: in an r 100 wide, a text 40
    // wide starts 30 from the left.
    RECT box = r;
    RECT measure = r;
    DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    int w = measure.right - measure.left;
    if (align == DT_CENTER) {
        box.left = r.left + (r.right - r.left - w) / 2;
    }
    box.right = box.left + w;
    DrawText(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    int h = measure.bottom - measure.top;
    // DT_VCENTER has already centred the drawing; this works out the same place for the caller's
    // focus dots. With r 24 high and text 16 high, the box starts 4 below r.top.
    box.top = r.top + (r.bottom - r.top - h) / 2;
    box.bottom = box.top + h;
    return box;
}

void MarkFocus(HDC dc, RECT around, const RECT& limit) {
    InflateRect(&around, 2, 1);
    // Clipping keeps the dots of a long label inside limit, off the button's border.
    IntersectRect(&around, &around, &limit);
    DrawFocusDots(dc, around);
}

void PaintPush(HWND hwnd, HDC dc, const Button& b, const RECT& client) {
    RECT r = client;
    if (KindOf(hwnd) == BS_DEFPUSHBUTTON) {
        Frame(dc, r, COLOR_WINDOWFRAME);  // the default button's thicker frame
        InflateRect(&r, -1, -1);
    }
    // The returned face lies two pixels inside r, so on a default button, whose r has shrunk by
    // one, it lies three pixels inside the client area.
    RECT face = DrawBox(dc, r, b.pushed);
    if (b.pushed) {
        // Moving the face moves the label and its focus dots with it, which makes the button seem
        // to sink.
        OffsetRect(&face, 1, 1);
    }
    RECT label = DrawLabel(hwnd, dc, face, DT_CENTER);
    if (b.focus) {
        MarkFocus(dc, label, face);
    }
}

void DrawCheckMark(HDC dc, const RECT& box, LRESULT check) {
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    if (check == BST_INDETERMINATE) {
        RECT in = box;
        InflateRect(&in, -2, -2);
        Fill(dc, in, COLOR_BTNSHADOW);
        return;
    }
    // Two strokes of a cross, each two pixels thick.
    for (int i = 2; i < kCheckSize - 2; ++i) {
        // With kCheckSize 13, i runs from 2 to 10. At i = 2 the pixels are at 2, 3, 10 and 9 from
        // the left, at i = 10 at 10, 11, 2 and 1, so the cross stays within the one-pixel frame at
        // 0 and 12.
        int y = box.top + i;
        for (int x : {box.left + i, box.left + i + 1, box.right - 1 - i, box.right - 2 - i}) {
            SetPixel(dc, x, y, ink);
        }
    }
}

void DrawRadioMark(HDC dc, const RECT& box, LRESULT check) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    // The dot is inset by 3 on each side, 7 pixels across in a circle of 13. A check state other
    // than BST_CHECKED leaves the circle empty.
    if (check == BST_CHECKED) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    // The first brush and pen go back into the DC so that later drawing does not use these. The
    // brush replaced by BLACK_BRUSH needs no saving, since oldBrush already holds the original.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void PaintCheckOrRadio(HWND hwnd, HDC dc, const Button& b, const RECT& client) {
    // WM_ERASEBKGND draws nothing, so the whole client area must be filled here or the old label
    // and dots would remain.
    Fill(dc, client, COLOR_BTNFACE);
    bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
    // Centres the box vertically: in a client area 21 high, it starts (21 - 13) / 2 = 4 from the
    // top.
    int top = client.top + (client.bottom - client.top - kCheckSize) / 2;
    int left = leftText ? client.right - kCheckSize : client.left;
    RECT box{left, top, left + kCheckSize, top + kCheckSize};
    if (IsRadio(KindOf(hwnd))) {
        DrawRadioMark(dc, box, b.check);
    } else {
        // While pushed, the inside takes the face colour, which is the only pressed look a check
        // box has; a radio button's drawing ignores pushed.
        Fill(dc, box, b.pushed ? COLOR_BTNFACE : COLOR_WINDOW);
        Frame(dc, box, COLOR_WINDOWFRAME);
        if (b.check != BST_UNCHECKED) {
            DrawCheckMark(dc, box, b.check);
        }
    }
    RECT text = client;
    if (leftText) {
        text.right = box.left - kCheckGap;
    } else {
        text.left = box.right + kCheckGap;
    }
    RECT label = DrawLabel(hwnd, dc, text, DT_LEFT);
    if (b.focus) {
        MarkFocus(dc, label, client);
    }
}

// A group box draws only its frame and title: the controls it frames show through it.
void PaintGroup(HWND hwnd, HDC dc, const RECT& client) {
    int h = LineHeight(dc);
    RECT frame = client;
    // The top edge runs through the middle of the title line: with h = 16 it lies 8 below the
    // client top.
    frame.top += h / 2;
    Frame(dc, frame, COLOR_BTNSHADOW);
    std::string text = TextOf(hwnd);
    if (text.empty()) {
        return;
    }
    RECT title{client.left + kGroupTitleIndent, client.top, client.right - kGroupTitleIndent,
               client.top + h};
    RECT measure = title;
    DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    // Limits the cleared strip to the text plus two pixels each side. With the title starting at 8
    // and 40 wide, the strip runs from 6 to 50, or ends earlier at the right indent.
    title.right = std::min(title.right, measure.right + 2);
    title.left -= 2;
    // This must come after the frame and before the text: it cuts the gap in the top edge where
    // the title goes.
    Fill(dc, title, COLOR_BTNFACE);
    title.left += 2;
    DrawLabel(hwnd, dc, title, DT_LEFT);
}

void Paint(HWND hwnd, const Button& b) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint must stay paired around every path, as they mark the window as
    // painted; otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD kind = KindOf(hwnd);
    if (kind == BS_GROUPBOX) {
        PaintGroup(hwnd, dc, client);
    } else if (IsPush(kind)) {
        PaintPush(hwnd, dc, b, client);
    } else {
        PaintCheckOrRadio(hwnd, dc, b, client);
    }
    EndPaint(hwnd, &ps);
}

bool InGroupStart(HWND hwnd) {
    return (StyleOf(hwnd) & WS_GROUP) != 0;
}

// The siblings of hwnd (itself included) in the order they were made: the window manager puts
// every new window on top, so that is the z-order read from the bottom.
std::vector<HWND> SiblingsInCreationOrder(HWND hwnd) {
    std::vector<HWND> all;
    for (HWND w = GetWindow(hwnd, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        // GW_HWNDNEXT walks from the top down, so inserting at the front reverses the walk.
        all.insert(all.begin(), w);
    }
    return all;
}

// Clears the other automatic radio buttons of hwnd's group: the siblings from the nearest
// WS_GROUP at or before hwnd up to the next WS_GROUP after it.
void ClearGroupMates(HWND hwnd) {
    std::vector<HWND> all = SiblingsInCreationOrder(hwnd);
    auto self = std::find(all.begin(), all.end(), hwnd);
    auto first = self;
    // If no sibling back to the first has WS_GROUP, the group starts at the first sibling.
    while (first != all.begin() && !InGroupStart(*first)) {
        --first;
    }
    for (auto it = first; it != all.end(); ++it) {
        // The group's own first member also has WS_GROUP, hence the it != first test. With A
        // (WS_GROUP), B, C and D (WS_GROUP), a click on C starts at A, clears A and B, and stops
        // at D.
        if (it != first && InGroupStart(*it)) {
            break;
        }
        // The low style bits mean different things in other classes, so a sibling that is no
        // button could match the kind by chance. Its dialog code settles whether it really is a
        // radio button.
        if (*it != hwnd && (StyleOf(*it) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            (SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) {
            SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Only sets this button. BM_SETCHECK ends here too, so clearing a group mate does not set off
// another round of clearing, and checking a radio button by message leaves its mates as they are.
void SetCheck(HWND hwnd, Button& b, LRESULT check) {
    if (b.check != check) {
        b.check = check;
        Redraw(hwnd);
    }
}

// What a click by the user does: automatic kinds change their own check, then the parent is
// told. A plain radio button or check box only tells: the parent decides.
void Click(HWND hwnd, Button& b) {
    switch (KindOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            // An indeterminate box becomes checked, as only BST_CHECKED leads to unchecked.
            SetCheck(hwnd, b, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // Goes round unchecked, checked, indeterminate: 0, 1, 2, then 0 again.
            SetCheck(hwnd, b, (b.check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            SetCheck(hwnd, b, BST_CHECKED);
            ClearGroupMates(hwnd);
            break;
        default:
            break;
    }
    // Stays last, so the parent sees the new check states when it handles WM_COMMAND and b is not
    // used after the parent's code has run.
    Notify(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, Button& b, bool pushed) {
    if (b.pushed != pushed) {
        b.pushed = pushed;
        Redraw(hwnd);
    }
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // With the mouse captured, positions left of or above the window are negative. The cast
    // through short restores the sign: 0xFFFB is -5, not 65531.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, p);
}

void OnButtonDown(HWND hwnd, Button& b) {
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    // Capture brings the moves and the release here even when the mouse has left the button;
    // OnButtonUp gives it back.
    SetCapture(hwnd);
    b.tracking = true;
    SetPushed(hwnd, b, true);
}

void OnButtonUp(HWND hwnd, Button& b, LPARAM lParam) {
    // A release whose press began elsewhere must not click.
    if (!b.tracking) {
        return;
    }
    b.tracking = false;
    ReleaseCapture();
    SetPushed(hwnd, b, false);
    // Releasing outside cancels the click. By now tracking, capture and the pushed look are all
    // cleared, so the parent's handler finds the button at rest.
    if (Inside(hwnd, lParam)) {
        Click(hwnd, b);
    }
}

void OnKey(HWND hwnd, Button& b, UINT msg, WPARAM vk) {
    if (vk != VK_SPACE) {
        return;
    }
    // Key repeat sends more WM_KEYDOWN messages, but SetPushed redraws only on a change, and the
    // click waits for the key to come up.
    if (msg == WM_KEYDOWN) {
        b.spaceDown = true;
        SetPushed(hwnd, b, true);
    } else if (b.spaceDown) {
        b.spaceDown = false;
        SetPushed(hwnd, b, false);
        Click(hwnd, b);
    }
}

// The dialog's default push button, or null.
HWND DialogDefault(HWND dialog) {
    auto def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    // The answer holds the id in its low word and DC_HASDEFID in its high word when there is a
    // default.
    return HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
}

void LookDefault(HWND button, bool isDefault) {
    // Does nothing for null or when the look is already right, which saves a needless repaint.
    if (button && (KindOf(button) == BS_DEFPUSHBUTTON) != isDefault) {
        SendMessage(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

bool IsPushButtonOf(HWND dialog, HWND control) {
    return control && GetParent(control) == dialog &&
           (SendMessage(control, WM_GETDLGCODE, 0, 0) &
            (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// In a dialog, the push button with the focus looks like the default, as Enter presses it;
// when the focus goes to another kind of control, the dialog's default looks so again.
void FollowFocus(HWND hwnd, bool focus, HWND other) {
    HWND dialog = GetParent(hwnd);
    if (!IsPush(KindOf(hwnd)) || !dialog || !IsDialogWindow(dialog)) {
        return;
    }
    // Example: OK is the default. Focus moving to Cancel makes OK plain and Cancel the default in
    // looks; focus then moving to an edit makes Cancel plain and OK the default again. The
    // dialog's own default id does not change here.
    HWND def = DialogDefault(dialog);
    if (focus) {
        if (def != hwnd) {
            LookDefault(def, false);
        }
        LookDefault(hwnd, true);
        return;
    }
    if (def != hwnd) {
        LookDefault(hwnd, false);
    }
    // When another push button of the dialog gets the focus, its own WM_SETFOCUS sets the looks,
    // so restoring the default here would only make it flicker.
    if (!IsPushButtonOf(dialog, other)) {
        LookDefault(def, true);
    }
}

void OnFocus(HWND hwnd, Button& b, bool focus, HWND other) {
    FollowFocus(hwnd, focus, other);
    b.focus = focus;
    if (!focus) {
        // Losing the focus drops a Space press that is still held: its release no longer clicks.
        b.spaceDown = false;
        b.pushed = false;
    }
    Redraw(hwnd);
}

// Other code here depends on these answers: IsPushButtonOf reads the push button codes and
// ClearGroupMates the radio code. They follow the current style, so they change with BM_SETSTYLE.
LRESULT DialogCode(HWND hwnd) {
    DWORD kind = KindOf(hwnd);
    if (kind == BS_GROUPBOX) {
        return DLGC_STATIC;
    }
    if (kind == BS_DEFPUSHBUTTON) {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    if (kind == BS_PUSHBUTTON) {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    return IsRadio(kind) ? (DLGC_BUTTON | DLGC_RADIOBUTTON) : DLGC_BUTTON;
}

void SetStyle(HWND hwnd, WPARAM kind, LPARAM redraw) {
    // Replaces only the kind; WS_GROUP, BS_LEFTTEXT and the other style bits survive.
    DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (kind & BS_TYPEMASK);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
    if (redraw) {
        Redraw(hwnd);
    }
}

LRESULT State(HWND hwnd, const Button& b) {
    // A checked button that is held down and has the focus gives 1 | 4 | 8 = 13.
    return b.check | (b.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
}

// Messages a group box treats differently: it takes no input and lets the mouse through.
bool GroupBoxMessage(UINT msg, LRESULT* result) {
    switch (msg) {
        case WM_NCHITTEST:
            *result = HTTRANSPARENT;
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case BM_CLICK:
            *result = 0;
            return true;
        default:
            return false;
    }
}

// The BM_ messages.
LRESULT ButtonControlMessage(HWND hwnd, Button& b, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case BM_GETCHECK:
            return IsCheck(KindOf(hwnd)) || IsRadio(KindOf(hwnd)) ? b.check : 0;
        case BM_SETCHECK:
            if (IsCheck(KindOf(hwnd)) || IsRadio(KindOf(hwnd))) {
                // The remainder folds larger values back into the three states: 3 becomes 0 and 4
                // becomes 1.
                SetCheck(hwnd, b, static_cast<LRESULT>(wParam) % 3);
            }
            return 0;
        case BM_GETSTATE:
            return State(hwnd, b);
        case BM_SETSTATE:
            SetPushed(hwnd, b, wParam != 0);
            return 0;
        case BM_SETSTYLE:
            SetStyle(hwnd, wParam, lParam);
            return 0;
        case BM_CLICK:
            // Goes straight to the click, without the pushed look, focus or capture.
            Click(hwnd, b);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT ButtonMessage(HWND hwnd, Button& b, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
            if (KindOf(hwnd) == BS_GROUPBOX) {
                // Set before the window is first shown. DefWindowProc must still run afterwards,
                // as its answer decides whether creation goes on.
                MarkTransparent(hwnd);
            }
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_PAINT:
            Paint(hwnd, b);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background is done: push buttons, check boxes and radio buttons fill
            // their whole area in WM_PAINT, and a group box must leave its inside alone.
            return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hwnd, b);
            return 0;
        case WM_MOUSEMOVE:
            if (b.tracking) {
                // While the press lasts, dragging off the button releases its look and dragging
                // back pushes it in again.
                SetPushed(hwnd, b, Inside(hwnd, lParam));
            }
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(hwnd, b, lParam);
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            OnKey(hwnd, b, msg, wParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            OnFocus(hwnd, b, msg == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
            return 0;
        case WM_ENABLE:
            // DrawLabel picks the text colour from the enabled state, so the label must be drawn
            // again.
            Redraw(hwnd);
            return 0;
        case WM_SETTEXT: {
            // The new text has to be stored before the repaint is requested. InvalidateRect alone
            // leaves the painting to a later WM_PAINT.
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_GETDLGCODE:
            return DialogCode(hwnd);
        default:
            return ButtonControlMessage(hwnd, b, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Comes before the state table so that input never reaches a group box's Button record through
    // the cases listed there.
    if (KindOf(hwnd) == BS_GROUPBOX && GroupBoxMessage(msg, &result)) {
        return result;
    }
    return Buttons().dispatch(hwnd, msg, wParam, lParam, ButtonMessage);
}

}  // namespace sys::ctl
