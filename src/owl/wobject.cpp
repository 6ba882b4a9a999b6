// Window objects: binding windows to objects, ownership, and the dispatch of messages.
#include "owl/wobject.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "owl/applicat.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/scrollbars.h"
#include "system/window/show.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace owl {
namespace {

// Binds window handles to their objects, owns the tree of parents and children, and routes
// messages to response methods. StdWndProc finds the object, or binds the one being created, and
// Dispatch searches its response tables before falling back to DefWndProc. Commands and control
// scrolls are then looked up again under shifted numbers, in the control's object or in the window
// receiving them. The bindings, the last one found and the object being created are shared without
// locks, so this must run on one thread.
std::unordered_map<HWND, TWindowsObject*>& Bindings() {
    static std::unordered_map<HWND, TWindowsObject*> bindings;
    return bindings;
}

// The binding found last: runs of messages to one window (a progress dialog polled for every
// row) cost a comparison. Unbinding forgets it.
struct LastBinding {
    HWND hwnd = nullptr;
    TWindowsObject* object = nullptr;
};
LastBinding& Last() {
    static LastBinding last;
    return last;
}

TWindowsObject* FindBinding(HWND hwnd) {
    LastBinding& last = Last();
    if (hwnd == last.hwnd && hwnd != nullptr) {
        return last.object;
    }
    auto& bindings = Bindings();
    auto it = bindings.find(hwnd);
    if (it == bindings.end()) {
        return nullptr;
    }
    // A miss is not remembered, so a handle that BindWindow adds right after a failed search is
    // found next time.
    last = LastBinding{hwnd, it->second};
    return it->second;
}

TWindowsObject*& ObjectBeingCreated() {
    static TWindowsObject* object = nullptr;
    return object;
}

}  // namespace

// Saves the pending object so that scopes can nest.
CreationScope::CreationScope(TWindowsObject* object) : previous_(ObjectBeingCreated()) {
    ObjectBeingCreated() = object;
}

CreationScope::~CreationScope() {
    // Also withdraws an object whose creation failed before any message came, which would
    // otherwise be bound to the next unknown window.
    ObjectBeingCreated() = previous_;
}

TWindowsObject* BindWindow(HWND hwnd) {
    if (TWindowsObject* bound = FindBinding(hwnd)) {
        return bound;
    }
    TWindowsObject* object = ObjectBeingCreated();
    if (object == nullptr) {
        return nullptr;
    }
    // The first message of a new window names it: the object is bound once, then the scope
    // has nothing more to give (a window it makes in SetupWindow has a scope of its own).
    ObjectBeingCreated() = nullptr;
    // Set before the message is dispatched, so responses to the first messages can already use
    // HWindow.
    object->HWindow = hwnd;
    Bindings()[hwnd] = object;
    return object;
}

// The remembered binding must go as well: the system may reuse the handle, and a stale entry would
// send messages to a deleted object.
void UnbindWindow(HWND hwnd) {
    if (Last().hwnd == hwnd) {
        Last() = LastBinding{};
    }
    Bindings().erase(hwnd);
}

HINSTANCE AppInstance() {
    TApplication* app = GetApplication();
    return app != nullptr ? app->hInstance : nullptr;
}

}  // namespace owl

// ---- Ownership ----------------------------------------------------------------------------

TWindowsObject::TWindowsObject(TWindowsObject* parent) : Parent(parent) {
    if (Parent != nullptr) {
        Parent->ChildList.push_back(this);
    }
}

TWindowsObject::~TWindowsObject() {
    // The window goes first, taking its child windows with it while their objects are still
    // whole; then the child objects, which have no windows left to destroy.
    ForgetAndDestroyWindow();
    // Each child's destructor takes it out of ChildList through RemoveChild, so the list shrinks
    // by itself: with three children the loop runs three times. Removing the entry here too would
    // skip a child.
    while (!ChildList.empty()) {
        delete ChildList.back();
    }
    if (Parent != nullptr) {
        Parent->RemoveChild(this);
    }
    // Keeps the application from holding a pointer to a deleted main window.
    if (TApplication* app = GetApplication(); app != nullptr && app->MainWindow == this) {
        app->MainWindow = nullptr;
    }
}

void TWindowsObject::RemoveChild(TWindowsObject* child) {
    std::erase(ChildList, child);
}

// Unbinds before destroying, so the window's last messages go to DefWindowProc and not to an
// object whose derived parts are already gone. Responses such as WMDestroy do not run on this
// path; ShutDownWindow calls Destroy first so that they do.
void TWindowsObject::ForgetAndDestroyWindow() {
    if (HWindow == nullptr) {
        return;
    }
    HWND hwnd = HWindow;
    if (!ForeignWindow) {
        owl::UnbindWindow(hwnd);
    }
    HWindow = nullptr;
    // A foreign window (a dialog's control, the MDI client) goes with its parent's window.
    if (!ForeignWindow && IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
}

void TWindowsObject::DetachWindow() {
    if (!ForeignWindow && HWindow != nullptr) {
        owl::UnbindWindow(HWindow);
    }
    HWindow = nullptr;
    // Foreign windows vanish with this one without a DetachWindow of their own from StdWndProc, so
    // their handles are cleared here.
    for (TWindowsObject* child : ChildList) {
        if (child->ForeignWindow) {
            child->HWindow = nullptr;
        }
    }
}

TWindowsObject* TWindowsObject::ChildWithHandle(HWND hwnd) const {
    // A child without a window also has a null HWindow, so a search for null would wrongly match
    // it.
    if (hwnd == nullptr) {
        return nullptr;
    }
    auto it = std::find_if(ChildList.begin(), ChildList.end(),
                           [hwnd](TWindowsObject* c) { return c->HWindow == hwnd; });
    return it != ChildList.end() ? *it : nullptr;
}

TWindowsObject* TWindowsObject::FromHandle(HWND hwnd) {
    return owl::FindBinding(hwnd);
}

// ---- Closing ------------------------------------------------------------------------------

void TWindowsObject::CloseWindow() {
    // On agreement the object is deleted, so the caller must not touch it afterwards.
    if (CanClose()) {
        ShutDownWindow();
    }
}

// The object must have been made with new. Destroy runs while it is still whole and bound, so its
// responses hear WM_DESTROY.
void TWindowsObject::ShutDownWindow() {
    Destroy();
    delete this;
}

void TWindowsObject::Destroy() {
    if (HWindow != nullptr) {
        DestroyWindow(HWindow);
    }
}

void TWindowsObject::SetCaption(LPCSTR title) {
    Title = title != nullptr ? title : "";
    if (HWindow != nullptr) {
        SetWindowText(HWindow, Title.c_str());
    }
}

void TWindowsObject::Show(int showCommand) {
    if (HWindow != nullptr) {
        ShowWindow(HWindow, showCommand);
    }
}

// ---- Dispatch -----------------------------------------------------------------------------

const owl::TResponseTable& TWindowsObject::ClassResponseTable() {
    static constexpr owl::TResponseEntry entries[] = {
        owl::Respond<&TWindowsObject::WMCommand>(WM_COMMAND),
        owl::Respond<&TWindowsObject::WMHScroll>(WM_HSCROLL),
        owl::Respond<&TWindowsObject::WMVScroll>(WM_VSCROLL),
        owl::Respond<&TWindowsObject::WMClose>(WM_CLOSE),
        owl::Respond<&TWindowsObject::WMDestroy>(WM_DESTROY),
    };
    // The null base ends the search that Find makes up the class chain.
    static const owl::TResponseTable table{nullptr, entries};
    return table;
}

const owl::TResponseTable& TWindowsObject::GetResponseTable() const {
    return ClassResponseTable();
}

void TWindowsObject::DefWndProc(TMessage& msg) {
    msg.Result = DefWindowProc(msg.Receiver, msg.Message, msg.WParam, msg.LParam);
}

bool TWindowsObject::DispatchNumber(UINT number, TMessage& msg) {
    const owl::TResponseEntry* entry = GetResponseTable().Find(number);
    if (entry == nullptr) {
        return false;
    }
    // The response may delete this object, so nothing after the call may use its members. True
    // means that an entry was found, not that the response did anything.
    entry->Call(*this, msg);
    return true;
}

void TWindowsObject::Dispatch(TMessage& msg) {
    if (!DispatchNumber(msg.Message, msg)) {
        DefWndProc(msg);
    }
}

void TWindowsObject::DispatchCommand(UINT id, TMessage& msg) {
    // CM_CLOSECHILDREN, 24338 or 0x5F12, is looked up as 0xFF12.
    if (!DispatchNumber(CM_FIRST + id, msg)) {
        DefCommandProc(msg);
    }
}

// Passes a notification the control did not settle to the parent: id 5 is looked up there as
// 0x8005.
void TWindowsObject::DefNotificationProc(TMessage& msg) {
    if (Parent == nullptr) {
        return;
    }
    if (!Parent->DispatchNumber(ID_FIRST + GetId(), msg)) {
        Parent->DefWndProc(msg);
    }
}

void TWindowsObject::WMCommand(TMessage& msg) {
    UINT id = LOWORD(msg.WParam);
    HWND control = CMDCONTROL(msg.LParam);
    // A null control means a menu or accelerator command, unless this window takes such ids as
    // those of its controls.
    if (control == nullptr && !TakesIdCommands()) {
        DispatchCommand(id, msg);
        return;
    }
    TWindowsObject* object = ChildWithHandle(control);
    // The control's own object comes first: BN_CLICKED, code 0, is looked up there as 0x9000. If
    // it answers, the parent's entry for the id is not tried here.
    if (object != nullptr && object->DispatchNumber(NF_FIRST + CMDCODE(msg.LParam), msg)) {
        return;
    }
    if (!DispatchNumber(ID_FIRST + id, msg)) {
        DefWndProc(msg);
    }
}

bool TWindowsObject::DispatchScroll(TMessage& msg) {
    HWND control = SCROLLCONTROL(msg.LParam);
    // Null means the window's own scroll bar; false leaves that to the caller.
    if (control == nullptr) {
        return false;
    }
    TWindowsObject* object = ChildWithHandle(control);
    if (object != nullptr && object->DispatchNumber(NF_FIRST + UINT(msg.WParam), msg)) {
        return true;
    }
    if (!DispatchNumber(ID_FIRST + GetDlgCtrlID(control), msg)) {
        DefWndProc(msg);
    }
    // True even when no table answered, because the default procedure has then been called and
    // must not run twice.
    return true;
}

void TWindowsObject::WMHScroll(TMessage& msg) {
    if (!DispatchScroll(msg)) {
        DefWndProc(msg);
    }
}

void TWindowsObject::WMVScroll(TMessage& msg) {
    WMHScroll(msg);
}

// DefWndProc is not called, since the default would destroy the window even when CanClose refuses.
void TWindowsObject::WMClose(TMessage&) {
    CloseWindow();
}

void TWindowsObject::WMDestroy(TMessage& msg) {
    // Destroying the main window ends the message loop. MainWindow still names it here, as the
    // destructor clears that later.
    if (TApplication* app = GetApplication(); app != nullptr && app->MainWindow == this) {
        PostQuitMessage(0);
    }
    DefWndProc(msg);
}

LRESULT StdWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TWindowsObject* object = owl::BindWindow(hwnd);
    if (object == nullptr) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // The record lives on this stack frame, so Result can be read even after the object is
    // deleted.
    TMessage msg(hwnd, message, wParam, lParam);
    object->Dispatch(msg);
    // A response may have deleted the object (WM_CLOSE); only WM_NCDESTROY, which no
    // response deletes on, touches it again.
    if (message == WM_NCDESTROY) {
        object->DetachWindow();
    }
    return msg.Result;
}
