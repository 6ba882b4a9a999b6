// The MDI frame and client.
#include "owl/mdi.h"

#include <algorithm>

#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/create.h"
#include "system/window/mdimsgs.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"

// Builds an MDI frame with its client window and carries out the usual commands on its children.
// The client needs the frame's window and menu, so SetupWindow makes it, and TMDIFrame::Create
// then checks that it exists. Arranging, tiling and cascading are messages to the client, while
// CloseChildren asks each child in turn. DefCommandProc offers a command to the active child
// before DefFrameProc gets it.
DEFINE_RESPONSE_TABLE(TMDIFrame, TWindow,
                      owl::Respond<&TMDIFrame::CMArrangeIcons>(CM_FIRST + CM_ARRANGEICONS),
                      owl::Respond<&TMDIFrame::CMTileChildren>(CM_FIRST + CM_TILECHILDREN),
                      owl::Respond<&TMDIFrame::CMCascadeChildren>(CM_FIRST + CM_CASCADECHILDREN),
                      owl::Respond<&TMDIFrame::CMCloseChildren>(CM_FIRST + CM_CLOSECHILDREN),
                      owl::Respond<&TMDIFrame::CMExit>(CM_FIRST + CM_EXIT));

// ---- Client -------------------------------------------------------------------------------

TMDIClient::TMDIClient(TMDIFrame* frame) : TWindow(frame, nullptr) {
    ForeignWindow = true;
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

bool TMDIClient::Create() {
    auto* frame = static_cast<TMDIFrame*>(Parent);
    CLIENTCREATESTRUCT ccs;
    // GetSubMenu counts positions from 0. The system adds the titles of the open children to this
    // menu.
    ccs.hWindowMenu = GetSubMenu(GetMenu(frame->HWindow), frame->ChildMenuPos);
    // Children get consecutive command ids from here upwards, so the frame's own commands must
    // stay out of that range.
    ccs.idFirstChild = kFirstMDIChildCommand;
    RECT r;
    GetClientRect(frame->HWindow, &r);
    HMENU id = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(Attr.Id));
    HWindow = CreateWindow(GetClassName(), nullptr, Attr.Style, 0, 0, r.right, r.bottom,
                           frame->HWindow, id, owl::AppInstance(), &ccs);
    return HWindow != nullptr;
}

// ---- Frame --------------------------------------------------------------------------------

TMDIFrame::TMDIFrame(LPCSTR title, LPCSTR menuName, HINSTANCE) : TWindow(nullptr, title) {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Loaded before the window exists, because the client's Create looks in the frame's menu for
    // its child list menu.
    Attr.Menu = LoadMenu(owl::AppInstance(), menuName);
}

void TMDIFrame::GetWindowClass(WNDCLASS& wc) {
    TWindow::GetWindowClass(wc);
    // A class background given as a system colour needs its index plus one, so that colour 0 is
    // not taken for a null brush.
    wc.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
}

bool TMDIFrame::Create() {
    // The frame covers the whole screen; a position or size put in Attr earlier is overwritten.
    Attr.X = 0;
    Attr.Y = 0;
    Attr.W = GetSystemMetrics(SM_CXSCREEN);
    Attr.H = GetSystemMetrics(SM_CYSCREEN);
    if (!TWindow::Create()) {
        return false;
    }
    if (ClientWnd == nullptr || ClientWnd->HWindow == nullptr) {
        // The client could not be made: the frame is no use without it.
        Status = EM_INVALIDCLIENT;
        return false;
    }
    return true;
}

void TMDIFrame::InitClientWindow() {
    ClientWnd = new TMDIClient(this);
}

void TMDIFrame::SetupWindow() {
    TWindow::SetupWindow();
    // A client set beforehand is kept, so a derived class can supply its own.
    if (ClientWnd == nullptr) {
        InitClientWindow();
    }
    // The result is not used here; Create finds a failure by the client's null HWindow.
    ClientWnd->Create();
}

void TMDIFrame::DefWndProc(TMessage& msg) {
    // Messages arrive while the frame is still being made, before there is a client, and
    // DefFrameProc then gets null.
    HWND client = ClientWnd != nullptr ? ClientWnd->HWindow : nullptr;
    msg.Result = DefFrameProc(msg.Receiver, client, msg.Message, msg.WParam, msg.LParam);
}

void TMDIFrame::DefCommandProc(TMessage& msg) {
    UINT id = LOWORD(msg.WParam);
    if (ActiveChild != nullptr && ActiveChild->DispatchNumber(CM_FIRST + id, msg)) {
        return;
    }
    // DefFrameProc must see commands nobody took, since it activates the child picked from the
    // window menu.
    DefWndProc(msg);
}

void TMDIFrame::SendToClient(UINT message) {
    if (ClientWnd != nullptr && ClientWnd->HWindow != nullptr) {
        SendMessage(ClientWnd->HWindow, message, 0, 0);
    }
}

void TMDIFrame::ArrangeIcons() {
    SendToClient(WM_MDIICONARRANGE);
}

void TMDIFrame::TileChildren() {
    SendToClient(WM_MDITILE);
}

void TMDIFrame::CascadeChildren() {
    SendToClient(WM_MDICASCADE);
}

BOOL TMDIFrame::CloseChildren() {
    // Closing a child deletes it and changes ChildList: walk a copy, and skip what is gone.
    std::vector<TWindowsObject*> children = ChildList;
    BOOL all = TRUE;
    for (TWindowsObject* child : children) {
        bool stillHere = std::find(ChildList.begin(), ChildList.end(), child) != ChildList.end();
        auto* window = dynamic_cast<TWindow*>(child);
        // The client is itself a child object of the frame and must survive, as must children that
        // are not MDI windows.
        if (!stillHere || window == nullptr || window == ClientWnd || !window->IsMDIChild() ||
            window->HWindow == nullptr) {
            continue;
        }
        if (window->CanClose()) {
            window->ShutDownWindow();
        } else {
            // A refusal does not stop the walk: if the second of three children refuses, the first
            // and third still close and the result is FALSE.
            all = FALSE;
        }
    }
    return all;
}

void TMDIFrame::CMArrangeIcons(TMessage&) {
    ArrangeIcons();
}

void TMDIFrame::CMTileChildren(TMessage&) {
    TileChildren();
}

void TMDIFrame::CMCascadeChildren(TMessage&) {
    CascadeChildren();
}

void TMDIFrame::CMCloseChildren(TMessage&) {
    // The result is ignored, since a child that refuses simply stays open.
    CloseChildren();
}

void TMDIFrame::CMExit(TMessage&) {
    CloseWindow();
}
