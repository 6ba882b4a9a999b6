// TMDIFrame and TMDIClient: the multiple-document frame, its client area and its children.
//
// A TWindow constructed with a TMDIFrame as parent is made as an MDI child of the frame's
// client. The children's WM_MDIACTIVATE response keeps ActiveChild current.
#pragma once

#include "owl/window.h"

// The frame's Window and File commands.
constexpr UINT CM_ARRANGEICONS = 24335;
constexpr UINT CM_TILECHILDREN = 24336;
constexpr UINT CM_CASCADECHILDREN = 24337;
constexpr UINT CM_CLOSECHILDREN = 24338;
constexpr UINT CM_EXIT = 24340;

// The command number of the first entry of the Window list (the MDI client numbers the
// entries from here on).
constexpr UINT kFirstMDIChildCommand = 0x7F00;

class TMDIClient : public TWindow {
  public:
    // The client of frame; made by the frame's SetupWindow.
    explicit TMDIClient(TMDIFrame* frame);

    // Makes the MDICLIENT window filling the frame, listing the children in the frame's
    // popup at ChildMenuPos.
    bool Create() override;
    LPCSTR GetClassName() override { return "MDICLIENT"; }
};

class TMDIFrame : public TWindow {
  public:
    // A frame titled title with the menu resource menuName (loaded now from the application's
    // instance; module is not used). It fills the screen and follows its size.
    TMDIFrame(LPCSTR title, LPCSTR menuName, HINSTANCE module = nullptr);

    int ChildMenuPos = 0;             // the popup (counted from 0) listing the children
    TMDIClient* ClientWnd = nullptr;  // owned child object, made by SetupWindow
    TWindow* ActiveChild = nullptr;   // the active MDI child, or null

    TMDIClient* GetClient() override { return ClientWnd; }
    LPCSTR GetClassName() override { return "OWL:MDIFrame"; }
    void GetWindowClass(WNDCLASS& wc) override;
    bool Create() override;
    // Makes the client window (InitClientWindow, then its Create).
    void SetupWindow() override;
    // Constructs ClientWnd; override to use a client of another class.
    virtual void InitClientWindow();
    void DefWndProc(TMessage& msg) override;
    // A command the frame does not answer is offered to the active child.
    void DefCommandProc(TMessage& msg) override;

    // Closes every child that agrees (CanClose); returns whether all did.
    BOOL CloseChildren();
    void ArrangeIcons();
    void TileChildren();
    void CascadeChildren();

    // The responses to the Window commands and Exit.
    void CMArrangeIcons(TMessage& msg);
    void CMTileChildren(TMessage& msg);
    void CMCascadeChildren(TMessage& msg);
    void CMCloseChildren(TMessage& msg);
    void CMExit(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TMDIFrame);

  private:
    void SendToClient(UINT message);
};
