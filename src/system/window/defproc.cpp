// DefWindowProc: what a window does with a message its procedure leaves alone.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "system/core/keys.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::win {

namespace {

// Returns 1 only when it has filled the area; 0 tells the sender that the background is still
// unerased. The client rectangle is moved to the origin because the DC counts from the client
// corner: a client at (4,23)-(204,123) in its window is filled as (0,0)-(200,100).
LRESULT EraseBackground(Window* w, HDC dc) {
    HBRUSH brush = w->cls != nullptr ? w->cls->wc.hbrBackground : nullptr;
    if (brush == nullptr || dc == nullptr) {
        return 0;
    }
    RECT c = ClientInWindow(w);
    RECT r{0, 0, Width(c), Height(c)};
    FillRect(dc, &r, brush);
    return 1;
}

// Null means that the hit is not on a sizing edge or corner. NcButtonDown uses that as its test
// for starting a resize, so a code added here also becomes draggable.
LPCSTR SizingCursor(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM:
            return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return IDC_SIZENESW;
        default:
            return nullptr;
    }
}

// The platform's order: the parent may claim the cursor first; then the class cursor over the
// client area, a sizing cursor on a sizing frame, the arrow elsewhere.
LRESULT SetCursorDefault(Window* w, WPARAM wParam, LPARAM lParam) {
    // The parent's own default handling asks its parent in turn, so the outermost willing ancestor
    // decides first. wParam is passed on unchanged and still names the window under the mouse.
    if ((w->style & WS_CHILD) && w->parent != Desktop() &&
        SendMessage(w->parent->hwnd, WM_SETCURSOR, wParam, lParam)) {
        return TRUE;
    }
    // The cast restores the sign that LOWORD drops; without it the negative HTERROR would never
    // match below.
    auto hit = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    if (hit == HTCLIENT) {
        // Asked on behalf of a child, a parent leaves the child's client area to the child's
        // own class cursor (the I-beam of an edit in a dialog).
        if (reinterpret_cast<HWND>(wParam) != w->hwnd) {
            // FALSE hands the decision back to the child, which then continues past its own
            // SendMessage to its class cursor.
            return FALSE;
        }
        HCURSOR c = w->cls != nullptr ? w->cls->wc.hCursor : nullptr;
        if (c == nullptr) {
            return FALSE;
        }
        SetCursor(c);
        return TRUE;
    }
    if (hit == HTERROR) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));  // a window waiting for its dialog
        return FALSE;
    }
    LPCSTR sizing = SizingCursor(hit);
    SetCursor(LoadCursor(nullptr, sizing != nullptr ? sizing : IDC_ARROW));
    return TRUE;
}

// SysMenuBox is relative to the window, so the window's screen origin is added: a window at
// (100,50) with a box whose left is 4 and bottom 22 gives (104,72), the corner where the menu
// opens.
POINT BelowSysMenuBox(Window* w) {
    RECT box = SysMenuBox(w);
    RECT wr = WindowRectOnScreen(w);
    return POINT{wr.left + box.left, wr.top + box.bottom};
}

LRESULT SysCommand(Window* w, WPARAM cmd, LPARAM lParam) {
    HWND h = w->hwnd;
    // The platform keeps the low four bits of the command for its own use, so they are masked off
    // before comparing: 0xF012 is handled as 0xF010.
    switch (cmd & 0xFFF0) {
        case SC_CLOSE:
            // Sent as WM_CLOSE rather than destroying at once, so the window's procedure can ask
            // the user or refuse.
            SendMessage(h, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        case SC_MOVE:
            StartTracking(w, HTCAPTION, LastMouse(), true);
            break;
        case SC_SIZE:
            StartTracking(w, HTBOTTOMRIGHT, LastMouse(), true);
            break;
        case SC_KEYMENU: {
            const MenuBarHooks& hooks = GetMenuBarHooks();
            // lParam carries the key: a space asks for the system menu, a letter or digit for that
            // menu bar entry, and 0 (from F10 or Alt alone) for the bar itself. A space on a
            // window without WS_SYSMENU does nothing, as the second branch excludes it.
            if (lParam == ' ' && hooks.systemMenu != nullptr && (w->style & WS_SYSMENU)) {
                hooks.systemMenu(h, BelowSysMenuBox(w));
            } else if (lParam != ' ' && hooks.keyBar != nullptr) {
                hooks.keyBar(h, static_cast<int>(lParam));
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

// The system menu takes the mouse while it is open, so a second press on the box that closes
// it is the second half of a double click: that closes the window.
void SystemMenuFromBox(Window* w) {
    // The handle, the first press and the box in screen coordinates are all taken before the menu
    // opens. A command chosen there may destroy the window, so nothing after the hook call reads
    // w.
    HWND h = w->hwnd;
    LeftPress first = LastLeftPress();
    RECT wr = WindowRectOnScreen(w);
    RECT box = SysMenuBox(w);
    box = RECT{box.left + wr.left, box.top + wr.top, box.right + wr.left, box.bottom + wr.top};
    GetMenuBarHooks().systemMenu(h, BelowSysMenuBox(w));
    LeftPress second = LastLeftPress();
    // The count must have grown by exactly one: if it was 7 before the menu, only 8 passes. A menu
    // closed by the keyboard leaves it at 7, and further clicks inside the menu push it past 8.
    // IsWindow covers a window that went away while the menu was open.
    if (second.count == first.count + 1 && second.time - first.time <= kDoubleClickMs &&
        Inside(box, second.pos) && IsWindow(h)) {
        SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

LRESULT NcButtonDown(Window* w, int hit, POINT screen) {
    const MenuBarHooks& hooks = GetMenuBarHooks();
    HWND h = w->hwnd;
    switch (hit) {
        case HTCAPTION:
            // A maximised window stays where it is, so a press on its caption starts no drag.
            if (w->shape != Shape::Maximized) {
                StartTracking(w, hit, screen);
            }
            break;
        case HTSYSMENU:
            if (hooks.systemMenu != nullptr) {
                SystemMenuFromBox(w);
            }
            break;
        case HTMINBUTTON:
            SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, PointToLParam(screen));
            break;
        case HTMAXBUTTON:
            SendMessage(h, WM_SYSCOMMAND, w->shape == Shape::Maximized ? SC_RESTORE : SC_MAXIMIZE,
                        PointToLParam(screen));
            break;
        case HTMENU:
            if (hooks.clickBar != nullptr) {
                hooks.clickBar(h, screen);
            }
            break;
        case HTVSCROLL:
        case HTHSCROLL:
            StartTracking(w, hit, screen);
            break;
        default:
            // Edges and corners are recognised by having a sizing cursor; other hit codes are
            // ignored.
            if (SizingCursor(hit) != nullptr) {
                StartTracking(w, hit, screen);
            }
            break;
    }
    return 0;
}

LRESULT NcDoubleClick(Window* w, int hit) {
    HWND h = w->hwnd;
    // Tested first, so a double click on any part of an icon restores it, even where the hit code
    // would otherwise mean close.
    if (w->shape == Shape::Iconic) {
        SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (hit == HTSYSMENU) {
        SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        SendMessage(h, WM_SYSCOMMAND, w->shape == Shape::Maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
    }
    return 0;
}

// Alt+F4 closes, Alt+Space opens the system menu, Alt+letter and F10 enter the menu bar; all
// go to the top-level window, as keys in a child belong to its frame's menu.
LRESULT SysKeyDown(Window* w, WPARAM vk, LPARAM lParam) {
    Window* top = TopLevelOf(w);
    // Bit 29 of lParam is the platform's context code, set while Alt is held. It is needed because
    // F10 arrives as a system key without Alt.
    bool alt = (static_cast<std::uint64_t>(lParam) & (std::uint64_t{1} << 29)) != 0;
    if (vk == VK_F4 && alt) {
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (vk == VK_F10) {
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
    } else if (vk == VK_SPACE && alt) {
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    } else if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        // Virtual key codes of letters and digits equal their ASCII capitals and digits, so vk can
        // be passed on as the menu character.
        SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(vk));
    }
    return 0;
}

LRESULT SysKeyUp(Window* w, WPARAM vk, LPARAM lParam) {
    // Without the kKeyAltAlone test, each release of Alt would enter the menu bar, including the
    // one that ends Alt+letter.
    if (vk == VK_MENU && (static_cast<std::uint64_t>(lParam) & kKeyAltAlone)) {
        SendMessage(TopLevelOf(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LRESULT GetText(Window* w, WPARAM max, LPARAM out) {
    auto* buffer = reinterpret_cast<char*>(out);
    if (buffer == nullptr || max == 0) {
        return 0;
    }
    // max counts the terminating null, so "Untitled" with max 5 copies 4 characters, "Unti", and
    // returns 4. The test for 0 above keeps max - 1 from wrapping round to a huge length.
    std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(max) - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT SetText(Window* w, LPARAM text) {
    const char* t = reinterpret_cast<const char*>(text);
    w->text = t != nullptr ? t : "";
    PaintFrameIfShown(w);
    return TRUE;
}

// The empty BeginPaint/EndPaint pair marks the window as painted; without it the update region
// would stay and WM_PAINT would keep coming.
LRESULT Paint(HWND h) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
}

// The wheel scrolls a window with scroll bars as its scroll bars would, kWheelScrollLines
// lines a notch: vertically, or horizontally with Shift. A window without the bar it needs
// hands the wheel to its parent.
LRESULT Wheel(Window* w, WPARAM wParam, LPARAM lParam) {
    const bool shift = (LOWORD(wParam) & MK_SHIFT) != 0;
    const DWORD bar = shift ? WS_HSCROLL : WS_VSCROLL;
    if (!(w->style & bar)) {
        if ((w->style & WS_CHILD) && w->parent != nullptr && w->parent != Desktop()) {
            return SendMessage(w->parent->hwnd, WM_MOUSEWHEEL, wParam, lParam);
        }
        return 0;
    }
    // HIWORD is unsigned, so the cast to short brings back the direction: a high word of 65296
    // becomes -240, which is two notches down.
    const int notches = short(HIWORD(wParam)) / WHEEL_DELTA;
    const UINT msg = shift ? WM_HSCROLL : WM_VSCROLL;
    const WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    HWND h = w->hwnd;
    // The window's scroll handler may destroy it, so the handle is checked before each line and
    // again before the closing SB_ENDSCROLL. w is not read once the sending starts.
    for (int i = 0; i < std::abs(notches) * kWheelScrollLines && IsWindow(h); ++i) {
        SendMessage(h, msg, code, 0);
    }
    if (IsWindow(h)) {
        SendMessage(h, msg, SB_ENDSCROLL, 0);
    }
    return 0;
}

LRESULT Default(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = w->hwnd;
    switch (msg) {
        case WM_NCCREATE:
            // Zero here would make the platform give up creating the window.
            return TRUE;
        case WM_NCHITTEST:
            return HitTest(w, PointFromLParam(lParam));
        case WM_NCPAINT:
            PaintFrame(w);
            return 0;
        case WM_NCACTIVATE:
            // Repaints only on a real change, so repeated messages with the same state cause no
            // flicker.
            if (w->ncActive != (wParam != 0)) {
                w->ncActive = wParam != 0;
                PaintActivation(w);
            }
            return TRUE;
        case WM_PAINT:
            return Paint(h);
        case WM_ERASEBKGND:
            return EraseBackground(w, reinterpret_cast<HDC>(wParam));
        case WM_SETCURSOR:
            return SetCursorDefault(w, wParam, lParam);
        case WM_ACTIVATE:
            // An iconic window can be active but takes no focus, having no client area on show to
            // type into.
            if (LOWORD(wParam) != WA_INACTIVE && w->shape != Shape::Iconic) {
                SetFocus(h);
            }
            return 0;
        case WM_CLOSE:
            // The window may be gone after this call, so the case returns without touching w.
            DestroyWindow(h);
            return 0;
        case WM_SYSCOMMAND:
            return SysCommand(w, wParam, lParam);
        case WM_NCLBUTTONDOWN:
            return NcButtonDown(w, static_cast<int>(wParam), PointFromLParam(lParam));
        case WM_NCLBUTTONDBLCLK:
            return NcDoubleClick(w, static_cast<int>(wParam));
        case WM_SYSKEYDOWN:
            return SysKeyDown(w, wParam, lParam);
        case WM_MOUSEWHEEL:
            return Wheel(w, wParam, lParam);
        case WM_SYSKEYUP:
            return SysKeyUp(w, wParam, lParam);
        case WM_GETTEXT:
            return GetText(w, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETTEXT:
            return SetText(w, lParam);
        default:
            return 0;
    }
}

}  // namespace

}  // namespace sys::win

using namespace sys::win;

// Resolves the handle once for all the helpers above, which use w without a null test. An unknown
// handle or the desktop gets 0 and no default action.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return 0;
    }
    return Default(w, msg, wParam, lParam);
}
