// TWindow: registering classes, making windows (also as MDI children), and the base responses.
#include "owl/window.h"

#include "owl/mdi.h"
#include "owl/scroller.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gditypes.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/create.h"
#include "system/window/mdimsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

// Registers window classes, makes and destroys windows, and answers the creation, size, paint,
// activation and scroll messages. Create opens a CreationScope, so the first message of the new
// window binds it to this object, and WM_CREATE then runs SetupWindow while Create is still
// waiting. ParentFrame works out from the parent whether the window is an MDI child, and that
// choice decides how it is created, destroyed and given default handling. Numbers not listed here
// fall back to the table of TWindowsObject.
DEFINE_RESPONSE_TABLE(TWindow, TWindowsObject, owl::Respond<&TWindow::WMCreate>(WM_CREATE),
                      owl::Respond<&TWindow::WMSize>(WM_SIZE),
                      owl::Respond<&TWindow::WMPaint>(WM_PAINT),
                      owl::Respond<&TWindow::WMMDIActivate>(WM_MDIACTIVATE),
                      owl::Respond<&TWindow::WMHScroll>(WM_HSCROLL),
                      owl::Respond<&TWindow::WMVScroll>(WM_VSCROLL));

TWindowAttr::TWindowAttr() : X(CW_USEDEFAULT), W(CW_USEDEFAULT) {}

TWindow::TWindow(TWindowsObject* parent, LPCSTR title, HINSTANCE) : TWindowsObject(parent) {
    Title = title != nullptr ? title : "";
    Attr.Style = parent == nullptr ? WS_OVERLAPPEDWINDOW : WS_CHILD | WS_VISIBLE;
}

TWindow::~TWindow() {
    delete Scroller;
    // Cleared because messages sent while the window is being destroyed still reach responses that
    // test this pointer.
    Scroller = nullptr;
    TMDIFrame* frame = ParentFrame();
    if (frame == nullptr) {
        return;
    }
    if (HWindow != nullptr && frame->ClientWnd->HWindow != nullptr) {
        // Still bound, so the dying child hears its deactivation and its WM_DESTROY reaches
        // DefMDIChildProc, as the client expects; its window is gone when this returns.
        SendMessage(frame->ClientWnd->HWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(HWindow), 0);
    }
    // Covers a child whose window was already gone or whose client has no window, where no
    // deactivation arrives to clear the pointer.
    if (frame->ActiveChild == this) {
        frame->ActiveChild = nullptr;
    }
}

TMDIFrame* TWindow::ParentFrame() const {
    // The frame's own client is its child too, but not an MDI child.
    if (Parent == nullptr || Parent->GetClient() == nullptr || Parent->GetClient() == this) {
        return nullptr;
    }
    // The cast rests on GetClient: a parent class that returns a client must derive from
    // TMDIFrame. Until the frame has set ClientWnd, its children do not count as MDI children.
    return static_cast<TMDIFrame*>(Parent);
}

bool TWindow::IsMDIChild() const {
    return ParentFrame() != nullptr;
}

void TWindow::GetWindowClass(WNDCLASS& wc) {
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StdWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = owl::AppInstance();
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = GetClassName();
}

bool TWindow::RegisterWindowClass() {
    WNDCLASS wc;
    if (GetClassInfo(owl::AppInstance(), GetClassName(), &wc)) {
        return true;
    }
    GetWindowClass(wc);
    // Set again because an override of GetWindowClass may have changed it, and Create asks for the
    // window under GetClassName.
    wc.lpszClassName = GetClassName();
    return RegisterClass(&wc) != 0;
}

bool TWindow::Create() {
    if (HWindow != nullptr || Status != 0 || !RegisterWindowClass()) {
        return false;
    }
    // Must be open before the window is made, because the first messages arrive inside the
    // creating call and BindWindow takes the object from this scope.
    owl::CreationScope scope(this);
    HWND hwnd;
    if (IsMDIChild()) {
        hwnd = CreateAsMDIChild();
    } else {
        HMENU menuOrId = Attr.Menu;
        if ((Attr.Style & WS_CHILD) != 0) {
            // For a child window, CreateWindowEx reads the menu argument as the control id.
            menuOrId = reinterpret_cast<HMENU>(static_cast<std::intptr_t>(Attr.Id));
        }
        hwnd = CreateWindowEx(Attr.ExStyle, GetClassName(), Title.c_str(), Attr.Style, Attr.X,
                              Attr.Y, Attr.W, Attr.H, ParentHandle(), menuOrId, owl::AppInstance(),
                              Attr.Param);
    }
    // HWindow is set by BindWindow, not here. A class whose window procedure does not bind, or a
    // window destroyed during its creation, therefore counts as a failure even if a handle came
    // back.
    return hwnd != nullptr && HWindow == hwnd;
}

HWND TWindow::CreateAsMDIChild() {
    TMDIClient* client = Parent->GetClient();
    if (client->HWindow == nullptr) {
        return nullptr;
    }
    MDICREATESTRUCT cs;
    cs.szClass = GetClassName();
    cs.szTitle = Title.c_str();
    cs.hOwner = owl::AppInstance();
    // As for overlapped windows, a default x stands for both coordinates, and a default width
    // with no height given stands for both sizes; a height given with a default width is kept.
    cs.x = Attr.X;
    cs.y = Attr.X == CW_USEDEFAULT ? CW_USEDEFAULT : Attr.Y;
    cs.cx = Attr.W;
    cs.cy = Attr.W == CW_USEDEFAULT && Attr.H == 0 ? CW_USEDEFAULT : Attr.H;
    cs.style = Attr.Style;
    cs.lParam = reinterpret_cast<LPARAM>(Attr.Param);
    // SendMessage returns after the child is made, so the local structure and the title pointer
    // stay valid long enough, and Create's scope is still open for the binding.
    LRESULT r = SendMessage(client->HWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs));
    return reinterpret_cast<HWND>(r);
}

// The object survives and may call Create again. HWindow is not cleared here but by DetachWindow,
// when WM_NCDESTROY arrives.
void TWindow::Destroy() {
    if (HWindow == nullptr) {
        return;
    }
    TMDIFrame* frame = ParentFrame();
    if (frame != nullptr && frame->ClientWnd->HWindow != nullptr) {
        SendMessage(frame->ClientWnd->HWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(HWindow), 0);
    } else {
        DestroyWindow(HWindow);
    }
}

void TWindow::DefWndProc(TMessage& msg) {
    if (IsMDIChild()) {
        msg.Result = DefMDIChildProc(msg.Receiver, msg.Message, msg.WParam, msg.LParam);
    } else {
        TWindowsObject::DefWndProc(msg);
    }
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

void TWindow::WMCreate(TMessage& msg) {
    SetupWindow();
    DefWndProc(msg);
}

void TWindow::WMSize(TMessage& msg) {
    // An iconic window's client size would shrink the page steps to almost nothing, so the old
    // ones are kept.
    if (Scroller != nullptr && msg.WParam != SIZEICONIC) {
        Scroller->SetPageSize();
        Scroller->SetSBarRange();
    }
    // A maximized or minimized size is not recorded, so Attr keeps the last normal one.
    if (msg.WParam == SIZENORMAL) {
        RECT r;
        GetWindowRect(HWindow, &r);
        Attr.W = r.right - r.left;
        Attr.H = r.bottom - r.top;
    }
    DefWndProc(msg);
}

// BeginPaint marks the area as painted; without it WM_PAINT would keep coming, even for a window
// that draws nothing.
void TWindow::WMPaint(TMessage&) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(HWindow, &ps);
    if (Scroller != nullptr) {
        Scroller->BeginView(dc, ps);
    }
    Paint(dc, ps);
    if (Scroller != nullptr) {
        Scroller->EndView();
    }
    EndPaint(HWindow, &ps);
}

void TWindow::WMMDIActivate(TMessage& msg) {
    if (TMDIFrame* frame = ParentFrame(); frame != nullptr) {
        if (msg.WParam != 0) {
            frame->ActiveChild = this;
        } else if (frame->ActiveChild == this) {
            frame->ActiveChild = nullptr;
        }
    }
    DefWndProc(msg);
}

void TWindow::WMHScroll(TMessage& msg) {
    if (DispatchScroll(msg)) {
        return;
    }
    if (Scroller != nullptr) {
        // The thumb position is a signed 16-bit value: 0xFFFF reads as -1, which ScrollTo then
        // clamps to 0.
        int pos = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(msg.LParam)));
        // WMVScroll comes through here too, so the message number tells the axis.
        if (msg.Message == WM_HSCROLL) {
            Scroller->HScroll(msg.WParam, pos);
        } else {
            Scroller->VScroll(msg.WParam, pos);
        }
        return;
    }
    DefWndProc(msg);
}

void TWindow::WMVScroll(TMessage& msg) {
    WMHScroll(msg);
}
