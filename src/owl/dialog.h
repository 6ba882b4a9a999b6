// TDialog: a dialog made from a dialog template, modal (ExecDialog) or modeless (MakeWindow).
//
// Control objects made with the dialog as parent and a control id (TStatic, TEdit, TScrollBar,
// TCheckBox, TRadioButton) are bound to the dialog's controls when WM_INITDIALOG arrives, and
// are deleted with the dialog. OK and Cancel (ids IDOK and IDCANCEL, also Enter and Escape)
// call CloseWindow(IDOK) and CloseWindow(IDCANCEL); the system Close counts as Cancel.
#pragma once

#include <string>

#include "owl/wobject.h"
#include "system/core/msgbox.h"

struct MSG;  // system/window/messages.h

class TDialog : public TWindowsObject {
  public:
    // A dialog of parent (may be null) on the template resourceName (a name, or a number made
    // with MAKEINTRESOURCE); module is not used.
    TDialog(TWindowsObject* parent, LPCSTR resourceName, HINSTANCE module = nullptr);
    // A modeless dialog's window is destroyed if it still exists.
    ~TDialog() override;

    bool IsModal = false;  // true while it runs through Execute

    // Makes the modeless dialog; true on success.
    bool Create() override;
    // Runs the modal dialog until CloseWindow ends it; returns its result, or -1 when the
    // dialog could not be made. The application's ExecDialog calls it and deletes the object.
    virtual int Execute();
    // Ends the dialog with result: a modal one returns it from Execute, a modeless one is
    // destroyed and deleted. Asks CanClose first when result is IDOK.
    virtual void CloseWindow(int result);
    void CloseWindow() override { CloseWindow(IDCANCEL); }
    // Ends the dialog with result without asking.
    void ShutDownWindow(int result);
    void ShutDownWindow() override { ShutDownWindow(IDCANCEL); }
    void Destroy() override;
    // Lets the dialog manager's default handling run for the message.
    void DefWndProc(TMessage& msg) override;
    bool TakesIdCommands() const override { return true; }

    // The template's name or number, as given.
    LPCSTR ResourceName() const;

    // Base responses.
    void WMInitDialog(TMessage& msg);  // binds controls, SetupWindow, caption from Title
    void WMClose(TMessage& msg);       // as Cancel
    void Ok(TMessage& msg);
    void Cancel(TMessage& msg);

    DECLARE_RESPONSE_TABLE(TDialog);

  private:
    friend BOOL StdDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void BindControls();

    std::string NameText;         // the template name when it is a name
    LPCSTR NameNumber = nullptr;  // the template number when it is one
    bool WantsDefault = false;    // set when a response asked for the dialog default
};

// The dialog procedure of every dialog the library makes.
BOOL StdDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace owl {
// Offers msg to the modeless dialog (if any) that it is addressed to, through
// IsDialogMessage; true when the dialog took it.
bool OfferToModelessDialog(MSG* msg);
}  // namespace owl
