// The multiple-document interface: a frame window whose client area holds an MDI client
// window (class "MDICLIENT"), which in turn holds the document windows (MDI children).
//
// The frame's procedure passes what it does not handle to DefFrameProc; a child's procedure
// passes what it does not handle to DefMDIChildProc. The client is made by the frame with a
// CLIENTCREATESTRUCT in CREATESTRUCT::lpCreateParams and fills the frame's client area; the
// frame fills the screen and follows its size, and the frame's caption is the host window's
// title.
//
// Children are made and managed through messages to the client:
//   WM_MDICREATE      lParam = MDICREATESTRUCT*; returns the new child (0 on failure). The
//                     child gets a caption, system menu, minimise and maximise boxes and a
//                     sizing frame, and becomes the active child.
//   WM_MDIDESTROY     wParam = the child; it is deactivated first, then destroyed.
//   WM_MDIACTIVATE    wParam = the child to activate.
//   WM_MDIGETACTIVE   returns the active child (0 if none).
//   WM_MDINEXT        wParam = a child (0: the active one), lParam 0: activate the next one,
//                     nonzero: the previous one.
//   WM_MDITILE, WM_MDICASCADE, WM_MDIICONARRANGE  arrange the children.
//   WM_MDIMAXIMIZE, WM_MDIRESTORE  wParam = the child.
// Activation sends the child losing it WM_NCACTIVATE(FALSE) and WM_MDIACTIVATE with wParam 0,
// then the child gaining it WM_NCACTIVATE(TRUE) and WM_MDIACTIVATE with wParam 1; both carry
// lParam = MAKEMDIACTIVATELPARAM(activated, deactivated). Destroying the active child (however
// it is destroyed) activates the next one first, so the dying child still hears that it lost
// activation; this relies on its procedure passing WM_DESTROY on to DefMDIChildProc.
//
// A maximised child keeps all children maximised as activation moves; its caption joins the
// frame's title ("Frame - [Child]") and its system-menu and restore boxes sit on the frame's
// menu bar. The popup at the client's window-menu position lists the children after a separator
// ("&1 Caption" …, the active one checked); choosing one activates it.
#pragma once

#include <vector>

#include "system/core/wintypes.h"
#include "system/window/create.h"

struct MSG;  // window/messages.h

namespace sys {
// The class name of MDI client windows.
constexpr const char* kMdiClientClass = "MDICLIENT";
// Most children listed in the window menu.
constexpr int kMaxMdiListed = 9;
// Width of one icon slot along the bottom of the client area, and the height of the row.
constexpr int kMdiIconSlotWidth = 76;
constexpr int kMdiIconSlotHeight = 56;
}  // namespace sys

// lpCreateParams of the MDI client's CREATESTRUCT.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu = nullptr;  // the popup that lists the children (may be null)
    UINT idFirstChild = 0;        // command number of the first listed child
};

// lParam of WM_MDICREATE; a child receives it as CREATESTRUCT::lpCreateParams.
struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HINSTANCE hOwner = nullptr;
    int x = CW_USEDEFAULT;  // CW_USEDEFAULT: the next cascade position
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;  // CW_USEDEFAULT: a default size within the client area
    int cy = CW_USEDEFAULT;
    DWORD style = 0;  // WS_MAXIMIZE / WS_MINIMIZE / WS_VSCROLL / WS_HSCROLL are taken
    LPARAM lParam = 0;
};

// The default procedure of a frame with an MDI client (client may be 0 before it is made):
// sizes the client on WM_SIZE, routes the window-list commands and the maximised child's
// system commands, keeps the host window's title in step with the caption, passes the rest
// to DefWindowProc.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// The default procedure of an MDI child: activates on WM_CHILDACTIVATE, turns the system
// commands into MDI operations (close, maximise, restore, minimise, next), keeps the window
// list in step with its caption, scrolls the child by the keys when it has scroll bars (the
// arrows a line, PageUp/PageDown a page, Home/End to the ends: WM_VSCROLL and WM_HSCROLL as its
// bars would send), passes the rest to DefWindowProc.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
// For the message loop: Ctrl+F4 closes the active child (WM_SYSCOMMAND SC_CLOSE), Ctrl+F6 and
// Ctrl+Shift+F6 activate the next / previous child. Returns TRUE when it used the message.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg);

namespace sys {
// Registers the MDICLIENT class (called by RegisterSystemClasses).
void RegisterMdiClasses();
// The children of client in the order they were made (for tests and the driver).
std::vector<HWND> MdiChildren(HWND client);
// The maximised MDI child shown in frame's menu bar (its boxes and system menu), or 0.
HWND MaximizedMdiChild(HWND frame);
}  // namespace sys
