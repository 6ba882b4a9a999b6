// The MDI client window, its children, and the default procedures of frame and children.
#include "system/shell/mdi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "system/core/keys.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/menu/menu.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/mdimsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys {

namespace {

// The styles every MDI child has.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                              WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// A new child's default size, as a fraction of the client area.
constexpr int kDefaultSizeNum = 3;
// Three quarters: a client area of 800 by 600 gives a child of 600 by 450.
constexpr int kDefaultSizeDen = 4;

// The record behind one MDI client window. ClientProc, DefFrameProc and DefMDIChildProc look it up
// and pass it to the functions below, which keep the child list, the active child, the window menu
// and the frame's title in step.
struct ClientState {
    HWND client = nullptr;
    HWND frame = nullptr;
    // When this is not a valid menu, UpdateWindowMenu leaves it alone and the rest works without a
    // list.
    HMENU windowMenu = nullptr;
    // The child at index i has the id idFirstChild + i, as window id and as menu command alike;
    // FrameCommand turns a command back into an index.
    UINT idFirstChild = 0;
    std::vector<HWND> children;  // in the order they were made
    // Null when no child is active. Activate sets it before it sends any message.
    HWND active = nullptr;
    bool maximized = false;  // the active child is maximised, and so will the next one be
    std::string frameTitle;  // the frame's own title while a child is maximised
    int listed = 0;          // children listed in the window menu (after a separator)
    // How many cascade steps from the corner the next child with a default position goes.
    int cascadeNext = 0;
};

// Entries are made at WM_CREATE and erased at WM_NCDESTROY. A std::map keeps pointers to the other
// entries good while clients come and go.
std::map<HWND, ClientState>& Clients() {
    static std::map<HWND, ClientState> clients;
    return clients;
}

// Children destroyed without their procedure passing WM_DESTROY on are dropped here.
void DropDeadChildren(ClientState& s) {
    auto dead = [](HWND c) { return !IsWindow(c); };
    // This runs on every lookup, so the usual case, with nothing to drop, leaves at once.
    if (std::none_of(s.children.begin(), s.children.end(), dead)) {
        return;
    }
    s.children.erase(std::remove_if(s.children.begin(), s.children.end(), dead), s.children.end());
    if (s.active && !IsWindow(s.active)) {
        // Only cleared here: no successor is activated and no message is sent.
        s.active = nullptr;
    }
}

// Null when the window is not a known MDI client. The pointer lasts until that client gets
// WM_NCDESTROY, so code that may run foreign handlers should look it up again by handle
// afterwards.
ClientState* StateOf(HWND client) {
    auto it = Clients().find(client);
    if (it == Clients().end()) {
        return nullptr;
    }
    DropDeadChildren(it->second);
    return &it->second;
}

bool Holds(const ClientState& s, HWND child) {
    return std::find(s.children.begin(), s.children.end(), child) != s.children.end();
}

// Null while a child is still being created and again after Forget, so DefMDIChildProc handles
// such a window as an ordinary one.
ClientState* StateOfChild(HWND child) {
    ClientState* s = StateOf(GetParent(child));
    return s && Holds(*s, child) ? s : nullptr;
}

// Longer titles are cut to the 255 characters that fit beside the terminating zero.
std::string TextOf(HWND hwnd) {
    char buf[256] = {};
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

// The offset that leaves the caption of the child behind in view.
int CascadeStep() {
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
}

RECT ClientArea(const ClientState& s) {
    RECT r;
    GetClientRect(s.client, &r);
    return r;
}

// ---- The window menu and the frame's title ---------------------------------------------------

void UnlistChildren(ClientState& s) {
    // Goes by the number listed last time, as the number of children may have changed since.
    for (int i = 0; i < s.listed; ++i) {
        DeleteMenu(s.windowMenu, s.idFirstChild + UINT(i), MF_BYCOMMAND);
    }
    int n = GetMenuItemCount(s.windowMenu);
    // The separator is removed only if this code listed something and the last item really is one,
    // so the menu's own entries stay.
    if (s.listed > 0 && n > 0 &&
        (GetMenuState(s.windowMenu, UINT(n - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
        DeleteMenu(s.windowMenu, UINT(n - 1), MF_BYPOSITION);
    }
    s.listed = 0;
}

void UpdateWindowMenu(ClientState& s) {
    // The count is negative for a handle that is not a menu.
    if (GetMenuItemCount(s.windowMenu) < 0) {
        return;
    }
    // The list is rebuilt from scratch, so new titles, the order and the check mark need no
    // separate handling.
    UnlistChildren(s);
    int n = std::min(static_cast<int>(s.children.size()), kMaxMdiListed);
    if (n > 0) {
        AppendMenu(s.windowMenu, MF_SEPARATOR, 0, nullptr);
    }
    for (int i = 0; i < n; ++i) {
        HWND c = s.children[std::size_t(i)];
        // Built by appending: GCC's -Wrestrict misreads "&" + std::string when it is inlined.
        std::string text(1, '&');
        // The first child titled Report becomes "&1 Report", which makes the digit its access key.
        text += std::to_string(i + 1);
        text += ' ';
        text += TextOf(c);
        UINT flags = MF_STRING | (c == s.active ? UINT(MF_CHECKED) : 0u);
        AppendMenu(s.windowMenu, flags, s.idFirstChild + UINT(i), text.c_str());
    }
    s.listed = n;
}

// A frame titled Editor shows "Editor - [Report]" while its child Report is maximised, and its own
// title otherwise.
void ShowFrameTitle(ClientState& s) {
    std::string title = s.frameTitle;
    if (s.maximized && s.active) {
        title += " - [" + TextOf(s.active) + "]";
    }
    SetWindowText(s.frame, title.c_str());
    // The menu bar carries the maximised child's boxes, so it is redrawn along with the title.
    DrawMenuBar(s.frame);
}

// Closes the hole a removed child leaves: after the second of three goes, the third takes over its
// id, as it does in the rebuilt menu.
void Renumber(ClientState& s) {
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        SetWindowLongPtr(s.children[i], GWL_ID, std::intptr_t(s.idFirstChild + i));
    }
}

// ---- Activation and shapes ----------------------------------------------------------------

// A maximised child's caption and frame lie outside the client area, so its client area (and
// its scroll bars) fill the MDI client; its boxes are on the frame's menu bar instead.
void FitMaximized(ClientState& s, HWND child) {
    if (!IsZoomed(child)) {
        return;
    }
    RECT r = ClientArea(s);
    DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
    // Grows the client area by the child's frame and caption: 800 by 600 with a frame of 4 and a
    // caption of 20 gives (-4, -24) to (804, 604). Masking the scroll bar styles makes the result
    // the same with and without bars.
    AdjustWindowRect(&r, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE);
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowMaximized(ClientState& s, HWND child) {
    // Has to come first, since FitMaximized does nothing for a child that is not zoomed yet.
    ShowWindow(child, SW_SHOWMAXIMIZED);
    FitMaximized(s, child);
}

void SetMaximized(ClientState& s, bool on) {
    // The frame's title is saved only on entering the mode. Reading it again later would pick up
    // the composed title and nest the brackets.
    if (on && !s.maximized) {
        s.frameTitle = TextOf(s.frame);
    }
    bool was = s.maximized;
    s.maximized = on;
    // Also runs on leaving the mode, to put the plain title back, and while it stays on, to name a
    // different child.
    if (was || on) {
        ShowFrameTitle(s);
    }
}

void BringToTop(HWND child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The child activated is always the front one, also when it was active already (a child
// restored from its icon while the others were cascaded over it).
void Activate(ClientState& s, HWND child) {
    // A null child is let through and means that no child is active any more.
    if (child && !Holds(s, child)) {
        return;
    }
    if (child == s.active) {
        if (child) {
            BringToTop(child);
        }
        return;
    }
    HWND old = s.active;
    // Set before the messages go out, so a handler asking for the active child gets the new one,
    // and a nested call for the same child ends in the short branch above.
    s.active = child;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        // wParam tells a child whether it loses (0) or gains (1) activation; lParam names both
        // children in either case.
        SendMessage(old, WM_MDIACTIVATE, 0, MAKEMDIACTIVATELPARAM(child, old));
    }
    if (child) {
        BringToTop(child);
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, 1, MAKEMDIACTIVATELPARAM(child, old));
        SetFocus(child);
    }
    // A maximised child hands its shape on to the one that takes over.
    if (s.maximized && child) {
        // The new child is maximised before the old one is restored, so it already covers the
        // client area when the old one shrinks.
        ShowMaximized(s, child);
        if (old && IsWindow(old) && IsZoomed(old)) {
            ShowWindow(old, SW_RESTORE);
        }
    }
    if (s.maximized) {
        // With no child left to take over, this ends the mode and the frame gets its own title
        // back; otherwise it puts the new child's name in.
        SetMaximized(s, child != nullptr);
    }
    // Moves the check mark to the new active child.
    UpdateWindowMenu(s);
}

// The child that takes over when child goes: the next one made after it, else the one before.
HWND Successor(const ClientState& s, HWND child) {
    auto it = std::find(s.children.begin(), s.children.end(), child);
    if (it == s.children.end() || s.children.size() == 1) {
        return nullptr;
    }
    // With A, B and C in the list, C follows B, and B follows C.
    return std::next(it) != s.children.end() ? *std::next(it) : *std::prev(it);
}

// Takes child out of s, activating its successor first if it was active.
void Forget(ClientState& s, HWND child) {
    if (s.active == child) {
        // Happens while child is still in the list, because Successor finds the neighbour by
        // position. The handover messages reach child as well, if it is still a window.
        Activate(s, Successor(s, child));
    }
    s.children.erase(std::remove(s.children.begin(), s.children.end(), child), s.children.end());
    // Activate ends the mode itself when the active child was the last one; this covers a last
    // child that was not active.
    if (s.children.empty() && s.maximized) {
        SetMaximized(s, false);
    }
    Renumber(s);
    UpdateWindowMenu(s);
}

void Maximize(ClientState& s, HWND child) {
    if (!Holds(s, child)) {
        return;
    }
    // Comes first because the frame's title, set through SetMaximized, is built from s.active.
    Activate(s, child);
    ShowMaximized(s, child);
    SetMaximized(s, true);
}

void Restore(ClientState& s, HWND child) {
    if (!Holds(s, child)) {
        return;
    }
    // Read before ShowWindow changes it. Bringing a child back from its icon does not end the
    // maximised mode, while restoring the active child from any other shape does.
    bool iconic = IsIconic(child);
    ShowWindow(child, SW_RESTORE);
    if (!iconic && child == s.active) {
        SetMaximized(s, false);
    }
    Activate(s, child);
}

void Minimize(ClientState& s, HWND child) {
    // Ends the mode first, so the frame stops naming a child that is about to become an icon. The
    // child remains s.active.
    if (child == s.active && s.maximized) {
        SetMaximized(s, false);
    }
    ShowWindow(child, SW_SHOWMINNOACTIVE);
}

// ---- Creation ----------------------------------------------------------------------------

RECT PlaceNewChild(ClientState& s, const MDICREATESTRUCT& m) {
    RECT area = ClientArea(s);
    int w = m.cx == CW_USEDEFAULT ? area.right * kDefaultSizeNum / kDefaultSizeDen : m.cx;
    int h = m.cy == CW_USEDEFAULT ? area.bottom * kDefaultSizeNum / kDefaultSizeDen : m.cy;
    int x = m.x, y = m.y;
    // One default coordinate is enough to have both replaced by the cascade position.
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        int d = CascadeStep() * s.cascadeNext++;
        // With a step of 24 and a child of 600 by 450 in 800 by 600, offsets up to 144 fit; at 168
        // the lower edge would reach 618, so the child starts over at 0 and the next one gets step
        // 1.
        if (d + w > area.right || d + h > area.bottom) {
            s.cascadeNext = 1;
            d = 0;
        }
        x = d;
        y = d;
    }
    return RECT{x, y, x + w, y + h};
}

HWND CreateChild(ClientState& s, MDICREATESTRUCT* m) {
    if (!m) {
        return nullptr;
    }
    RECT r = PlaceNewChild(s, *m);
    // Of the caller's styles only the scroll bars are taken over as such; minimise and maximise
    // are read separately below.
    DWORD style = kChildStyle | (m->style & (WS_HSCROLL | WS_VSCROLL));
    UINT id = s.idFirstChild + UINT(s.children.size());
    // Kept in a local variable because s may no longer exist once the child's creation handlers
    // have run.
    HWND client = s.client;
    // The structure m is also the creation parameter, so the child finds it in lpCreateParams. The
    // child is not in the list during this call, so DefMDIChildProc treats its messages as an
    // ordinary window's.
    HWND child = CreateWindow(m->szClass, m->szTitle, style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, client, reinterpret_cast<HMENU>(std::uintptr_t(id)),
                              m->hOwner, m);
    ClientState* st = StateOf(client);  // creation may have run any code
    if (!child || !st) {
        return nullptr;
    }
    // Must come before Activate, which ignores windows that are not in the list.
    st->children.push_back(child);
    // A child made while another is maximised is maximised too, unless it asks to start as an
    // icon.
    bool maximize = st->maximized || (m->style & WS_MAXIMIZE);
    ShowWindow(child, (m->style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
    Activate(*st, child);
    if (maximize && !(m->style & WS_MINIMIZE)) {
        Maximize(*st, child);
    }
    return child;
}

void DestroyChild(ClientState& s, HWND child) {
    if (!Holds(s, child)) {
        // A window below this client that is not in the list is still destroyed; one from anywhere
        // else is ignored.
        if (IsWindow(child) && GetParent(child) == s.client) {
            DestroyWindow(child);
        }
        return;
    }
    HWND client = s.client;
    // Before DestroyWindow, so the successor takes over while child still exists, and the
    // WM_DESTROY that follows finds no state and does not repeat the work.
    Forget(s, child);
    DestroyWindow(child);
    // Looked up again because destroying the child may run handlers that close the client as well.
    if (ClientState* st = StateOf(client)) {
        UpdateWindowMenu(*st);
    }
}

void Next(ClientState& s, HWND from, bool previous) {
    // Without a starting child the step is taken from the active one.
    if (!from) {
        from = s.active;
    }
    auto it = std::find(s.children.begin(), s.children.end(), from);
    if (it == s.children.end() || s.children.size() < 2) {
        return;
    }
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(s.children.size());
    // Going back is done as n - 1 steps forward, which avoids a negative remainder: of three
    // children, index 0 leads back to 2 and index 2 leads on to 0. The order is that of creation,
    // not of stacking.
    std::ptrdiff_t i = ((it - s.children.begin()) + (previous ? n - 1 : 1)) % n;
    Activate(s, s.children[std::size_t(i)]);
}

// ---- Arranging ---------------------------------------------------------------------------

std::vector<HWND> Arrangeable(const ClientState& s, bool iconic) {
    std::vector<HWND> out;
    for (HWND c : s.children) {
        // The comparison with 0 turns the BOOL into a bool, so any nonzero value counts as an
        // icon.
        if (IsWindowVisible(c) && (IsIconic(c) != 0) == iconic) {
            out.push_back(c);
        }
    }
    return out;
}

// The client area above the row of icons, if there are any.
RECT ArrangeArea(const ClientState& s) {
    RECT area = ClientArea(s);
    if (!Arrangeable(s, true).empty()) {
        // Room for one row of icons is kept free, whatever their number, and the height does not
        // go below zero.
        area.bottom = std::max(area.top, area.bottom - kMdiIconSlotHeight);
    }
    return area;
}

// Tile and Cascade call this first, so the active child can take the size they give it instead of
// filling the client.
void LeaveMaximized(ClientState& s) {
    if (s.maximized && s.active) {
        ShowWindow(s.active, SW_RESTORE);
        SetMaximized(s, false);
    }
}

void Tile(ClientState& s) {
    LeaveMaximized(s);
    std::vector<HWND> wins = Arrangeable(s, false);
    // With no windows, rows would be 0 and the division below would fail.
    if (wins.empty()) {
        return;
    }
    RECT area = ArrangeArea(s);
    int n = static_cast<int>(wins.size());
    // Five windows give ceil(2.24) = 3 columns and (5 + 2) / 3 = 2 rows.
    int cols = static_cast<int>(std::ceil(std::sqrt(double(n))));
    int rows = (n + cols - 1) / cols;
    int h = (area.bottom - area.top) / rows;
    for (int i = 0; i < n; ++i) {
        int row = i / cols;
        // The last row shares the width among the windows it has: with five windows the first row
        // holds three and the second two wider ones. Pixels left over by the integer divisions
        // stay free at the right and bottom.
        int inRow = row < rows - 1 ? cols : n - cols * (rows - 1);
        int w = (area.right - area.left) / inRow;
        int col = i - row * cols;
        MoveWindow(wins[std::size_t(i)], area.left + col * w, area.top + row * h, w, h, TRUE);
    }
}

void Cascade(ClientState& s) {
    LeaveMaximized(s);
    std::vector<HWND> wins = Arrangeable(s, false);
    // The active child goes last, so it ends on top.
    auto act = std::find(wins.begin(), wins.end(), s.active);
    if (act != wins.end()) {
        // Moves only the active child and keeps the order of the rest: A B C D with B active
        // becomes A C D B.
        std::rotate(act, act + 1, wins.end());
    }
    RECT area = ArrangeArea(s);
    int d = CascadeStep();
    int n = static_cast<int>(wins.size());
    // Leaves room for the other windows' offsets: four windows with a step of 24 in a width of 800
    // get 800 - 72 = 728. With many windows the size stops at half the area, and the last ones may
    // reach beyond it.
    int w = std::max((area.right - area.left) - d * (n - 1), (area.right - area.left) / 2);
    int h = std::max((area.bottom - area.top) - d * (n - 1), (area.bottom - area.top) / 2);
    for (int i = 0; i < n; ++i) {
        // Each window goes to the top in turn, so the last one ends in front.
        SetWindowPos(wins[std::size_t(i)], HWND_TOP, area.left + d * i, area.top + d * i, w, h,
                     SWP_NOACTIVATE);
    }
    // The next child with a default position continues the diagonal just laid out.
    s.cascadeNext = n;
}

void ArrangeIcons(ClientState& s) {
    RECT area = ClientArea(s);
    // At least one per row, since a narrow client would otherwise lead to a division by zero.
    int perRow = std::max(1, static_cast<int>(area.right / kMdiIconSlotWidth));
    std::vector<HWND> icons = Arrangeable(s, true);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        int col = static_cast<int>(i) % perRow;
        int row = static_cast<int>(i) / perRow;
        // Rows fill from left to right, the first along the lower edge and further ones above it.
        // Sizes and stacking stay as they are.
        SetWindowPos(icons[i], nullptr, col * kMdiIconSlotWidth,
                     area.bottom - (row + 1) * kMdiIconSlotHeight, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- The client's procedure -----------------------------------------------------------------

LRESULT OnCreate(HWND client, const CREATESTRUCT* cs) {
    ClientState s;
    s.client = client;
    s.frame = GetParent(client);
    // Without creation parameters there is no window menu and the child ids start at 0.
    if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        s.windowMenu = ccs->hWindowMenu;
        s.idFirstChild = ccs->idFirstChild;
    }
    s.frameTitle = TextOf(s.frame);
    // From here on StateOf finds the client; messages that came earlier went to DefWindowProc.
    Clients()[client] = s;
    // Only a frame that is not itself a child window passes its title on to the host and follows
    // the screen.
    if (s.frame && !(GetWindowLong(s.frame, GWL_STYLE) & WS_CHILD)) {
        SetTitleOfHost(s.frameTitle.c_str());
        SetFollowsScreen(s.frame, true);
    }
    RECT r;
    GetClientRect(s.frame, &r);
    // Fills the frame's client area at once; later changes of size come through DefFrameProc.
    MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
    return 0;
}

// The workspace around the children: the children are left alone, so their frames, which the
// window manager drew before this erase, stay.
LRESULT EraseWorkspace(HWND client, HDC dc) {
    RECT r;
    GetClientRect(client, &r);
    HRGN rgn = CreateRectRgnIndirect(&r);
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) {
            continue;
        }
        RECT cr;
        GetWindowRect(c, &cr);
        // A RECT is two points in a row, so both corners are converted from screen to client
        // coordinates in one call.
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&cr), 2);
        HRGN cut = CreateRectRgnIndirect(&cr);
        CombineRgn(rgn, rgn, cut, RGN_DIFF);
        // CombineRgn has already worked the cut into rgn, so each temporary region can go inside
        // the loop.
        DeleteObject(cut);
    }
    FillRgn(dc, rgn, GetSysColorBrush(COLOR_APPWORKSPACE));
    DeleteObject(rgn);
    // Nonzero tells the sender that the background has been erased.
    return 1;
}

LRESULT MdiMessage(ClientState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Means a child only for the messages that pass one in wParam; the others ignore it.
    HWND child = reinterpret_cast<HWND>(wParam);
    switch (msg) {
        case WM_MDICREATE:
            return reinterpret_cast<LRESULT>(
                CreateChild(s, reinterpret_cast<MDICREATESTRUCT*>(lParam)));
        case WM_MDIDESTROY:
            DestroyChild(s, child);
            return 0;
        case WM_MDIACTIVATE:
            Activate(s, child);
            return 0;
        case WM_MDIGETACTIVE:
            return reinterpret_cast<LRESULT>(s.active);
        case WM_MDINEXT:
            // A nonzero lParam goes to the previous child.
            Next(s, child, lParam != 0);
            return 0;
        case WM_MDITILE:
            Tile(s);
            return TRUE;
        case WM_MDICASCADE:
            Cascade(s);
            return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIcons(s);
            return 0;
        case WM_MDIMAXIMIZE:
            Maximize(s, child);
            return 0;
        case WM_MDIRESTORE:
            Restore(s, child);
            return 0;
        default:
            return 0;
    }
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup, because this message is what creates the entry.
    if (msg == WM_CREATE) {
        return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    }
    ClientState* s = StateOf(hwnd);
    if (!s) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // Relies on the MDI messages having consecutive numbers from WM_MDICREATE to WM_MDIGETACTIVE.
    if (msg >= WM_MDICREATE && msg <= WM_MDIGETACTIVE) {
        return MdiMessage(*s, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_ERASEBKGND:
            return EraseWorkspace(hwnd, reinterpret_cast<HDC>(wParam));
        case WM_SIZE:
            if (s->maximized && s->active) {
                // A maximised child does not follow its parent's size by itself, so it is fitted
                // again.
                FitMaximized(*s, s->active);
            }
            break;
        case WM_SETFOCUS:
            if (s->active && IsWindow(s->active)) {
                // The client does not keep the focus while it has an active child; that child gets
                // the keys.
                SetFocus(s->active);
            }
            return 0;
        case WM_NCDESTROY:
            // s points to the erased entry from here on, so only the handle is used below.
            Clients().erase(hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---- Frame and child defaults --------------------------------------------------------------

bool FrameCommand(ClientState& s, WPARAM wParam, LPARAM lParam) {
    UINT id = static_cast<UINT>(wParam);
    // Only menu commands qualify, which have no control handle. With a first id of 100 and three
    // children, 100 to 102 select a child and other ids go on to the test below.
    if (CMDCONTROL(lParam) == nullptr && id >= s.idFirstChild &&
        id < s.idFirstChild + s.children.size()) {
        HWND child = s.children[id - s.idFirstChild];
        if (IsIconic(child)) {
            // Activate alone brings a child to the front but would leave it an icon.
            ShowWindow(child, SW_RESTORE);
        }
        Activate(s, child);
        return true;
    }
    // The maximised child's system menu sits on the frame's bar.
    if (id >= SC_SIZE && s.maximized && s.active) {
        // Goes through the child's own procedure, which can handle the command before
        // ChildSysCommand gets it.
        SendMessage(s.active, WM_SYSCOMMAND, id, lParam);
        return true;
    }
    return false;
}

LRESULT ChildSysCommand(ClientState& s, HWND child, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a system command are used by the system itself, so they are masked out
    // before comparing; the default case passes the full value on.
    switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            Maximize(s, child);
            return 0;
        case SC_RESTORE:
            Restore(s, child);
            return 0;
        case SC_MINIMIZE:
            Minimize(s, child);
            return 0;
        case SC_CLOSE:
            // Sent rather than destroying directly, so the child's procedure can ask or refuse;
            // DefMDIChildProc does the destroying if the message gets that far.
            SendMessage(child, WM_CLOSE, 0, 0);
            return 0;
        case SC_NEXTWINDOW:
            Next(s, child, false);
            return 0;
        default:
            return DefWindowProc(child, WM_SYSCOMMAND, wParam, lParam);
    }
}

}  // namespace

void RegisterMdiClasses() {
    WNDCLASS wc;
    wc.lpfnWndProc = &ClientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = kMdiClientClass;
    RegisterClass(&wc);
}

// Returns a copy, so a caller can go through it while children are created or destroyed; handles
// in it may then be out of date.
std::vector<HWND> MdiChildren(HWND client) {
    ClientState* s = StateOf(client);
    return s ? s->children : std::vector<HWND>{};
}

HWND MaximizedMdiChild(HWND frame) {
    for (auto& [client, s] : Clients()) {
        // The mode flag alone is not enough; the active child must really be zoomed at this
        // moment.
        if (s.frame == frame && s.maximized && s.active && IsZoomed(s.active)) {
            return s.active;
        }
    }
    return nullptr;
}

}  // namespace sys

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A frame without a client may pass null; the child handling is then skipped and the default
    // procedure does the rest.
    sys::ClientState* s = client ? sys::StateOf(client) : nullptr;
    switch (msg) {
        case WM_COMMAND:
            if (s && sys::FrameCommand(*s, wParam, lParam)) {
                return 0;
            }
            break;
        case WM_SIZE:
            // A minimised frame reports no useful size, so the client keeps its last one.
            if (client && IsWindow(client) && wParam != SIZEICONIC) {
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            }
            break;
        case WM_SETTEXT: {
            // The default procedure stores the text first; its result is what the sender gets
            // back.
            LRESULT r = DefWindowProc(frame, msg, wParam, lParam);
            if (!(GetWindowLong(frame, GWL_STYLE) & WS_CHILD)) {
                SetTitleOfHost(reinterpret_cast<LPCSTR>(lParam));
            }
            return r;
        }
        case WM_SETFOCUS:
            if (s && s->active && IsWindow(s->active)) {
                // Hands the keyboard straight to the active child when the frame gets the focus.
                SetFocus(s->active);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(frame, msg, wParam, lParam);
}

namespace sys {
namespace {

// Ties a key to a scroll code and to the bar it works on.
struct ScrollKey {
    int vk;
    UINT code;
    bool horizontal;  // the key belongs to the horizontal bar
    bool either;      // used on the horizontal bar when there is no vertical one
};

// Horizontal bars use the same code values, so SB_LINEUP stands for left and SB_LINEDOWN for
// right.
constexpr ScrollKey kScrollKeys[] = {
    {VK_UP, SB_LINEUP, false, false},   {VK_DOWN, SB_LINEDOWN, false, false},
    {VK_LEFT, SB_LINEUP, true, false},  {VK_RIGHT, SB_LINEDOWN, true, false},
    {VK_PRIOR, SB_PAGEUP, false, true}, {VK_NEXT, SB_PAGEDOWN, false, true},
    {VK_HOME, SB_TOP, false, true},     {VK_END, SB_BOTTOM, false, true},
};

// The keys scroll a child with scroll bars as its bars would: the arrows a line, PageUp and
// PageDown a page, Home and End to either end. Returns whether the key was one of them.
bool ScrollByKey(HWND child, WPARAM vk) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
    for (const ScrollKey& k : kScrollKeys) {
        if (WPARAM(k.vk) != vk) {
            continue;
        }
        // PageDown in a child with only a horizontal bar scrolls sideways; the Up key there finds
        // no vertical bar and counts as unused.
        bool horizontal = k.horizontal || (k.either && !(style & WS_VSCROLL));
        if (!(style & (horizontal ? WS_HSCROLL : WS_VSCROLL))) {
            return false;
        }
        UINT msg = horizontal ? WM_HSCROLL : WM_VSCROLL;
        SendMessage(child, msg, k.code, 0);
        // The scroll handler may have destroyed the child. Otherwise the end message follows, as
        // it does when the mouse lets go of a bar.
        if (IsWindow(child)) {
            SendMessage(child, msg, SB_ENDSCROLL, 0);
        }
        return true;
    }
    return false;
}

}  // namespace
}  // namespace sys

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for a window not in its client's list, such as a child still in creation or one
    // DestroyChild has already forgotten.
    sys::ClientState* s = sys::StateOfChild(child);
    if (!s) {
        return DefWindowProc(child, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_CHILDACTIVATE:
            sys::Activate(*s, child);
            return 0;
        case WM_SYSCOMMAND:
            return sys::ChildSysCommand(*s, child, wParam, lParam);
        case WM_CLOSE:
            // The window is gone after this, and s may be too, so neither is touched again.
            sys::DestroyChild(*s, child);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            // Runs after the default procedure, because the menu and the frame's title read the
            // text back from the window.
            sys::UpdateWindowMenu(*s);
            if (s->maximized && s->active == child) {
                sys::ShowFrameTitle(*s);
            }
            return r;
        }
        case WM_DESTROY:
            // Reached when the window is destroyed by some way other than DestroyChild, which
            // takes it off the list beforehand.
            sys::Forget(*s, child);
            break;
        case WM_KEYDOWN:
            if (sys::ScrollByKey(child, wParam)) {
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(child, msg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, const MSG* msg) {
    sys::ClientState* s = sys::StateOf(client);
    // Control has to be held: the high bit of GetKeyState means the key is down. FALSE tells the
    // message loop to handle the message as usual.
    if (!s || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) ||
        !(GetKeyState(VK_CONTROL) & 0x8000)) {
        return FALSE;
    }
    if (msg->wParam == VK_F4 && s->active) {
        // Takes the same path as Close in the child's system menu, so the child can still refuse.
        SendMessage(s->active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6) {
        bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // Shift reverses the direction through lParam. The key counts as handled even when there
        // is no second child to go to.
        SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(s->active), back ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}
