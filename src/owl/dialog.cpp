// TDialog: making, running and closing dialogs, and the dialog procedure.
#include "owl/dialog.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "owl/controls.h"
#include "system/controls/controls.h"
#include "system/core/resource.h"
#include "system/dialog/dialog.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/window.h"

// Runs a dialog template as a C++ object, modal or modeless. Create and Execute hand the object to
// the system within a CreationScope, and StdDlgProc finds it again from the window handle and
// passes each message to the response table. WM_INITDIALOG binds the control objects before
// SetupWindow runs. Closing passes through ShutDownWindow, where IsModal chooses between EndDialog
// and destroying the window. Modeless dialogs are also listed for the message loop.
DEFINE_RESPONSE_TABLE(TDialog, TWindowsObject, owl::Respond<&TDialog::WMInitDialog>(WM_INITDIALOG),
                      owl::Respond<&TDialog::WMClose>(WM_CLOSE),
                      owl::Respond<&TDialog::Ok>(ID_FIRST + IDOK),
                      owl::Respond<&TDialog::Cancel>(ID_FIRST + IDCANCEL));

namespace {

// The modeless dialogs whose windows exist, for the message loop's IsDialogMessage.
std::vector<TDialog*>& ModelessDialogs() {
    static std::vector<TDialog*> dialogs;
    return dialogs;
}

void ForgetModeless(TDialog* dialog) {
    // Erasing a dialog that is not listed does nothing, so both WM_NCDESTROY and the destructor
    // can call this.
    std::erase(ModelessDialogs(), dialog);
}

}  // namespace

bool owl::OfferToModelessDialog(MSG* msg) {
    for (TDialog* dialog : ModelessDialogs()) {
        HWND hwnd = dialog->HWindow;
        if (hwnd != nullptr && (msg->hwnd == hwnd || IsChild(hwnd, msg->hwnd))) {
            // Returns at once because handling the message may close the dialog and change the
            // list being walked.
            return IsDialogMessage(hwnd, msg) != FALSE;
        }
    }
    return false;
}

TDialog::TDialog(TWindowsObject* parent, LPCSTR resourceName, HINSTANCE) : TWindowsObject(parent) {
    assert(resourceName != nullptr && "TDialog needs a template name or number");
    // A numbered resource is an integer in pointer form, so it must not be copied as text. A real
    // name is copied, and the caller's string need not outlive the constructor.
    if (IS_INTRESOURCE(resourceName)) {
        NameNumber = resourceName;
    } else {
        NameText = resourceName;
    }
}

TDialog::~TDialog() {
    assert(!(IsModal && HWindow != nullptr) && "a running modal dialog was deleted");
    ForgetModeless(this);
}

LPCSTR TDialog::ResourceName() const {
    return NameNumber != nullptr ? NameNumber : NameText.c_str();
}

bool TDialog::Create() {
    if (HWindow != nullptr || Status != 0) {
        return false;
    }
    IsModal = false;
    owl::CreationScope scope(this);
    HWND hwnd = CreateDialogParam(owl::AppInstance(), ResourceName(), ParentHandle(), StdDlgProc,
                                  reinterpret_cast<LPARAM>(this));
    // A returned handle is not enough: the dialog procedure must also have bound this object to it
    // before the dialog is listed.
    if (hwnd == nullptr || HWindow != hwnd) {
        return false;
    }
    ModelessDialogs().push_back(this);
    return true;
}

int TDialog::Execute() {
    if (HWindow != nullptr || Status != 0) {
        return -1;
    }
    // Set before the call because messages are handled inside it, and a CloseWindow from one of
    // them must reach EndDialog.
    IsModal = true;
    owl::CreationScope scope(this);
    int result = DialogBoxParam(owl::AppInstance(), ResourceName(), ParentHandle(), StdDlgProc,
                                reinterpret_cast<LPARAM>(this));
    IsModal = false;
    return result;
}

void TDialog::CloseWindow(int result) {
    // Only IDOK asks CanClose, so a refusal over unfinished input cannot keep the user from
    // cancelling.
    if (result != IDOK || CanClose()) {
        ShutDownWindow(result);
    }
}

void TDialog::ShutDownWindow(int result) {
    if (IsModal) {
        // EndDialog only marks the dialog as finished; DialogBoxParam returns the result after the
        // current response has ended, so the object is still valid here.
        EndDialog(HWindow, result);
    } else {
        TWindowsObject::ShutDownWindow();
    }
}

void TDialog::Destroy() {
    if (IsModal && HWindow != nullptr) {
        EndDialog(HWindow, IDCANCEL);
    } else {
        TWindowsObject::Destroy();
    }
}

void TDialog::DefWndProc(TMessage& msg) {
    // A dialog procedure gets default handling by returning FALSE, so this leaves a flag for
    // StdDlgProc instead of calling a default procedure.
    WantsDefault = true;
    msg.Result = 0;
}

void TDialog::BindControls() {
    for (TWindowsObject* child : ChildList) {
        auto* control = dynamic_cast<TControl*>(child);
        // Controls already bound are skipped. One whose id is not in the dialog keeps a null
        // HWindow, and the dialog still opens.
        if (control != nullptr && control->HWindow == nullptr) {
            control->Create();
        }
    }
}

void TDialog::WMInitDialog(TMessage& msg) {
    // Binding comes first so that a SetupWindow override can already fill the controls.
    BindControls();
    SetupWindow();
    if (!Title.empty()) {
        SetWindowText(HWindow, Title.c_str());
    }
    // TRUE lets the system give the focus to the default control.
    msg.Result = TRUE;
}

void TDialog::WMClose(TMessage&) {
    // The system Close is Cancel, so a dialog that answers its commands itself sees it as one.
    HWND cancel = GetDlgItem(HWindow, IDCANCEL);
    SendMessage(HWindow, WM_COMMAND, IDCANCEL, MAKECMDLPARAM(cancel, BN_CLICKED));
}

void TDialog::Ok(TMessage&) {
    CloseWindow(IDOK);
}

void TDialog::Cancel(TMessage&) {
    CloseWindow(IDCANCEL);
}

BOOL StdDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<TDialog*>(owl::BindWindow(hwnd));
    if (dialog == nullptr) {
        return FALSE;
    }
    TMessage msg(hwnd, message, wParam, lParam);
    // A response may send this dialog another message and re-enter this procedure. Saving the flag
    // and restoring it below keeps the inner call from changing the outer one's request.
    bool outer = dialog->WantsDefault;
    dialog->WantsDefault = false;
    bool answered = dialog->DispatchNumber(message, msg);
    if (message == WM_NCDESTROY) {
        ForgetModeless(dialog);
        dialog->DetachWindow();
        return FALSE;
    }
    // A response may have destroyed the window, or deleted the dialog with it (a modeless
    // dialog closing): then the dialog is no longer bound and must not be touched.
    if (TWindowsObject::FromHandle(hwnd) != dialog) {
        return answered ? TRUE : FALSE;
    }
    answered = answered && !dialog->WantsDefault;
    dialog->WantsDefault = outer;
    if (!answered) {
        return FALSE;
    }
    // For WM_INITDIALOG the return value is the focus choice itself; for other messages TRUE just
    // means handled.
    return message == WM_INITDIALOG ? static_cast<BOOL>(msg.Result) : TRUE;
}
