// Dialog windows: the class, making a dialog from its template, the modal loop, DefDlgProc.
#include "system/dialog/dialog.h"

#include <strings.h>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <unordered_map>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/msgbox.h"
#include "system/dialog/dialoginternal.h"
#include "system/dialog/dlgtemplate.h"
#include "system/gdi/cursor.h"
#include "system/gdi/font.h"
#include "system/gdi/gdi.h"
#include "system/shell/help.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys {

namespace {

// Base units when the system font cannot be measured (no screen yet).
constexpr int kFallbackBaseX = 8;
constexpr int kFallbackBaseY = 15;

// Made on first use and deliberately left allocated, so a lookup that comes while static objects
// are being destroyed still finds a live map.
std::unordered_map<HWND, DialogState>& States() {
    static auto* states = new std::unordered_map<HWND, DialogState>;
    return *states;
}

// The dialog found last (a progress dialog is asked for at every row); forgotten when its
// state goes. The map's elements stay where they are while others come and go.
struct LastState {
    HWND dialog = nullptr;
    DialogState* state = nullptr;
};
LastState lastState;

// The cached pointer has to go together with the map entry it points to; otherwise FindDialogState
// would keep returning it for this handle after the entry is freed.
void EraseState(HWND dialog) {
    if (lastState.dialog == dialog) {
        lastState = LastState{};
    }
    States().erase(dialog);
}

// The state for the dialog being created: its window adopts it at its first message.
DialogState* pendingState = nullptr;

// Window creation sends messages before CreateWindowEx has returned the handle, so the new state
// waits in pendingState and the first message with an unknown handle claims it. It is copied into
// the map and pendingState is cleared at once, so no second window can claim the same state. Null
// means the window has no state and none is waiting, as for a message that arrives after the state
// was erased.
DialogState* AdoptOrFind(HWND hwnd) {
    if (DialogState* s = FindDialogState(hwnd)) {
        return s;
    }
    if (!pendingState) {
        return nullptr;
    }
    DialogState& s = States()[hwnd];
    s = *pendingState;
    pendingState = nullptr;
    return &s;
}

// Runs the dialog procedure for one message; handled tells whether it took it.
LRESULT CallDialogProc(HWND hwnd, DialogState* s, UINT msg, WPARAM wParam, LPARAM lParam,
                       bool* handled) {
    // The procedure may send its own dialog another message, which comes through here again. Each
    // level therefore starts with no result and puts the outer one back: if the outer message had
    // set 5, the inner one saves 5, runs with a clear slot, and the outer one still returns 5.
    bool outerSet = s->resultSet;
    LRESULT outerResult = s->msgResult;
    s->resultSet = false;
    s->msgResult = 0;
    *handled = s->proc(hwnd, msg, wParam, lParam) != FALSE;
    LRESULT result = 0;
    // The state is looked up again because the procedure may have destroyed the dialog, which
    // erases the state and leaves s dangling. The result is then 0.
    if (DialogState* after = FindDialogState(hwnd)) {
        result = after->resultSet ? after->msgResult : 0;
        after->resultSet = outerSet;
        after->msgResult = outerResult;
    }
    return result;
}

LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = AdoptOrFind(hwnd);
    if (s && s->proc) {
        // The procedure's own return value is the answer here, since MakeDialogWindow reads it to
        // decide who sets the focus. SetDialogResult has no say in this message.
        if (msg == WM_INITDIALOG) {
            return s->proc(hwnd, msg, wParam, lParam);
        }
        bool handled = false;
        LRESULT result = CallDialogProc(hwnd, s, msg, wParam, lParam, &handled);
        // WM_NCDESTROY goes on to DefDlgProc even when the procedure claims it, because the
        // dialog's state is erased there.
        if (handled && msg != WM_NCDESTROY) {
            return result;
        }
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

// The pixel rectangle of a template item inside the dialog's client area.
RECT ItemRect(HWND dialog, const DialogItemTemplate& item) {
    // Edges are converted, not sizes, so items that touch in the template also touch in pixels.
    // With a horizontal base unit of 7, an item from 5 to 10 runs from pixel 8 to 17, and one
    // starting at 10 begins at 17.
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(dialog, &r);
    return r;
}

bool IsIconItem(const DialogItemTemplate& item) {
    return item.className && strcasecmp(item.className, "STATIC") == 0 &&
           (item.style & 0x0F) == SS_ICON;
}

HWND MakeControl(HWND dialog, const DialogItemTemplate& item) {
    RECT r = ItemRect(dialog, item);
    // One missing dimension is enough to replace both, so an icon given as 0 by 12 also gets the
    // system's icon size.
    if (IsIconItem(item) && (item.cx == 0 || item.cy == 0)) {
        r.right = r.left + GetSystemMetrics(SM_CXICON);
        r.bottom = r.top + GetSystemMetrics(SM_CYICON);
    }
    // For a child window the menu argument carries the control's id, which is how GetDlgItem finds
    // it later.
    auto id = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id));
    return CreateWindowEx(0, item.className, item.text ? item.text : "",
                          item.style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, dialog, id, nullptr, nullptr);
}

// Controls are made in template order, stopping at the first failure. Those already made are left
// to MakeDialogWindow, which destroys the whole dialog.
bool MakeControls(HWND dialog, const DialogTemplate& t) {
    for (const DialogItemTemplate& item : t.items) {
        HWND control = MakeControl(dialog, item);
        if (!control) {
            std::fprintf(stderr, "dialog: cannot make a control of class \"%s\" (id %d)\n",
                         item.className ? item.className : "(null)", item.id);
            return false;
        }
        DialogState* s = FindDialogState(dialog);
        s->controls.push_back(control);
        // Remembered now: the default's look moves to whichever push button has the focus.
        if (s->defaultId == 0 && IsClass(control, "BUTTON") &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            // The first default button in the template wins: a later one finds defaultId already
            // set.
            s->defaultId = item.id;
        }
    }
    return true;
}

// Where the dialog's window goes on the screen, frame included.
RECT PlaceDialog(const DialogTemplate& t, HWND owner) {
    RECT r{t.x, t.y, t.x + t.cx, t.y + t.cy};
    MapDialogRect(nullptr, &r);
    // The template gives the size of the client area. Adding the frame also moves left and top
    // outwards, so the client area, not the frame, lands on the template's position.
    AdjustWindowRect(&r, t.style, FALSE);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    if (t.style & DS_CENTER) {
        RECT over{0, 0, screenW, screenH};
        if (owner) {
            GetWindowRect(TopLevelOf(owner), &over);
        }
        // Half the sum of the edges less the width: over an owner from 100 to 500, a dialog 200
        // wide starts at (100 + 500 - 200) / 2 = 200.
        r.left = (over.left + over.right - w) / 2;
        r.top = (over.top + over.bottom - h) / 2;
    } else if (owner && !(t.style & DS_ABSALIGN)) {
        POINT origin = ClientOrigin(owner);
        r.left += origin.x;
        r.top += origin.y;
    }
    // The upper limit is applied first and zero last, so a dialog too big for the screen keeps its
    // top-left corner visible. On a screen 1024 wide, a width of 300 allows left up to 724, while
    // 1100 gives -76 and then 0.
    r.left = std::max(0, std::min(r.left, screenW - w));
    r.top = std::max(0, std::min(r.top, screenH - h));
    return RECT{r.left, r.top, r.left + w, r.top + h};
}

HWND CreateDialogFrame(const DialogTemplate& t, HWND owner, DialogState* state) {
    RECT r = PlaceDialog(t, owner);
    // The window stays hidden until its controls exist and WM_INITDIALOG has run.
    // CreateDialogParam looks at the template's own WS_VISIBLE afterwards to decide whether to
    // show it.
    DWORD style = t.style & ~WS_VISIBLE;
    HWND parent = (style & WS_CHILD) ? owner : TopLevelOf(owner);
    pendingState = state;
    HWND dialog =
        CreateWindowEx(0, kDialogClass, t.caption ? t.caption : "", style, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    // Cleared here as well for the case where creation failed before a message could adopt the
    // state: the pointer leads to a local variable of MakeDialogWindow.
    pendingState = nullptr;
    return dialog;
}

// The first focus after WM_INITDIALOG said TRUE: the first tab stop, text selected.
void SetFirstFocus(HWND dialog) {
    // This only records the control. The focus itself moves when RestoreFocus runs, on activation
    // or at the end of ShowDialogWindow.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (DialogState* s = FindDialogState(dialog)) {
        s->savedFocus = first;
    }
}

// Gives the focus back to the control that had it, or to the first tab stop.
void RestoreFocus(HWND dialog, DialogState* s) {
    HWND target = s->savedFocus;
    // The remembered control may have been destroyed or moved out of the dialog since it was
    // saved. A disabled target is passed over below, and the focus then stays where it is.
    if (!target || !IsWindow(target) || !IsChild(dialog, target)) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    }
    if (target && IsWindowEnabled(target)) {
        FocusControl(dialog, target);
    }
}

// When the focus is outside this dialog, the control saved earlier is kept, so it can still be
// restored.
void SaveFocus(HWND dialog, DialogState* s) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) {
        s->savedFocus = focus;
    }
}

LRESULT OnActivate(HWND dialog, DialogState* s, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dialog, s);
    } else {
        RestoreFocus(dialog, s);
    }
    return 0;
}

LRESULT OnNextDlgCtl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // A nonzero lParam means wParam is the handle of the control to focus. Otherwise wParam is a
    // direction: zero for the next tab stop after the current focus, nonzero for the previous one.
    HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                         : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
    if (target) {
        FocusControl(dialog, target);
    }
    return 0;
}

// The default push button's id: the one set with DM_SETDEFID, else the template's.
LRESULT OnGetDefId(const DialogState* s) {
    // The id goes in the low word and DC_HASDEFID in the high word; plain 0 tells the caller there
    // is no default button.
    return s->defaultId ? MAKELONG(static_cast<WORD>(s->defaultId), DC_HASDEFID) : 0;
}

}  // namespace

void RegisterDialogClass() {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = &DialogWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a colour index plus one instead of a brush; the added one keeps
    // index 0 distinct from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

void RegisterDialogClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the work, so a call arriving from within one of the registrations would return at
    // once.
    done = true;
    RegisterDialogClass();
    RegisterMessageBoxPresenter();
    RegisterFileDialogTemplates();
    RegisterHelpClass();
}

// A one-entry cache in front of the map. Misses are not remembered, so a window asked about before
// it adopts its state is still found afterwards. The pointer returned holds until EraseState runs
// for that dialog, so look it up again after calling anything that may destroy the window.
DialogState* FindDialogState(HWND dialog) {
    if (dialog == lastState.dialog && dialog != nullptr) {
        return lastState.state;
    }
    auto it = States().find(dialog);
    if (it == States().end()) {
        return nullptr;
    }
    lastState = LastState{dialog, &it->second};
    return &it->second;
}

bool IsDialogWindow(HWND hwnd) {
    return hwnd && FindDialogState(hwnd) != nullptr;
}

std::vector<HWND> DialogControls(HWND dialog) {
    DialogState* s = FindDialogState(dialog);
    return s ? s->controls : std::vector<HWND>{};
}

bool IsMessageBoxWindow(HWND hwnd) {
    DialogState* s = FindDialogState(hwnd);
    return s && s->messageBox;
}

// Meant to be called from inside the dialog procedure, which must also return nonzero:
// CallDialogProc picks the value up when the procedure returns and then restores the outer one. A
// handled message without this call yields 0.
void SetDialogResult(HWND dialog, LRESULT result) {
    DialogState* s = FindDialogState(dialog);
    assert(s && "SetDialogResult: the window is not a dialog");
    if (s) {
        s->resultSet = true;
        s->msgResult = result;
    }
}

HWND TopmostDialog() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (IsWindowVisible(w) && IsDialogWindow(w)) {
            return w;
        }
    }
    return nullptr;
}

// Climbs only while the window is a child, so it stops at a popup even if that popup has an owner.
// Null gives null.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd && (StyleOf(hwnd) & WS_CHILD)) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    // One byte more than the text, for the terminator: "Open" needs 5. The string is then cut to
    // the count actually copied, which drops the terminator and any unused space.
    std::string text(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool IsClass(HWND hwnd, const char* name) {
    return hwnd && strcasecmp(ClassOf(hwnd).c_str(), name) == 0;
}

// With a message, the control can answer for that particular key; with null it is asked in general
// what it handles.
LRESULT DialogCodeOf(HWND control, const MSG* msg) {
    return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                       reinterpret_cast<LPARAM>(msg));
}

void SendCommand(HWND dialog, int id, HWND control, WORD code) {
    // Narrowing to WORD first keeps a negative id within the low word: -1 arrives as 65535 instead
    // of filling the upper bits of wParam.
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)),
                MAKECMDLPARAM(control, code));
}

// Selects the whole text (0 to -1) only in controls that report DLGC_HASSETSEL. Recording the
// control as savedFocus makes a later activation come back to it.
void FocusControl(HWND dialog, HWND control) {
    SetFocus(control);
    if (DialogCodeOf(control, nullptr) & DLGC_HASSETSEL) {
        SendMessage(control, EM_SETSEL, 0, -1);
    }
    if (DialogState* s = FindDialogState(dialog)) {
        s->savedFocus = control;
    }
}

// Runs in a fixed order: frame, controls, then WM_INITDIALOG, so the procedure can already reach
// its controls. The local state serves only until the window adopts a copy, and the result is a
// dialog that is not yet shown.
HWND MakeDialogWindow(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
    RegisterDialogClasses();
    DialogState state;
    state.proc = proc;
    state.modal = modal;
    HWND dialog = CreateDialogFrame(t, owner, &state);
    if (!dialog) {
        return nullptr;
    }
    if (!MakeControls(dialog, t)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG; the caller then
    // gets null, as for a failed creation.
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    // Nonzero leaves the choice of focus to the dialog code. Zero means the procedure has set the
    // focus itself, so whatever it chose inside the dialog is saved.
    if (setFocus) {
        SetFirstFocus(dialog);
    } else if (DialogState* s = FindDialogState(dialog)) {
        SaveFocus(dialog, s);
    }
    return dialog;
}

// The dialog paints before its controls take the focus: a control that repaints on getting
// the focus must not be painted over by the dialog's first paint. It is painted active from
// the first, as the activation straight after would repaint its frame.
void ShowDialogWindow(HWND dialog) {
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    PaintFrameAsActive(dialog);
    UpdateWindow(dialog);
    SetActiveWindow(dialog);
    DialogState* s = FindDialogState(dialog);
    HWND focus = GetFocus();
    // Activation usually brings the focus in through WM_ACTIVATE; this covers the case where it is
    // still outside the dialog.
    if (s && !(focus && IsChild(dialog, focus))) {
        RestoreFocus(dialog, s);
    }
}

namespace {

// A dialog without a state counts as ended, so the modal loop also stops when the window is
// destroyed without EndDialog.
bool Ended(HWND dialog) {
    DialogState* s = FindDialogState(dialog);
    return !s || s->ended;
}

// Takes the next message of a modal loop. WM_ENTERIDLE goes to the owner once each time the
// queue runs dry; then the loop waits (which is where the script driver runs its next
// command). False when the dialog has ended meanwhile.
bool NextModalMessage(const ModalRun& run, MSG* msg) {
    bool idleSent = false;
    while (!Ended(run.dialog)) {
        if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
            return true;
        }
        if (!idleSent && run.sendIdle && run.owner) {
            idleSent = true;
            SendMessage(run.owner, WM_ENTERIDLE, run.idleSource,
                        reinterpret_cast<LPARAM>(run.dialog));
            // The owner's handler may have posted messages or ended the dialog, so both are
            // checked again before waiting.
            continue;
        }
        WaitMessage();
        idleSent = false;
    }
    return false;
}

// The owner is enabled and activated before the dialog is destroyed. If the dialog went first, the
// platform would have to activate some other window while the owner was still disabled.
void EndModal(const ModalRun& run, bool reenable) {
    if (reenable) {
        EnableWindow(run.owner, TRUE);
    }
    if (run.owner && IsWindow(run.owner)) {
        SetActiveWindow(run.owner);
    }
    if (IsWindow(run.dialog)) {
        DestroyWindow(run.dialog);
    }
}

}  // namespace

int RunModalLoop(const ModalRun& run) {
    // Remembered so that only an owner disabled here is enabled again. One that was already
    // disabled, for instance by an outer modal dialog, stays so.
    bool disabled = run.owner && IsWindowEnabled(run.owner);
    if (disabled) {
        EnableWindow(run.owner, FALSE);
    }
    // A dialog that ended during WM_INITDIALOG is never shown.
    if (!Ended(run.dialog)) {
        ShowDialogWindow(run.dialog);
    }
    MSG msg;
    while (NextModalMessage(run, &msg)) {
        if (msg.message == WM_QUIT) {
            // The quit message has been taken out of the queue, so it is posted again for the loop
            // outside this one. The dialog has not ended, and the result is therefore IDCANCEL.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(run.dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Read before EndModal, which destroys the window and with it the state that holds the result.
    DialogState* s = FindDialogState(run.dialog);
    int result = s && s->ended ? s->result : IDCANCEL;
    EndModal(run, disabled);
    return result;
}

}  // namespace sys

using sys::DialogState;
using sys::FindDialogState;

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const DialogTemplate* t = sys::FindDialogTemplate(templateName);
    if (!t) {
        return nullptr;
    }
    HWND dialog = sys::MakeDialogWindow(*t, owner, proc, initParam, false);
    if (dialog && (t->style & WS_VISIBLE)) {
        sys::ShowDialogWindow(dialog);
    }
    return dialog;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const DialogTemplate* t = sys::FindDialogTemplate(templateName);
    if (!t) {
        return -1;
    }
    HWND dialog = sys::MakeDialogWindow(*t, owner, proc, initParam, true);
    if (!dialog) {
        return -1;
    }
    sys::ModalRun run;
    run.dialog = dialog;
    // The loop disables the top-level window, so passing one of its child controls as owner blocks
    // the whole window.
    run.owner = sys::TopLevelOf(owner);
    run.sendIdle = !(t->style & DS_NOIDLEMSG);
    return sys::RunModalLoop(run);
}

// Only marks the dialog as ended. A modal one is hidden at once, but its window lives until
// RunModalLoop has read the result and destroys it; a modeless one is neither hidden nor destroyed
// here.
BOOL EndDialog(HWND dialog, int result) {
    DialogState* s = FindDialogState(dialog);
    if (!s) {
        return FALSE;
    }
    s->ended = true;
    s->result = result;
    if (s->modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = FindDialogState(dialog);
    if (!s) {
        return DefWindowProc(dialog, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_ACTIVATE:
            return sys::OnActivate(dialog, s, wParam);
        case WM_SETFOCUS:
            // The dialog window does not keep the focus itself but hands it on to one of its
            // controls.
            sys::RestoreFocus(dialog, s);
            return 0;
        case WM_CLOSE:
            // Closing acts like pressing Cancel: the procedure receives the command and decides
            // whether to end the dialog. The command is sent whether or not the template has such
            // a button.
            sys::SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL), BN_CLICKED);
            return 0;
        case WM_NEXTDLGCTL:
            return sys::OnNextDlgCtl(dialog, wParam, lParam);
        case DM_GETDEFID:
            return sys::OnGetDefId(s);
        case DM_SETDEFID:
            s->defaultId = static_cast<int>(wParam);
            return TRUE;
        case WM_NCDESTROY: {
            // The state is erased after the default handling, as the last step; s must not be used
            // beyond this point.
            LRESULT r = DefWindowProc(dialog, msg, wParam, lParam);
            sys::EraseState(dialog);
            return r;
        }
        default:
            return DefWindowProc(dialog, msg, wParam, lParam);
    }
}

namespace {

// The letters whose average width is the horizontal base unit.
constexpr const char* kBaseUnitLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kBaseUnitLetterCount = 52;

// The average letter width rounded up, never down: templates are laid out for a font whose
// average is a whole pixel, and a unit a fraction too small cuts every text a little short.
int HorizontalBaseUnit() {
    const int total = sys::TextWidth(kBaseUnitLetters, kBaseUnitLetterCount);
    // Adding 51 before dividing by 52 rounds up: a total of 364 gives 7, and 365 gives 8.
    return (total + kBaseUnitLetterCount - 1) / kBaseUnitLetterCount;
}

}  // namespace

LONG GetDialogBaseUnits() {
    static LONG cached = 0;
    if (cached) {
        return cached;
    }
    TEXTMETRIC tm;
    HDC dc = GetDC(nullptr);
    BOOL ok = dc && GetTextMetrics(dc, &tm);
    if (dc) {
        ReleaseDC(nullptr, dc);
    }
    const int bx = HorizontalBaseUnit();
    if (!ok || bx <= 0 || tm.tmHeight <= 0) {
        // The fallback is not cached, so a later call can still measure the font once that works.
        return MAKELONG(sys::kFallbackBaseX, sys::kFallbackBaseY);
    }
    cached = MAKELONG(static_cast<WORD>(bx), static_cast<WORD>(tm.tmHeight));
    return cached;
}

BOOL MapDialogRect(HWND, RECT* r) {
    assert(r && "MapDialogRect: no rectangle given");
    LONG units = GetDialogBaseUnits();
    int bx = LOWORD(static_cast<DWORD>(units));
    int by = HIWORD(static_cast<DWORD>(units));
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, with fractions dropped. With base units of 8 and 15, x = 10 becomes 20 and y = 10
    // becomes 150 / 8 = 18. The window argument is ignored, so null will do.
    r->left = r->left * bx / 4;
    r->right = r->right * bx / 4;
    r->top = r->top * by / 8;
    r->bottom = r->bottom * by / 8;
    return TRUE;
}
