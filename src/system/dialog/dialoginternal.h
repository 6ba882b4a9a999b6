// What the dialog module's files share: the state of each dialog and small window helpers.
#pragma once

#include <string>
#include <vector>

#include "system/dialog/dialog.h"
#include "system/dialog/dialogquery.h"
#include "system/dialog/dlgtemplate.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"

namespace sys {

struct DialogState {
    DLGPROC proc = nullptr;
    std::vector<HWND> controls;  // creation order: the order of Tab and the arrow keys
    HWND savedFocus = nullptr;   // the control to give the focus back to on activation
    bool modal = false;
    bool ended = false;
    int result = 0;
    int defaultId = 0;  // the template's BS_DEFPUSHBUTTON, or as DM_SETDEFID set it
    bool resultSet = false;
    LRESULT msgResult = 0;
    bool messageBox = false;
};

// The state of a dialog window made by this module, or null.
DialogState* FindDialogState(HWND dialog);

// What a modal loop reports to the owner while idle, and the dialog it runs.
struct ModalRun {
    HWND dialog = nullptr;
    HWND owner = nullptr;  // the top-level window that is disabled meanwhile; may be null
    WPARAM idleSource = MSGF_DIALOGBOX;
    bool sendIdle = true;
};
// Shows the dialog, disables the owner and runs the loop until EndDialog; then enables and
// activates the owner and destroys the dialog. Returns the dialog's result.
int RunModalLoop(const ModalRun& run);

// Makes a dialog from a template without running it: the window (hidden), its controls and
// WM_INITDIALOG with the first focus. Null when a control cannot be made.
HWND MakeDialogWindow(const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param,
                      bool modal);
// Shows a dialog made by MakeDialogWindow and puts the focus where WM_INITDIALOG left it.
void ShowDialogWindow(HWND dialog);

// WM_GETDLGCODE of a control (0 when it gives none).
LRESULT DialogCodeOf(HWND control, const MSG* msg);
// Sends the dialog WM_COMMAND from control with a notification code.
void SendCommand(HWND dialog, int id, HWND control, WORD code);
// Gives control the focus, selecting its whole text when it is an edit.
void FocusControl(HWND dialog, HWND control);

// The part each file of the module registers (RegisterDialogClasses calls them).
void RegisterDialogClass();
void RegisterMessageBoxPresenter();
void RegisterFileDialogTemplates();

}  // namespace sys
