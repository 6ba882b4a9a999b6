// The menu loop: tracks the bar and one open popup with the mouse and the keyboard, modally,
// until an item is chosen or the menu is left. The popup is a window of a CS_SAVEBITS class,
// so what it covered comes back when it closes.
#include <algorithm>
#include <cassert>
#include <functional>

#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/driver/driver.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menuinternal.h"
#include "system/shell/mdi.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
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

// Popup geometry, in pixels.
constexpr int kPopupBorder = 1;
constexpr int kCheckSpace = 18;  // left of the text: room for the check mark
constexpr int kRightPad = 14;    // right of the text or accelerator
constexpr int kAccelGap = 24;    // between the text and the accelerator text
constexpr int kSeparatorHeight = 8;
// A menu whose only text is 10 pixels wide would come to 2 + 18 + 10 + 14 = 44 and is widened to
// this.
constexpr int kMinPopupWidth = 60;

// The open popup, or none when window is null. ClosePopup resets it as a whole, so menu is then
// null too, and looking that up tells the key handlers that the bar has the keyboard. hilite is an
// index into the menu's items, -1 for none.
struct Popup {
    HMENU menu = nullptr;
    HWND window = nullptr;
    RECT rect{};  // screen
    int hilite = -1;
};

// The state of one run of the loop, living on the stack of TrackBar or TrackPopup. Track installs
// it and RunLoop feeds messages to Dispatch, whose handlers only change this state and the popup.
// They end the loop by setting done and leave the result in choice or afterBox, which Track acts
// on once the menu is closed.
struct Tracker {
    HWND owner = nullptr;  // gets WM_ENTERIDLE and the command
    HWND bar = nullptr;    // the window whose bar is tracked; 0 for a lone popup
    HMENU menu = nullptr;  // the lone popup's menu
    int barHilite = -1;
    Popup popup;
    UINT commandMsg = WM_COMMAND;
    bool done = false;
    // Kept apart from choice because 0 could itself be a command number.
    bool haveChoice = false;
    UINT choice = 0;
    // While a button is held, dragging along the bar opens each title passed, even if no popup was
    // open.
    bool buttonDown = false;
    bool altDown = false;  // Alt was pressed inside the loop
    // Starts at the present position, so a first move message reporting the same point does not
    // count as a move.
    POINT lastMouse = MousePosition();
    int afterBox = 0;  // a maximised child's box pressed on the bar, acted on after the loop
};

// Set only while Track runs. It lets the window procedure and the bar drawing, which get no
// Tracker argument, find the state, and it blocks a second loop.
Tracker* g_tracker = nullptr;

// ---- Popup geometry --------------------------------------------------------------------

int ItemHeight(const MenuItem& it) {
    return it.separator() ? kSeparatorHeight : MenuRowHeight();
}

// The widest item text of a popup (right: of the accelerator texts, after the tab).
int WidestText(const MenuData& data, bool right) {
    // Returns 0 when no item has such text, which PopupSize takes to mean that no accelerator
    // column is needed.
    int widest = 0;
    for (const MenuItem& it : data.items) {
        if (!it.separator()) {
            widest = std::max(
                widest, MenuTextWidth(right ? MenuRightText(it.text) : MenuLeftText(it.text)));
        }
    }
    return widest;
}

SIZE PopupSize(const MenuData& data) {
    int h = 2 * kPopupBorder;
    for (const MenuItem& it : data.items) {
        h += ItemHeight(it);
    }
    int left = WidestText(data, false), right = WidestText(data, true);
    // With texts up to 60 pixels and accelerators up to 40 the width is 2 + 18 + 60 + 24 + 40 + 14
    // = 158. Without accelerators the gap goes too, leaving 94.
    int w = 2 * kPopupBorder + kCheckSpace + left + (right ? kAccelGap + right : 0) + kRightPad;
    return SIZE{std::max(w, kMinPopupWidth), h};
}

// Where the accelerator texts of a popup begin, from an item's left edge: one column, left
// aligned, after the widest item text.
int AccelColumn(const MenuData& data) {
    // For a widest text of 60 this is 102. The sum must stay in step with PopupSize, or the
    // accelerator texts would run into the right padding.
    return kCheckSpace + WidestText(data, false) + kAccelGap;
}

int ItemAt(const Popup& p, POINT screen) {
    std::vector<RECT> rects = PopupItemRects(p.menu);
    // The popup window has no frame of its own, so subtracting its screen corner gives client
    // coordinates. A point on the drawn border hits no item and gives -1.
    POINT c{screen.x - p.rect.left, screen.y - p.rect.top};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], c)) {
            // Separators and grayed items are returned as well; Choose decides what they do.
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Popup drawing ----------------------------------------------------------------------

HBRUSH SysBrush(int color) {
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(color + 1));
}

void DrawCheck(HDC dc, int x, int cy, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    for (int k = 0; k < 7; ++k) {
        // The stroke falls from cy - 1 to cy + 1 over the first three steps, then rises to cy - 2
        // over the other four. Each dot is 2 by 2 pixels, so neighbours overlap into one line.
        int y = k < 3 ? cy + k - 1 : cy + 1 - (k - 3);
        RECT dot{x + k, y, x + k + 2, y + 2};
        FillRect(dc, &dot, brush);
    }
    DeleteObject(brush);
}

void DrawItem(HDC dc, const MenuItem& it, const RECT& r, bool lit, int accelColumn) {
    FillRect(dc, &r, SysBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (it.separator()) {
        RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
        FillRect(dc, &line, SysBrush(COLOR_BTNSHADOW));
        return;
    }
    // Inactive comes first, so a grayed item stays gray when lit. The check mark and accelerator
    // text share this colour.
    int color = it.inactive() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    COLORREF c = GetSysColor(color);
    int y = r.top + (r.bottom - r.top - MenuTextHeight()) / 2;
    if (it.flags & MF_CHECKED) {
        DrawCheck(dc, r.left + 5, (r.top + r.bottom) / 2, c);
    }
    DrawMenuLabel(dc, r.left + kCheckSpace, y, it.text, c);
    std::string right = MenuRightText(it.text);
    if (!right.empty()) {
        // Uses the text colour and transparent background that DrawMenuLabel left on the DC, so it
        // must come after that call.
        TextOut(dc, r.left + accelColumn, y, right.c_str(), static_cast<int>(right.size()));
    }
}

void PaintPopup(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to list, because they mark the window
    // as painted; without them WM_PAINT would keep coming.
    HDC dc = BeginPaint(hwnd, &ps);
    // The window may be asked to paint while it is not the tracked popup, for instance during its
    // creation, before OpenPopup has stored the handle. It then gets only background and border.
    const Popup* p = g_tracker && g_tracker->popup.window == hwnd ? &g_tracker->popup : nullptr;
    MenuData* data = p ? MenuOf(p->menu) : nullptr;
    RECT all;
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, SysBrush(COLOR_MENU));
    if (data) {
        std::vector<RECT> rects = PopupItemRects(p->menu);
        const int column = AccelColumn(*data);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // The rectangles are built one per item in the same order, so i is valid for both
            // lists.
            DrawItem(dc, data->items[i], rects[i], static_cast<int>(i) == p->hilite, column);
        }
    }
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintPopup(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Claims the erase as done, since PaintPopup fills the whole client area itself;
            // erasing first would only flicker.
            return 1;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// ---- Opening and closing ------------------------------------------------------------------

void ClosePopup(Tracker& t) {
    // The window may already be gone, for example destroyed along with its owner, so the handle is
    // checked before use.
    if (t.popup.window && IsWindow(t.popup.window)) {
        DestroyWindow(t.popup.window);
    }
    t.popup = Popup{};
}

void RepaintPopup(const Tracker& t) {
    if (t.popup.window) {
        // Invalidating alone would leave the paint until the queue is idle; UpdateWindow makes the
        // highlight follow the mouse or key at once.
        InvalidateRect(t.popup.window, nullptr, FALSE);
        UpdateWindow(t.popup.window);
    }
}

void OpenPopup(Tracker& t, HMENU menu, POINT at, bool hiliteFirst) {
    ClosePopup(t);
    // lParam: the popup's position on the bar, and whether it is a system menu.
    WORD pos = static_cast<WORD>(t.bar ? t.barHilite : 0);
    // Sent before anything is measured, so the owner can still gray, check or change items. The
    // menu is looked up only afterwards, because the handler may have changed or destroyed it.
    SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                MAKELPARAM(pos, t.commandMsg == WM_SYSCOMMAND ? 1 : 0));
    MenuData* data = MenuOf(menu);
    if (!data) {
        return;
    }
    t.popup.menu = menu;
    t.popup.rect = PopupRectAt(menu, at);
    if (hiliteFirst) {
        auto first = std::find_if(data->items.begin(), data->items.end(),
                                  [](const MenuItem& it) { return !it.separator(); });
        // Skips leading separators only: a grayed first item is lit all the same.
        t.popup.hilite = first == data->items.end() ? -1 : int(first - data->items.begin());
    }
    const RECT& r = t.popup.rect;
    t.popup.window =
        CreateWindowEx(0, kMenuPopupClass, "", WS_POPUP, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, t.owner, nullptr, nullptr, nullptr);
    // Shown without activation, so the owner stays the active window while the menu is open.
    ShowWindow(t.popup.window, SW_SHOWNA);
    UpdateWindow(t.popup.window);
}

// Highlights bar title pos and opens its popup when open is true.
void SelectTitle(Tracker& t, int pos, bool open, bool hiliteFirst) {
    ClosePopup(t);
    // Must be set before the redraw, which reads it through HighlightedBarItem, and before
    // OpenPopup, which reports it to the owner as the popup's position.
    t.barHilite = pos;
    RedrawBar(t.bar);
    HMENU sub = GetSubMenu(GetMenu(t.bar), pos);
    // A title without a popup is only highlighted, even when open is true.
    if (open && sub) {
        RECT title = MenuBarItemRect(t.bar, pos);
        OpenPopup(t, sub, POINT{title.left, title.bottom}, hiliteFirst);
    }
}

void SetHilite(Tracker& t, int item) {
    // Mouse messages arrive far more often than the item changes; repainting only on a change
    // avoids needless drawing.
    if (t.popup.hilite != item) {
        t.popup.hilite = item;
        RepaintPopup(t);
    }
}

// Chooses item of the open popup: a grayed or disabled one closes the menu and sends nothing.
void Choose(Tracker& t, int item) {
    MenuData* data = MenuOf(t.popup.menu);
    // Takes the -1 that ItemAt gives for no item, so callers need not test for it.
    if (!data || item < 0 || std::size_t(item) >= data->items.size()) {
        return;
    }
    const MenuItem& it = data->items[std::size_t(item)];
    // Separators and items that hold a popup do nothing when chosen, and the menu stays open.
    if (it.separator() || it.popup) {
        return;
    }
    // Nothing is sent from here. Track posts the command after the popup is closed and the capture
    // released.
    t.done = true;
    if (!it.inactive()) {
        t.haveChoice = true;
        t.choice = it.id;
    }
}

// ---- Mouse -------------------------------------------------------------------------------

bool IsClientMouse(UINT m) {
    // Relies on the client mouse messages being numbered in one run, which takes in the button and
    // double-click messages between the two ends.
    return m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP;
}
bool IsNcMouse(UINT m) {
    return m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP;
}

POINT ScreenPoint(const MSG& msg) {
    auto l = static_cast<std::uintptr_t>(msg.lParam);
    // The halves are signed: 0xFFFB means -5, not 65531. Under capture the mouse can be left of or
    // above the owner's client area, so negative values are normal.
    POINT p{static_cast<std::int16_t>(LOWORD(l)), static_cast<std::int16_t>(HIWORD(l))};
    // Client mouse messages carry client coordinates of their window, while the non-client ones
    // are already in screen coordinates.
    if (IsClientMouse(msg.message)) {
        ClientToScreen(msg.hwnd, &p);
    }
    return p;
}

bool IsPress(UINT m) {
    // The second of two quick presses arrives as a double-click message in place of a button-down,
    // so it has to count as a press too.
    return m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_RBUTTONDOWN ||
           m == WM_NCRBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDBLCLK;
}
bool IsRelease(UINT m) {
    return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || m == WM_RBUTTONUP || m == WM_NCRBUTTONUP;
}

void MouseOnBar(Tracker& t, const BarSlot& s, bool press) {
    // The boxes of a maximised child react only to a press. Their action is put off until the loop
    // has ended, since opening the system menu needs a loop of its own.
    if (s.pos < 0) {
        if (press) {
            t.done = true;
            t.afterBox = s.pos;
        }
        return;
    }
    if (press && s.pos == t.barHilite && t.popup.window) {
        // This test must come before the next one, which would take the press as a wish to open
        // the title again.
        t.done = true;  // a second click on the open title closes the menu
    } else if (press || (s.pos != t.barHilite && (t.popup.window || t.buttonDown))) {
        SelectTitle(t, s.pos, true, false);
    }
}

void HandleMouse(Tracker& t, const MSG& msg) {
    POINT p = ScreenPoint(msg);
    bool press = IsPress(msg.message);
    bool release = IsRelease(msg.message);
    // Only a real move counts: a move to where the mouse already was changes nothing.
    bool moved = (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) &&
                 (p.x != t.lastMouse.x || p.y != t.lastMouse.y);
    // Stored only after the comparison above, which needs the previous position.
    t.lastMouse = p;
    if (press) {
        t.buttonDown = true;
    }
    // Declared outside the if because slot points into it and is used further down.
    std::vector<BarSlot> slots;
    if (t.bar) {
        slots = LayOutBar(t.bar, LastBarRect(t.bar));
    }
    const BarSlot* slot = t.bar ? SlotAt(slots, t.bar, p) : nullptr;
    // The popup is tested before the bar, so where the two overlap the popup, which lies on top,
    // gets the mouse.
    if (t.popup.window && PtInRect(&t.popup.rect, p)) {
        int item = ItemAt(t.popup, p);
        SetHilite(t, item);
        // Items are chosen on release, so both a click and a drag from the bar title to the item
        // work.
        if (release) {
            Choose(t, item);
        }
    } else if (slot) {
        MouseOnBar(t, *slot, press);
    } else if (press) {
        t.done = true;  // a press outside the menu leaves it
    } else if (t.popup.window && moved) {
        SetHilite(t, -1);  // the mouse left the popup: nothing is lit
    }
    if (release) {
        // Cleared last, so the handling above still sees the button as held during the release
        // itself.
        t.buttonDown = false;
    }
}

// ---- Keyboard ------------------------------------------------------------------------------

int NextItem(const MenuData& data, int from, int step) {
    int n = static_cast<int>(data.items.size());
    // With nothing lit, moving down starts from -1 and tries item 0 first; moving up starts from n
    // and tries n - 1.
    int start = from >= 0 ? from : (step > 0 ? -1 : n);
    for (int k = 1; k <= n; ++k) {
        // Adding n before the second remainder keeps the index positive: with 4 items, up from
        // item 0 gives -1, then 3. Since k runs to n, a lone item comes back to itself, and a menu
        // of separators only gives -1.
        int i = ((start + step * k) % n + n) % n;
        if (!data.items[std::size_t(i)].separator()) {
            return i;
        }
    }
    return -1;
}

void MoveOnBar(Tracker& t, int step) {
    int n = GetMenuItemCount(GetMenu(t.bar));
    if (n <= 0) {
        return;
    }
    // With no title lit, either arrow goes to the first. Otherwise it wraps: among 5 titles, left
    // from 0 gives 4.
    int pos = ((t.barHilite < 0 ? 0 : t.barHilite + step) % n + n) % n;
    // An open popup stays open in the sense that the new title's popup replaces it; a closed bar
    // only moves its highlight.
    SelectTitle(t, pos, t.popup.window != nullptr, true);
}

void KeyEnter(Tracker& t) {
    if (t.popup.window) {
        if (t.popup.hilite >= 0) {
            Choose(t, t.popup.hilite);
        }
    } else if (t.bar && t.barHilite >= 0) {
        // On a title without an open popup, Enter opens it with the first item lit and chooses
        // nothing yet.
        SelectTitle(t, t.barHilite, true, true);
    }
}

void KeyMnemonic(Tracker& t, int vk) {
    // An open popup takes all letters: one that matches none of its items is dropped and not tried
    // on the bar.
    if (MenuData* data = MenuOf(t.popup.menu)) {
        int item = FindMnemonic(data->items, vk);
        if (item >= 0) {
            SetHilite(t, item);
            Choose(t, item);
        }
    } else if (MenuData* bar = t.bar ? MenuOf(GetMenu(t.bar)) : nullptr) {
        int pos = FindMnemonic(bar->items, vk);
        if (pos >= 0) {
            SelectTitle(t, pos, true, true);
        }
    }
}

void KeyVertical(Tracker& t, int step) {
    if (MenuData* data = MenuOf(t.popup.menu)) {
        SetHilite(t, NextItem(*data, t.popup.hilite, step));
    } else if (t.bar && t.barHilite >= 0) {
        // With no popup open, Up and Down do the same: both open the lit title's popup with its
        // first item lit.
        SelectTitle(t, t.barHilite, true, true);
    }
}

void HandleKeyDown(Tracker& t, int vk) {
    if (vk != VK_MENU) {
        // Another key pressed while Alt is held makes it a combination such as Alt+F, and
        // releasing Alt then must not close the menu.
        t.altDown = false;
    }
    switch (vk) {
        case VK_ESCAPE:
            // In a bar, the first Escape closes the popup and leaves its title lit, and the second
            // leaves the bar. A lone popup is left at once.
            if (t.popup.window && t.bar) {
                ClosePopup(t);
            } else {
                t.done = true;
            }
            return;
        case VK_MENU:
            t.altDown = true;  // Alt pressed and released again leaves the menu
            return;
        case VK_F10:
            t.done = true;
            return;
        case VK_LEFT:
        case VK_RIGHT:
            if (t.bar) {
                MoveOnBar(t, vk == VK_LEFT ? -1 : 1);
            }
            return;
        case VK_UP:
        case VK_DOWN:
            KeyVertical(t, vk == VK_UP ? -1 : 1);
            return;
        case VK_RETURN:
            KeyEnter(t);
            return;
        default:
            // For letters and digits the virtual key code equals the character code of the capital
            // or digit, so it can be matched as a mnemonic directly.
            if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
                KeyMnemonic(t, vk);
            }
    }
}

// ---- The loop ----------------------------------------------------------------------------

void Dispatch(Tracker& t, const MSG& msg) {
    // Mouse and key messages are used up here whichever window they were for, so no window reacts
    // to them while the menu is open. The empty branch for characters drops them for the same
    // reason; paints, timers and the rest go on to their windows.
    if (IsClientMouse(msg.message) || IsNcMouse(msg.message)) {
        HandleMouse(t, msg);
    } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        HandleKeyDown(t, static_cast<int>(msg.wParam));
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        // Keys belong to the menu while it is open.
        t.done = t.done || (msg.wParam == VK_MENU && t.altDown);
    } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    } else {
        DispatchMessage(&msg);
    }
}

// True when waiting brought nothing and nothing can come: no input, no message, and no script
// that will make more (a test without a script, or a host that gave up).
bool NothingCanArrive() {
    MSG msg;
    // Peeks without removing, so a message that is there is still read by the next turn of the
    // loop.
    return !HaveInput() && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && !DriverActive();
}

void RunLoop(Tracker& t) {
    bool idleSent = false;
    // The owner is checked on each turn because a dispatched message may destroy it; the loop then
    // ends without a choice.
    while (!t.done && IsWindow(t.owner)) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The peek has removed the quit message, so it is posted again; otherwise the
                // program's main loop would never see it.
                PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
                break;
            }
            Dispatch(t, msg);
            continue;
        }
        if (!idleSent) {
            // Once per idle period: the owner may post keys (the help mode posts Enter).
            idleSent = true;
            SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.popup.window));
            // Goes back to the queue instead of waiting, because the idle handler may just have
            // posted a key that should be handled now.
            continue;
        }
        WaitMessage();
        // The wait is over, so once the new messages are used up the owner is told again.
        idleSent = false;
        // Leaves the menu as if cancelled when nothing can ever end it, so the loop does not spin
        // or wait forever.
        t.done = t.done || NothingCanArrive();
    }
}

// Installs t, opens what open opens, runs the loop, then closes everything and sends what was
// chosen.
void Track(Tracker& t, const std::function<void(Tracker&)>& open) {
    assert(!g_tracker && "menu loop: a menu is already being tracked");
    // Set before anything is opened, since drawing the lit title and painting the popup both find
    // their state here.
    g_tracker = &t;
    SendMessage(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar ? GetMenu(t.bar) : t.menu), 0);
    open(t);
    // With the capture, mouse messages outside the owner's window come here too, so a press
    // elsewhere can close the menu.
    SetCapture(t.owner);
    RunLoop(t);
    ClosePopup(t);
    // Must be cleared before the bar is redrawn, or the title would still be drawn lit, and before
    // the system menu below, whose tracking is refused while a tracker is set.
    g_tracker = nullptr;
    // A handler may have given the capture to another window meanwhile; that one is left alone.
    if (GetCapture() == t.owner) {
        ReleaseCapture();
    }
    if (t.bar) {
        RedrawBar(t.bar);
    }
    if (t.haveChoice && IsWindow(t.owner)) {
        // Posted, not sent, so the owner handles the command from its own message loop after this
        // call has returned and can open a dialog or another menu.
        PostMessage(t.owner, t.commandMsg, t.choice, 0);
    }
    // The child is looked up again here because it may have been closed or restored while the loop
    // ran.
    HWND child = t.afterBox ? MaximizedMdiChild(t.bar) : nullptr;
    if (child && t.afterBox == kBarChildSysMenu) {
        RECT box = MenuBarItemRect(t.bar, kBarChildSysMenu);
        ShowSystemMenu(child, POINT{box.left, box.bottom});
    } else if (child && t.afterBox == kBarChildRestore) {
        SendMessage(GetParent(child), WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
    }
}

}  // namespace

void TrackBar(HWND hwnd, int pos, bool open, POINT, bool byMouse) {
    if (g_tracker || !GetMenu(hwnd)) {
        return;
    }
    Tracker t;
    t.owner = hwnd;
    t.bar = hwnd;
    // When a click started the loop the button is still down, so dragging works at once. Only a
    // keyboard start lights the popup's first item.
    t.buttonDown = byMouse;
    Track(t, [&](Tracker& tr) { SelectTitle(tr, pos, open, !byMouse); });
}

void TrackPopup(HMENU menu, POINT at, HWND owner, UINT msg) {
    // Refuses quietly while another menu is open, so the assertion in Track is not reached this
    // way.
    if (g_tracker || !MenuOf(menu) || !IsWindow(owner)) {
        return;
    }
    Tracker t;
    t.owner = owner;
    t.commandMsg = msg;
    // bar stays null, which turns off the left and right arrows and makes Escape leave at once.
    t.menu = menu;
    Track(t, [&](Tracker& tr) { OpenPopup(tr, menu, at, false); });
}

int HighlightedBarItem(HWND hwnd) {
    return g_tracker && g_tracker->bar == hwnd ? g_tracker->barHilite : -1;
}

bool MenuIsTracking() {
    return g_tracker != nullptr;
}

std::vector<HWND> OpenMenuPopups() {
    if (g_tracker && g_tracker->popup.window) {
        // The loop keeps a single popup open at a time, so the list has at most one entry.
        return {g_tracker->popup.window};
    }
    return {};
}

void MenuChanged(HMENU menu) {
    if (g_tracker && g_tracker->popup.menu == menu) {
        // The popup is only invalidated and repaints when the loop next dispatches a paint, while
        // the bars are redrawn before this returns.
        InvalidateRect(g_tracker->popup.window, nullptr, FALSE);
    }
    RedrawBarsShowing(menu);
}

std::vector<RECT> PopupItemRects(HMENU menu) {
    std::vector<RECT> rects;
    MenuData* data = MenuOf(menu);
    if (!data) {
        return rects;
    }
    SIZE size = PopupSize(*data);
    // Items are stacked without gaps from just inside the border: rows of 20 with a separator
    // between them lie at 1 to 21, 21 to 29 and 29 to 49. Drawing and hit-testing both use this
    // list, so they agree.
    int y = kPopupBorder;
    for (const MenuItem& it : data->items) {
        int h = ItemHeight(it);
        rects.push_back(RECT{kPopupBorder, y, size.cx - kPopupBorder, y + h});
        y += h;
    }
    return rects;
}

RECT PopupRectAt(HMENU menu, POINT at) {
    MenuData* data = MenuOf(menu);
    SIZE size = data ? PopupSize(*data) : SIZE{};
    int sw = GetSystemMetrics(SM_CXSCREEN);
    int sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 640 wide, a popup of 158 asked for at 600 moves left to 482. The 0 is applied
    // last, so one wider than the screen still shows its left edge.
    int x = std::max(0, std::min(at.x, sw - size.cx));
    // One that would pass the bottom is moved up just enough to fit: on a screen 480 high, a
    // height of 70 at 450 opens at 410.
    int y = at.y + size.cy > sh ? std::max(0, sh - size.cy) : at.y;
    return RECT{x, y, x + size.cx, y + size.cy};
}

void RegisterMenuPopupClass() {
    // Has to run before the first popup opens, as OpenPopup creates its window by this class name.
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &PopupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuPopupClass;
    RegisterClass(&wc);
}

}  // namespace sys
