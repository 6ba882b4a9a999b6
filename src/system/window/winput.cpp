// Raw input to messages: hit testing, capture, double clicks, activation on a press, the
// keyboard; and the mouse tracking of the non-client area (moving, sizing, scroll bars).
#include <algorithm>
#include <cstdlib>

#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/core/msgbox.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::win {

namespace {

// How many windows answering HTTRANSPARENT the mouse looks through at one point.
constexpr std::size_t kMaxTransparentLayers = 16;

// State shared by the translating functions from one input event to the next. The press fields
// belong to IsDoubleClick, which both reads and rewrites them; a null downWindow means no earlier
// press can pair with the next one.
struct MouseState {
    POINT pos;
    // The last press, for double clicks.
    HWND downWindow = nullptr;
    int downButton = -1;
    DWORD downTime = 0;
    POINT downPos;
    bool altAlone = false;  // Alt went down and nothing else since
    LeftPress lastLeft;     // every left press, double or not
};

// The single state is built on first use, so it doesn't depend on the order in which static
// objects are initialised.
MouseState& M() {
    static MouseState state;
    return state;
}

// The deepest visible window under a screen point. A disabled child passes the point to its
// parent, as it takes no input.
// Windows in skip (those that answered HTTRANSPARENT) are looked through.
Window* WindowAt(POINT p, const std::vector<Window*>& skip = {}) {
    Window* at = Desktop();
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Children are looked at only when the point lies in the client area, so a point on the
        // frame stops at the window itself. The desktop is exempt from the test.
        if (!Inside(ClientRectOnScreen(at), p) && at != Desktop()) {
            break;
        }
        // The first hit wins, as the list runs from the topmost window down. The outer loop then
        // continues among that window's children.
        for (Window* c : at->children) {
            bool skipped = std::find(skip.begin(), skip.end(), c) != skip.end();
            if (!skipped && (c->style & WS_VISIBLE) && Inside(WindowRectOnScreen(c), p)) {
                // The search ends at the parent and doesn't try siblings beneath the disabled
                // child. A disabled top-level window is still returned; Blocked deals with it
                // later.
                if ((c->style & WS_CHILD) && (c->style & WS_DISABLED)) {
                    return at == Desktop() ? nullptr : at;
                }
                at = c;
                deeper = true;
                break;
            }
        }
    }
    return at == Desktop() ? nullptr : at;
}

// A window takes no mouse input if it is disabled itself or its top-level window is, as happens
// while a modal dialog is open.
bool Blocked(Window* w) {
    return (w->style & WS_DISABLED) || (TopLevelOf(w)->style & WS_DISABLED);
}

// Reads the key state that TranslateMouse has just updated. A left press therefore already carries
// MK_LBUTTON, and its release no longer does.
WPARAM MouseKeys() {
    WPARAM k = 0;
    const std::pair<int, WPARAM> flags[] = {{VK_LBUTTON, MK_LBUTTON},
                                            {VK_RBUTTON, MK_RBUTTON},
                                            {VK_SHIFT, MK_SHIFT},
                                            {VK_CONTROL, MK_CONTROL}};
    for (const auto& [vk, flag] : flags) {
        if (KeyIsDown(vk)) {
            k |= flag;
        }
    }
    return k;
}

UINT ClientMouseMessage(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::MouseMove) {
        return WM_MOUSEMOVE;
    }
    bool down = e.kind == K::ButtonDown;
    switch (e.button) {
        case InputEvent::Left:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case InputEvent::Right:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        // Any button other than left and right is treated as the middle one.
        default:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

bool IsDoubleClick(HWND target, const InputEvent& e, bool client) {
    MouseState& m = M();
    DWORD now = Now();
    // A double click needs the same window, the same button, a short interval and a small
    // distance. The unsigned subtraction also works when the clock wraps: from 0xFFFFFFF0 to 0x10
    // it gives 32 ms.
    bool dbl = m.downWindow == target && m.downButton == e.button &&
               now - m.downTime <= kDoubleClickMs &&
               std::abs(e.x - m.downPos.x) <= kDoubleClickDistance &&
               std::abs(e.y - m.downPos.y) <= kDoubleClickDistance;
    Window* w = Find(target);
    // In the client area the class must ask for double clicks with CS_DBLCLKS. On the frame this
    // isn't required, so a caption can be double-clicked in any class.
    if (client && (w == nullptr || w->cls == nullptr || !(w->cls->wc.style & CS_DBLCLKS))) {
        dbl = false;
    }
    if (dbl) {
        m.downWindow = nullptr;  // a third press starts over
    } else {
        // A press that makes no pair is recorded as a possible first one. Three quick presses thus
        // give a single, a double and again a single click.
        m.downWindow = target, m.downButton = e.button, m.downTime = now;
        m.downPos = POINT{e.x, e.y};
    }
    return dbl;
}

// The client message turned into its double-click or non-client form.
UINT Adjust(UINT msg, bool client, bool dbl) {
    if (dbl && msg == WM_LBUTTONDOWN) {
        msg = WM_LBUTTONDBLCLK;
    } else if (dbl && msg == WM_RBUTTONDOWN && client) {
        msg = WM_RBUTTONDBLCLK;
    }
    if (client) {
        return msg;
    }
    // These messages aren't passed on for the frame; 0 tells the caller to drop the event.
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_RBUTTONDBLCLK) {
        return 0;
    }
    // The frame messages lie at a fixed distance below the client ones: WM_LBUTTONDOWN, 0x201,
    // less 0x160 gives WM_NCLBUTTONDOWN, 0xA1.
    return msg - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
}

// The window under p that does not answer HTTRANSPARENT, and its hit-test code.
bool HitWindow(POINT p, HWND* target, int* hit) {
    std::vector<Window*> skip;
    // Each transparent answer adds a window to skip, and the next round finds what lies beneath
    // it. The bound stops a long pile of such windows; the point then counts as hitting nothing.
    for (std::size_t tries = 0; tries < kMaxTransparentLayers; ++tries) {
        Window* w = WindowAt(p, skip);
        if (w == nullptr) {
            return false;
        }
        HWND h = w->hwnd;
        *hit = static_cast<int>(SendMessage(h, WM_NCHITTEST, 0, PointToLParam(p)));
        // The WM_NCHITTEST handler may have destroyed the window, in which case the event has no
        // target.
        if (!IsWindow(h)) {
            return false;
        }
        if (*hit != HTTRANSPARENT) {
            *target = h;
            return true;
        }
        skip.push_back(Find(h));
    }
    return false;
}

void PostMouse(const InputEvent& e) {
    POINT p{e.x, e.y};
    QueuedMsg q;
    q.input = true;
    UINT msg = ClientMouseMessage(e);
    HWND target = GetCapture();
    // With a capture there is no hit test: the window gets client messages wherever the mouse is,
    // and the disabled check isn't made.
    if (target != nullptr) {
        q.hit = HTCLIENT;
    } else if (!HitWindow(p, &target, &q.hit)) {
        // The bare desktop has no window procedure to ask; its cursor is the arrow, so the
        // I-beam of an edit just left does not linger over it.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    } else {
        q.blocked = Blocked(Find(target));
    }
    bool client = q.hit == HTCLIENT;
    // IsDoubleClick changes the stored press, so it runs for presses alone. Moves and releases in
    // between leave the record as it is.
    bool dbl = e.kind == InputEvent::Kind::ButtonDown && IsDoubleClick(target, e, client);
    if ((msg = Adjust(msg, client, dbl)) == 0) {
        return;
    }
    if (client) {
        // Client messages carry client coordinates, which are negative when a captured mouse is
        // left of or above the client area. Frame messages below carry the hit-test code and
        // screen coordinates instead.
        POINT o = sys::ClientOrigin(target);
        q.msg = MakeMessage(target, msg, MouseKeys(), PointToLParam({p.x - o.x, p.y - o.y}));
    } else {
        q.msg = MakeMessage(target, msg, static_cast<WPARAM>(q.hit), PointToLParam(p));
    }
    PostQueued(q);
}

void TranslateMouse(const InputEvent& e) {
    // Position, press record and button state are updated before PostMouse, which builds its
    // message from them, and also when the event then finds no window.
    M().pos = POINT{e.x, e.y};
    sys::SetMousePosition(M().pos);
    if (e.kind == InputEvent::Kind::ButtonDown && e.button == InputEvent::Left) {
        LeftPress& p = M().lastLeft;
        // The count goes up with each left press, so two presses can be told apart even with the
        // same time and place.
        p = LeftPress{p.count + 1, Now(), M().pos};
    }
    if (e.kind != InputEvent::Kind::MouseMove) {
        int vk = e.button == InputEvent::Left    ? VK_LBUTTON
                 : e.button == InputEvent::Right ? VK_RBUTTON
                                                 : VK_MBUTTON;
        SetKeyDown(vk, e.kind == InputEvent::Kind::ButtonDown);
    }
    PostMouse(e);
}

// The wheel goes to the window under the mouse (the one with the capture, if any); a window
// that waits for a modal dialog does not take it. Whoever does not use it passes it to its
// parent (DefWindowProc).
void TranslateWheel(const InputEvent& e) {
    M().pos = POINT{e.x, e.y};
    sys::SetMousePosition(M().pos);
    HWND target = GetCapture();
    int hit = HTCLIENT;
    if (target == nullptr && !HitWindow(M().pos, &target, &hit)) {
        return;
    }
    // A wheel event over a blocked window is dropped without the beep that a press gives in
    // DeliverInput.
    if (Blocked(Find(target)) || e.notches == 0) {
        return;
    }
    // The distance travels in the signed 16-bit high word of wParam. Two notches back give -240;
    // 300 notches would give 36000 and are cut to 32767 so that the sign doesn't flip.
    long distance = std::clamp(long(e.notches) * WHEEL_DELTA, -32767L, 32767L);
    QueuedMsg q;
    q.input = true;
    WPARAM wParam = static_cast<WPARAM>(
        MAKELONG(static_cast<WORD>(MouseKeys()), static_cast<WORD>(short(distance))));
    // The wheel message carries screen coordinates, unlike the client mouse messages from
    // PostMouse.
    q.msg = MakeMessage(target, WM_MOUSEWHEEL, wParam, PointToLParam(M().pos));
    PostQueued(q);
}

// The character a key down types, or 0.
std::uint32_t CharOf(const InputEvent& e) {
    // Ctrl with a letter gives a control character: Ctrl+C is 'C' - 'A' + 1 = 3. It is tested
    // first, so it takes precedence over a character that came with the event.
    if (KeyIsDown(VK_CONTROL) && e.vk >= 'A' && e.vk <= 'Z') {
        return static_cast<std::uint32_t>(e.vk - 'A' + 1);
    }
    if (e.ch != 0) {
        return e.ch & 0xFF;
    }
    // These keys still type their usual character when the event brings none.
    switch (e.vk) {
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return '\t';
        case VK_BACK:
            return 8;
        default:
            return 0;
    }
}

// Without a focus window the keys go to the active one. The result is null when there is neither,
// and callers drop the key.
HWND KeyTarget() {
    HWND f = GetFocus();
    return f != nullptr ? f : GetActiveWindow();
}

void TranslateKey(const InputEvent& e, bool down) {
    // The key state is updated even if no window takes the key, so that a later KeyIsDown doesn't
    // report a key that was released meanwhile.
    SetKeyDown(e.vk, down);
    bool alt = KeyIsDown(VK_MENU);
    // Read before this event changes it. Alt down sets the flag and any other key down clears it,
    // so on release it tells a lone Alt from a combination such as Alt+F.
    bool altAlone = M().altAlone;
    if (down) {
        M().altAlone = e.vk == VK_MENU;
    }
    HWND target = KeyTarget();
    if (target == nullptr) {
        return;
    }
    // When Alt is released its key state is already up, so the release is tested for by itself to
    // become WM_SYSKEYUP.
    bool sys = alt || e.vk == VK_F10 || (!down && e.vk == VK_MENU);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Builds lParam in the usual layout: repeat count 1 in the low bits, bit 29 for Alt held, and
    // bits 30 and 31 both set on a release.
    std::uint64_t l = 1;
    l |= alt ? (std::uint64_t{1} << 29) : 0;
    l |= down ? 0 : (std::uint64_t{3} << 30);
    // The typed character travels inside the key message, with a flag beside it, so the receiver
    // doesn't have to work it out from a key state that may have changed since.
    if (std::uint32_t ch = down ? CharOf(e) : 0) {
        l |= kKeyHasChar | (std::uint64_t{ch} << kKeyCharShift);
    }
    if (!down && e.vk == VK_MENU && altAlone) {
        l |= kKeyAltAlone;
    }
    QueuedMsg q;
    q.input = true;
    q.msg = MakeMessage(target, msg, static_cast<WPARAM>(e.vk), static_cast<LPARAM>(l));
    PostQueued(q);
}

void TranslateText(const InputEvent& e) {
    if (HWND target = KeyTarget()) {
        QueuedMsg q;
        q.input = true;
        // Text arrives without a key press, so WM_CHAR is queued directly, with the character cut
        // to one byte.
        q.msg = MakeMessage(target, WM_CHAR, static_cast<WPARAM>(e.ch & 0xFF), 1);
        PostQueued(q);
    }
}

void HostClose() {
    HWND target = GetActiveWindow();
    // With no active window, the topmost visible top-level window is asked instead.
    if (target == nullptr) {
        for (Window* t : Desktop()->children) {
            if (t->style & WS_VISIBLE) {
                target = t->hwnd;
                break;
            }
        }
    }
    if (target != nullptr) {
        // Posted as the system menu's Close command, so the window handles it in its own time and
        // may decline.
        PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void HostResize(const InputEvent& e) {
    // A size with a zero or negative side is ignored and the screen keeps its previous one.
    if (e.w <= 0 || e.h <= 0 || !sys::HaveScreen()) {
        return;
    }
    sys::TheScreen().resize(std::min(e.w, sys::kMaxScreenSide), std::min(e.h, sys::kMaxScreenSide));
    // The layout is bumped after the resize and before FollowScreen, so that regions computed
    // while windows are moved use the new screen.
    BumpLayout();
    FollowScreen();
}

// The enabled window that a disabled one waits for: the topmost visible top-level window
// owned (at any depth) by it, else the active window.
Window* ModalFor(Window* blocked) {
    Window* top = TopLevelOf(blocked);
    for (Window* t : Desktop()->children) {
        // A dialog that is itself waiting for another is disabled and skipped, so with nested
        // dialogs the one that can take input is found.
        if (!(t->style & WS_VISIBLE) || (t->style & WS_DISABLED)) {
            continue;
        }
        for (Window* o = t->owner; o != nullptr; o = o->owner) {
            if (o == top) {
                return t;
            }
        }
    }
    return Find(GetActiveWindow());
}

// A double click counts as a press too, so it also activates the window or, if blocked, beeps.
bool IsPress(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
           m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_NCLBUTTONDOWN ||
           m == WM_NCRBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
}

// WM_MOUSEWHEEL lies outside both ranges, so DeliverInput passes it on without activation or a
// cursor message.
bool IsMouse(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

// WM_SETCURSOR names the mouse message in its client form, over the frame too.
UINT ClientForm(UINT m) {
    // Frame messages are numbered below WM_MOUSEMOVE; adding the distance reverses the shift made
    // in Adjust.
    return m < WM_MOUSEMOVE ? m + (WM_MOUSEMOVE - WM_NCMOUSEMOVE) : m;
}

// A press activates the top-level window and tells each child window on the way down.
void ActivateOnPress(Window* w) {
    Window* top = TopLevelOf(w);
    if (top->hwnd != GetActiveWindow()) {
        ActivateTopLevel(top, WA_CLICKACTIVE);
    }
    // Handles are gathered before sending, because a handler may change the parent chain. The
    // order is from the pressed window outwards, ending before the first window without WS_CHILD.
    std::vector<HWND> chain;
    for (Window* a = Find(w->hwnd); a != nullptr && (a->style & WS_CHILD); a = a->parent) {
        chain.push_back(a->hwnd);
    }
    for (HWND h : chain) {
        SendMessage(h, WM_CHILDACTIVATE, 0, 0);
    }
}

}  // namespace

// The position of the last event translated, which may be ahead of mouse messages still waiting in
// the queue.
POINT LastMouse() {
    return M().pos;
}

LeftPress LastLeftPress() {
    return M().lastLeft;
}

void TranslateInput() {
    InputEvent e;
    // Takes at most one event per call and returns quietly when there is none.
    if (!sys::TakeInput(&e)) {
        return;
    }
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseMove:
        case K::ButtonDown:
        case K::ButtonUp:
            TranslateMouse(e);
            break;
        case K::KeyDown:
        case K::KeyUp:
            TranslateKey(e, e.kind == K::KeyDown);
            break;
        case K::Text:
            TranslateText(e);
            break;
        case K::HostClose:
            HostClose();
            break;
        case K::HostResize:
            HostResize(e);
            break;
        case K::Wheel:
            TranslateWheel(e);
            break;
        case K::HostExpose:
            if (sys::HaveScreen()) {
                // The windows keep their pixels here; marking the whole screen dirty is enough and
                // no window is asked to paint.
                sys::TheScreen().markDirty(WindowRectOnScreen(Desktop()));
            }
            break;
    }
}

// Runs when a queued message is taken out, possibly long after it was posted. True means the
// message should go on to its window; false means it has been dealt with or its window is gone.
bool DeliverInput(QueuedMsg& q) {
    HWND h = q.msg.hwnd;
    Window* w = Find(h);
    UINT m = q.msg.message;
    if (w == nullptr) {
        return false;
    }
    if (!IsMouse(m)) {
        return true;
    }
    // The window was found disabled when the event was posted. It still gets WM_SETCURSOR, with
    // HTERROR as the hit code, but the mouse message itself goes no further.
    if (q.blocked) {
        SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
                    MAKELPARAM(static_cast<WORD>(HTERROR), static_cast<WORD>(ClientForm(m))));
        if (IsPress(m) && IsWindow(h)) {
            MessageBeep(0);
            // Brings forward the window that the user has to answer first.
            if (Window* modal = ModalFor(w)) {
                ActivateTopLevel(modal, WA_ACTIVE);
            }
        }
        return false;
    }
    // A window holding the capture gets its messages directly, with no activation and no
    // WM_SETCURSOR, so the cursor it chose stays during a drag.
    if (q.hit == HTCLIENT && GetCapture() == h) {
        return true;
    }
    if (IsPress(m)) {
        ActivateOnPress(w);
    }
    // Activation runs handlers that may destroy the window, and so may WM_SETCURSOR; the handle is
    // therefore checked before and after.
    if (IsWindow(h)) {
        SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h),
                    MAKELPARAM(static_cast<WORD>(q.hit), static_cast<WORD>(ClientForm(m))));
    }
    return IsWindow(h) != FALSE;
}

}  // namespace sys::win

using namespace sys::win;

HWND WindowFromPoint(POINT screen) {
    // Sends no WM_NCHITTEST, so a window that would answer HTTRANSPARENT is still found. The bare
    // desktop gives null.
    Window* w = WindowAt(screen);
    return w == nullptr ? nullptr : w->hwnd;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window* p = Find(parent);
    if (p == nullptr) {
        return nullptr;
    }
    RECT c = ClientInWindow(p);
    if (!Inside(RECT{0, 0, Width(c), Height(c)}, client)) {
        return nullptr;
    }
    // Looks at direct children only and tests their rectangles alone, so hidden and disabled
    // children are found too. A point in the client area that no child covers gives the parent
    // itself.
    for (Window* ch : p->children) {
        if (Inside(ch->rect, client)) {
            return ch->hwnd;
        }
    }
    return parent;
}
