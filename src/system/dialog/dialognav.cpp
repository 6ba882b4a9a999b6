// The dialog keyboard interface: Tab order, groups, Enter, Escape and mnemonics.
#include <cctype>
#include <string>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/core/msgbox.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dialoginternal.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace sys {
namespace {

// The dialog's controls in Tab order (creation order for dialogs made here).
std::vector<HWND> ControlsOf(HWND dialog) {
    std::vector<HWND> out;
    // A dialog of this module keeps its own list, so the order does not change when a control is
    // moved in the window stack. Destroyed controls may still be in that list and are left out.
    // Other windows fall back on their children in stacking order.
    if (DialogState* s = FindDialogState(dialog)) {
        for (HWND c : s->controls) {
            if (IsWindow(c)) {
                out.push_back(c);
            }
        }
        return out;
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
    }
    return out;
}

// Visible by its own style (the dialog may still be hidden) and enabled.
bool Usable(HWND c) {
    return (StyleOf(c) & WS_VISIBLE) && IsWindowEnabled(c);
}

int IndexOf(const std::vector<HWND>& list, HWND c) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == c) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The remainder of a negative number is negative in C++, so n is added and the remainder taken
// again: for i = -1 and n = 5 that is -1 + 5 = 4, the last index. n must not be 0; the callers'
// loops do not run for an empty list.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// The dialog's direct child that hwnd is or lies in, or null.
HWND ControlOf(HWND dialog, HWND hwnd) {
    // The focus can be in a window inside a control, such as the edit of a combo box; climbing
    // finds the control the dialog knows. For the dialog itself the climb passes it by and ends at
    // null.
    while (hwnd && GetParent(hwnd) != dialog) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

bool IsGroupBox(HWND c) {
    return IsClass(c, "BUTTON") && (StyleOf(c) & 0x0F) == BS_GROUPBOX;
}

bool IsLabel(HWND c) {
    return IsClass(c, "STATIC") || IsGroupBox(c) || (DialogCodeOf(c, nullptr) & DLGC_STATIC);
}

// The letter after a single '&' in text, upper case, or 0.
int MnemonicOf(const std::string& text) {
    // Comparing i + 1 with the size avoids an underflow on empty text and ignores a '&' at the
    // very end. A doubled "&&" stands for a plain '&' and is skipped as a pair: in "A&&B&C" the
    // result is 'C'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return std::toupper(static_cast<unsigned char>(text[i + 1]));
            }
            ++i;
        }
    }
    return 0;
}

void ActivateMnemonic(HWND dialog, HWND c) {
    // A label cannot take the focus, so its letter leads to the next tab stop after it. This is
    // why a label has to be created just before the field it names.
    if (IsLabel(c)) {
        if (HWND next = GetNextDlgTabItem(dialog, c, FALSE)) {
            FocusControl(dialog, next);
        }
    } else if (IsClass(c, "BUTTON")) {
        SetFocus(c);
        SendMessage(c, BM_CLICK, 0, 0);
    } else {
        FocusControl(dialog, c);
    }
}

bool Mnemonic(HWND dialog, HWND current, int ch) {
    int key = std::toupper(ch & 0xFF);
    // MnemonicOf returns 0 for a control without a mnemonic, so a key of 0 would match each of
    // those. Control characters and the space are refused as well.
    if (key <= ' ') {
        return false;
    }
    std::vector<HWND> list = ControlsOf(dialog);
    int n = static_cast<int>(list.size());
    int start = IndexOf(list, ControlOf(dialog, current));
    // The search starts after the current control and reaches it last, so repeated presses cycle
    // through controls that share a letter. With the focus on no control start is -1 and the
    // search begins at index 0.
    for (int k = 1; k <= n; ++k) {
        HWND c = list[static_cast<std::size_t>(Wrap(start + k, n))];
        if (Usable(c) && MnemonicOf(TextOf(c)) == key) {
            ActivateMnemonic(dialog, c);
            return true;
        }
    }
    return false;
}

// Enter: the focused push button, else the default one (IDOK when the dialog names none).
void PressDefault(HWND dialog, HWND focus) {
    HWND target = nullptr;
    if (focus && (DialogCodeOf(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        target = focus;
    } else {
        // The high word tells whether the low word is an id at all. Without that mark the answer
        // means "no default button", and the control with IDOK is tried instead.
        auto def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
        target =
            GetDlgItem(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<int>(IDOK));
    }
    if (target && !IsWindowEnabled(target)) {
        MessageBeep(0);
        return;
    }
    // When no target is found, the dialog still gets IDOK with a null control, so Enter works in a
    // dialog that has no such button.
    int id = target ? GetDlgCtrlID(target) : IDOK;
    SendCommand(dialog, id, target, BN_CLICKED);
}

void MoveInGroup(HWND dialog, HWND control, bool previous) {
    HWND next = GetNextDlgGroupItem(dialog, control, previous ? TRUE : FALSE);
    if (!next || next == control) {
        return;
    }
    FocusControl(dialog, next);
    // Moving to a radio button also chooses it: the dialog gets the same notification as for a
    // click and can update the checks. For other controls only the focus moves.
    if (DialogCodeOf(next, nullptr) & DLGC_RADIOBUTTON) {
        SendCommand(dialog, GetDlgCtrlID(next), next, BN_CLICKED);
    }
}

bool HandleKeyDown(HWND dialog, MSG* msg) {
    HWND control = ControlOf(dialog, msg->hwnd);
    // The control is asked about this very message, so its answer may depend on the key; an edit
    // can claim Enter but leave Tab to the dialog. The question goes to the window that has the
    // focus, even when it lies inside a control.
    LRESULT code = msg->hwnd == dialog ? 0 : DialogCodeOf(msg->hwnd, msg);
    if (code & DLGC_WANTALLKEYS) {
        return false;
    }
    switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) {
                return false;
            }
            if (HWND next = GetNextDlgTabItem(dialog, control, GetKeyState(VK_SHIFT) < 0)) {
                FocusControl(dialog, next);
            }
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // With the focus on the dialog itself there is no group to move in, so the arrow goes
            // on to the window.
            if ((code & DLGC_WANTARROWS) || !control) {
                return false;
            }
            MoveInGroup(dialog, control, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            return true;
        case VK_RETURN:
            PressDefault(dialog, control);
            return true;
        case VK_ESCAPE:
            // The command is sent even when the dialog has no Cancel button; the control is then
            // null.
            SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL), BN_CLICKED);
            return true;
        default:
            return false;
    }
}

bool IsLetterOrDigit(WPARAM vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
}

// The keys the dialog takes for itself; false lets the message go to its window.
bool HandleDialogKey(HWND dialog, MSG* msg) {
    switch (msg->message) {
        case WM_KEYDOWN:
            return HandleKeyDown(dialog, msg);
        case WM_SYSKEYDOWN:
            // Only for letters and digits is the virtual key code also the character. VK_F4, for
            // example, is 0x73, the code of 's', and would set off the mnemonic S. Ctrl must be up
            // because AltGr arrives as Ctrl+Alt and is used for typing characters.
            return IsLetterOrDigit(msg->wParam) && GetKeyState(VK_CONTROL) >= 0 &&
                   Mnemonic(dialog, msg->hwnd, static_cast<int>(msg->wParam));
        case WM_SYSCHAR:
            // Reached when the key press above matched nothing and was translated. It serves
            // mnemonics that are neither letters nor digits, whose character is known only after
            // translation.
            return Mnemonic(dialog, msg->hwnd, static_cast<int>(msg->wParam));
        case WM_CHAR: {
            LRESULT code = msg->hwnd == dialog ? 0 : DialogCodeOf(msg->hwnd, msg);
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) {
                return false;
            }
            return Mnemonic(dialog, msg->hwnd, static_cast<int>(msg->wParam));
        }
        default:
            return false;
    }
}

}  // namespace
}  // namespace sys

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!dialog || !msg || !msg->hwnd || !IsWindow(dialog)) {
        return FALSE;
    }
    // Messages for other windows are left to the caller's loop, as are those without a window,
    // such as WM_QUIT. IsChild also accepts windows nested inside a control.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    // A key the dialog took is not translated, so no character message follows it: a Tab that
    // moved the focus does not also arrive as WM_CHAR at the newly focused control.
    if (!sys::HandleDialogKey(dialog, msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = sys::ControlsOf(dialog);
    int n = static_cast<int>(list.size());
    int start = sys::IndexOf(list, sys::ControlOf(dialog, control));
    if (start < 0) {
        // Chosen so that the first step lands on an end of the list: forward -1 + 1 = 0, the first
        // control; backward 0 - 1, which wraps to the last.
        start = previous ? 0 : -1;
    }
    // Step n comes back to the starting control, so it is returned when it is the only usable tab
    // stop. Null means there is none.
    for (int k = 1; k <= n; ++k) {
        HWND c = list[static_cast<std::size_t>(sys::Wrap(start + (previous ? -k : k), n))];
        if ((sys::StyleOf(c) & WS_TABSTOP) && sys::Usable(c)) {
            return c;
        }
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = sys::ControlsOf(dialog);
    int i = sys::IndexOf(list, sys::ControlOf(dialog, control));
    if (i < 0) {
        return nullptr;
    }
    int n = static_cast<int>(list.size());
    int first = i;
    // The group runs from first up to, but not including, end. With seven controls and WS_GROUP on
    // 2 and 5, control 3 gives first = 2 and end = 5. The ends of the list also bound a group.
    while (first > 0 && !(sys::StyleOf(list[static_cast<std::size_t>(first)]) & WS_GROUP)) {
        --first;
    }
    int end = i + 1;
    while (end < n && !(sys::StyleOf(list[static_cast<std::size_t>(end)]) & WS_GROUP)) {
        ++end;
    }
    int size = end - first;
    for (int k = 1; k <= size; ++k) {
        // The wrap is done on the position within the group. In a group from 2 to 4, going forward
        // from 4 gives Wrap(2 + 1, 3) = 0, so j = 2.
        int j = first + sys::Wrap(i - first + (previous ? -k : k), size);
        HWND c = list[static_cast<std::size_t>(j)];
        if (sys::Usable(c)) {
            return c;
        }
    }
    return control;
}
