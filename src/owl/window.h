// TWindow: a window of a class the library registers, top-level, child or MDI child.
#pragma once

#include "owl/wobject.h"

struct PAINTSTRUCT;  // system/gdi/gditypes.h
struct WNDCLASS;     // system/window/wndclass.h
class TScroller;
class TMDIFrame;

// The creation attributes of a window. W and H are the outer size (frame and caption
// included); the WM_SIZE response keeps them current while the window has its normal size.
struct TWindowAttr {
    TWindowAttr();  // X and W CW_USEDEFAULT (the window manager's place and size), the rest 0

    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X;
    int Y = 0;
    int W;
    int H = 0;
    HMENU Menu = nullptr;  // menu of a top-level window
    int Id = 0;            // control id of a child window
    LPVOID Param = nullptr;
};

class TWindow : public TWindowsObject {
  public:
    // A window titled title (may be null). Without a parent it is an overlapped window; with an
    // MDI frame as parent it becomes an MDI child; with another parent a visible child.
    // module is not used (one program, one instance).
    TWindow(TWindowsObject* parent, LPCSTR title, HINSTANCE module = nullptr);
    // Deletes the scroller; destroys the window if it still exists (an MDI child through its
    // client) and clears the frame's active-child pointer if it named this window.
    ~TWindow() override;

    TWindowAttr Attr;
    TScroller* Scroller = nullptr;  // owned; null when the window does not scroll

    // Registers the class if needed, then makes the window; true on success.
    bool Create() override;
    void Destroy() override;
    void DefWndProc(TMessage& msg) override;
    int GetId() const override { return Attr.Id; }

    // The class name; windows of one class share GetWindowClass's settings.
    virtual LPCSTR GetClassName() { return "OWL:Window"; }
    // The class settings: CS_HREDRAW | CS_VREDRAW, the arrow cursor, COLOR_WINDOW + 1 as
    // background, the standard application icon and the library's window procedure.
    virtual void GetWindowClass(WNDCLASS& wc);
    // Draws the client area, called between BeginPaint and EndPaint; with a scroller the
    // viewport origin is already moved by minus the scroll position (in pixels) and
    // ps.rcPaint is in those moved coordinates. The default draws nothing.
    virtual void Paint(HDC dc, PAINTSTRUCT& ps);

    // Whether the window is (to be) an MDI child: its parent is an MDI frame.
    bool IsMDIChild() const;

    // Base responses.
    void WMCreate(TMessage& msg);       // SetupWindow, then the default
    void WMSize(TMessage& msg);         // scroller page and bars, and Attr's outer size
    void WMPaint(TMessage& msg);        // BeginPaint, Paint, EndPaint
    void WMMDIActivate(TMessage& msg);  // sets or clears the frame's active child
    void WMHScroll(TMessage& msg);      // a control's, or the scroller's
    void WMVScroll(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TWindow);

  protected:
    // Registers GetClassName's class unless it exists; false if registering failed.
    bool RegisterWindowClass();
    // The MDI frame that is the parent, or null.
    TMDIFrame* ParentFrame() const;

  private:
    HWND CreateAsMDIChild();
};
