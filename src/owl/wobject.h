// TWindowsObject: the C++ object behind one system window or dialog.
//
// Ownership: an object made with a parent belongs to that parent and is deleted with it; the
// parent keeps its children in ChildList. Destroying an object's window (DestroyWindow) leaves
// the object alive with HWindow null; deleting the object destroys its window if it still has
// one. ShutDownWindow does both.
//
// Dispatch: every message for the window goes through the class's response table (see
// response.h); what no table answers goes to DefWndProc, the default procedure of the kind of
// window (DefWindowProc, DefMDIChildProc, DefFrameProc, or the dialog default).
#pragma once

#include <string>
#include <vector>

#include "owl/response.h"

class TApplication;
class TMDIClient;
class TDialog;

// Status values of a window object (0 means the object is sound).
enum : int {
    EM_INVALIDCHILD = -1,
    EM_INVALIDCLIENT = -2,
    EM_INVALIDMAINWINDOW = -3,
    EM_INVALIDMODULE = -4,
    EM_INVALIDWINDOW = -5,
    EM_OUTOFMEMORY = -6,
};

class TWindowsObject {
  public:
    // Makes an object without a window; parent (may be null) takes ownership of it.
    explicit TWindowsObject(TWindowsObject* parent);
    // Deletes the children, destroys the window if there still is one and leaves the parent.
    virtual ~TWindowsObject();
    TWindowsObject(const TWindowsObject&) = delete;
    TWindowsObject& operator=(const TWindowsObject&) = delete;

    HWND HWindow = nullptr;  // the window, null before Create and after it is destroyed
    std::string Title;       // caption (windows) or title bar text (dialogs)
    TWindowsObject* Parent;  // owner of this object, or null
    int Status = 0;          // 0, or one of the EM_ values when the object is unusable
    std::vector<TWindowsObject*> ChildList;  // owned children, in the order they were made

    // Makes the window (or modeless dialog) of a constructed object; true on success. The
    // application's MakeWindow calls it and handles failure.
    virtual bool Create() = 0;
    // Called once the window exists (from WM_CREATE, or WM_INITDIALOG for dialogs).
    virtual void SetupWindow() {}
    // Whether the object agrees to close; the default agrees.
    virtual BOOL CanClose() { return TRUE; }
    // Asks CanClose, then ShutDownWindow.
    virtual void CloseWindow();
    // Destroys the window and deletes the object. The caller must not touch it afterwards.
    virtual void ShutDownWindow();
    // Destroys the window only.
    virtual void Destroy();
    // Default processing of a message no table answered; sets msg.Result.
    virtual void DefWndProc(TMessage& msg);
    // Default processing of a menu or accelerator command no table answered.
    virtual void DefCommandProc(TMessage& msg) { DefWndProc(msg); }
    // A notification a control object does not answer itself: passed to the parent under
    // ID_FIRST + the control's id (a control's response may also call it to pass one on).
    virtual void DefNotificationProc(TMessage& msg);
    // The MDI client when this object is an MDI frame, else null.
    virtual TMDIClient* GetClient() { return nullptr; }
    // Whether commands without a control handle are taken as coming from the control with that
    // id (dialogs, which have no menus), rather than as menu commands.
    virtual bool TakesIdCommands() const { return false; }

    // Sets Title and, if the window exists, its caption.
    void SetCaption(LPCSTR title);
    // ShowWindow on the window, if there is one.
    void Show(int showCommand);

    // The child whose window is hwnd (null for a null hwnd), and the child with a control id.
    TWindowsObject* ChildWithHandle(HWND hwnd) const;
    virtual int GetId() const { return 0; }

    // The object bound to a window of the library, or null.
    static TWindowsObject* FromHandle(HWND hwnd);

    // Dispatch: answers msg with the response bound to number, if any table has one.
    bool DispatchNumber(UINT number, TMessage& msg);
    // A window message: its response, or DefWndProc.
    void Dispatch(TMessage& msg);

    virtual const owl::TResponseTable& GetResponseTable() const;
    static const owl::TResponseTable& ClassResponseTable();

    // Base responses. A class that maps one of these numbers itself calls these to get the
    // library's handling.
    //
    // WM_COMMAND from a control (CMDCONTROL(lParam) set): to the control's object under
    // NF_FIRST + code if it has one that answers, else to this object under ID_FIRST + id.
    // Without a control: a menu or accelerator command, CM_FIRST + id, then DefCommandProc
    // (a dialog takes it as coming from control id, see TakesIdCommands).
    void WMCommand(TMessage& msg);
    // WM_HSCROLL / WM_VSCROLL from a scroll-bar control: to its object under NF_FIRST + the
    // SB_ code (TScrollBar moves itself on line, page, thumb, top and bottom), else, as for
    // SB_ENDSCROLL, to this object under ID_FIRST + id. A window's own scroll bars go to its
    // scroller (TWindow) or the default.
    void WMHScroll(TMessage& msg);
    void WMVScroll(TMessage& msg);
    void WMClose(TMessage& msg);    // CloseWindow
    void WMDestroy(TMessage& msg);  // the main window ends the message loop

  protected:
    // True for objects that only stand for a window made and run by someone else (a dialog's
    // control, the MDI client): no library procedure, and the window goes with its parent's.
    bool ForeignWindow = false;
    // Runs a menu or accelerator command n: CM_FIRST + n, else DefCommandProc.
    void DispatchCommand(UINT id, TMessage& msg);
    // A WM_HSCROLL / WM_VSCROLL from a scroll-bar control; false when it came from the
    // window's own scroll bars.
    bool DispatchScroll(TMessage& msg);
    // Called when the window is gone (WM_NCDESTROY): forgets it and its foreign children's.
    void DetachWindow();
    // Destroys a window still bound to this object (from a destructor).
    void ForgetAndDestroyWindow();
    // The parent's window, or null.
    HWND ParentHandle() const { return Parent != nullptr ? Parent->HWindow : nullptr; }

    friend LRESULT StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void RemoveChild(TWindowsObject* child);
};

// The window procedure of every class the library registers: finds the object (binding the
// one being created), dispatches, returns Result.
LRESULT StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace owl {
// While alive, names the object whose window is being made: the first message to an unknown
// window of the library binds it to that object.
class CreationScope {
  public:
    explicit CreationScope(TWindowsObject* object);
    ~CreationScope();
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

  private:
    TWindowsObject* previous_;
};
// Binds hwnd to the object being created if hwnd is not bound yet; returns hwnd's object.
TWindowsObject* BindWindow(HWND hwnd);
// Forgets hwnd's binding.
void UnbindWindow(HWND hwnd);
// The instance handle of the running application, or null without one.
HINSTANCE AppInstance();
}  // namespace owl
