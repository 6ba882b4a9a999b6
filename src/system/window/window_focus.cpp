// Focus, activation, capture and enabling.
#include <cassert>

#include "system/core/msgbox.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"

namespace sys::win {

namespace {

// Holds handles, not Window pointers: the messages sent below run window procedures that may
// destroy windows, and a handle left over from one reads as null through Live.
struct FocusState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};

FocusState& F() {
    static FocusState state;
    return state;
}

HWND Live(HWND h) {
    return IsWindow(h) ? h : nullptr;
}

// True for root itself as well as its descendants; a null or dead h gives false.
bool Holds(const Window* root, HWND h) {
    Window* w = Find(h);
    return w != nullptr && IsAncestorOrSelf(root, w);
}

// Takes the focus away without giving it to anyone.
void DropFocus() {
    HWND old = Live(F().focus);
    // Cleared before the message goes out, so a handler that calls GetFocus sees null and one that
    // sets a new focus is not overwritten.
    F().focus = nullptr;
    if (old != nullptr) {
        SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
}

// The window that becomes active when w goes: its owner, else the topmost other visible,
// enabled top-level window.
Window* Successor(Window* w) {
    if (Window* o = w->owner;
        o != nullptr && IsShown(o) && !o->destroying && !(o->style & WS_DISABLED)) {
        return o;
    }
    for (Window* t : Desktop()->children) {
        if (t != w && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) &&
            !(t->style & WS_CHILD)) {
            return t;
        }
    }
    return nullptr;
}

// Leaves F().active alone; the callers set it afterwards. The focus goes first, so WM_KILLFOCUS
// arrives before the two activation messages.
void Deactivate(HWND old, HWND next) {
    if (Window* o = Find(old); o != nullptr && Holds(o, F().focus)) {
        DropFocus();
    }
    // The WM_KILLFOCUS handler may have destroyed old.
    if (IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKECMDLPARAM(next, 0));
    }
}

}  // namespace

void ActivateTopLevel(Window* w, WPARAM how) {
    HWND h = w->hwnd;
    HWND old = Live(F().active);
    if (old == h) {
        BringWindowToTop(h);
        return;
    }
    Deactivate(old, h);
    // The handlers run by Deactivate may have destroyed the window, so from here on only the saved
    // handle is used, not w.
    if (!IsWindow(h)) {
        return;
    }
    F().active = h;
    BringWindowToTop(h);
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    WORD iconic = IsIconic(h) ? 1 : 0;
    SendMessage(h, WM_ACTIVATE, how, MAKECMDLPARAM(old, iconic));
}

void LeaveWindow(Window* w) {
    if (Holds(w, F().capture)) {
        F().capture = nullptr;
    }
    if (Holds(w, F().focus)) {
        if (IsTopLevel(w)) {
            DropFocus();
        } else {
            SetFocus(w->parent->hwnd);
        }
    }
    if (F().active != w->hwnd) {
        return;
    }
    // ActivateTopLevel also deactivates w, which is still recorded as active; with no successor
    // that has to be done here.
    if (Window* next = Successor(w)) {
        ActivateTopLevel(next, WA_ACTIVE);
    } else {
        Deactivate(w->hwnd, nullptr);
        F().active = nullptr;
    }
}

}  // namespace sys::win

using namespace sys::win;

HWND SetFocus(HWND hwnd) {
    HWND prior = Live(F().focus);
    if (hwnd == nullptr) {
        DropFocus();
        return prior;
    }
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop() || hwnd == prior) {
        return prior;
    }
    Window* top = TopLevelOf(w);
    // Activation comes first because it can move the focus. With A focused in one top-level
    // window, SetFocus(B) in another makes Deactivate drop A's focus; unless a handler sets one,
    // old is then null and B's WM_SETFOCUS carries 0, yet A is still returned.
    if (top->hwnd != F().active && !(top->style & WS_CHILD)) {
        ActivateTopLevel(top, WA_ACTIVE);
    }
    HWND old = Live(F().focus);
    if (old == hwnd || !IsWindow(hwnd)) {
        return prior;
    }
    if (old != nullptr) {
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    // Checked again, since the WM_KILLFOCUS handler may have destroyed hwnd.
    if (IsWindow(hwnd)) {
        F().focus = hwnd;
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return prior;
}

HWND GetFocus() {
    return Live(F().focus);
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = Live(F().active);
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return old;
    }
    ActivateTopLevel(TopLevelOf(w), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return Live(F().active);
}

HWND SetCapture(HWND hwnd) {
    HWND old = Live(F().capture);
    // A null or dead handle ends the capture.
    F().capture = IsWindow(hwnd) ? hwnd : nullptr;
    return old;
}

BOOL ReleaseCapture() {
    F().capture = nullptr;
    return TRUE;
}

HWND GetCapture() {
    return Live(F().capture);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return FALSE;
    }
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // No change, so no WM_ENABLE. For a disabled window (1) and enable 0, !enable is 1 and
    // matches; enable 5 gives 0, so any nonzero value counts as TRUE.
    if (wasDisabled == !enable) {
        return wasDisabled;
    }
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Capture and focus are taken from descendants too, before WM_ENABLE is sent; activation
        // stays as it is.
        if (Holds(w, F().capture)) {
            F().capture = nullptr;
        }
        if (Holds(w, F().focus)) {
            DropFocus();
        }
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    // Looks at the window's own style only, so a child of a disabled parent can still count as
    // enabled.
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
