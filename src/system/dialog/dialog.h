// Dialogs: modal and modeless dialogs, the dialog manager's keyboard interface
// (IsDialogMessage), the item helpers, and the standard file dialogs. Templates, the data a
// dialog is made from, are in dlgtemplate.h.
//
// The dialog window's procedure first offers each message to the dialog procedure (DLGPROC);
// FALSE from it means "not handled" and the message goes to DefDlgProc. DefDlgProc is the
// dialog's default processing only: it never calls the dialog procedure, so a window procedure
// that subclasses a dialog can call it for what it does not handle.
#pragma once

#include <cstddef>
#include <string>

#include "system/core/wintypes.h"
#include "system/window/usermsg.h"

struct MSG;  // window/messages.h

// Dialog messages.
enum : UINT {
    DM_GETDEFID = WM_USER + 0,  // returns MAKELONG(id, DC_HASDEFID), or 0 when none
    DM_SETDEFID = WM_USER + 1,  // wParam: the id of the new default push button
};
enum : WORD { DC_HASDEFID = 0x534B };

namespace sys {

// The name of the dialog window class; a message box is a dialog of this class too.
constexpr const char* kDialogClass = "TarvikDialog";
// Longest text the item helpers read (GetDlgItemInt and the driver).
constexpr int kDialogItemTextMax = 256;
// The standard file dialogs.
constexpr int kFileOpenTemplate = 32512;
constexpr int kFileSaveAsTemplate = 32513;
// Ids of the file dialogs' controls.
constexpr int kFileNameEdit = 4095;
constexpr int kFileDirectoryStatic = 4094;
constexpr int kFileList = 4093;
constexpr int kFileDirectoryList = 4092;
// What can be typed into a file dialog's name field.
constexpr int kFileNameFieldMax = 79;

// Sets the value a dialog procedure's message returns when the procedure returns TRUE (for the
// few messages whose result is not a BOOL, e.g. WM_GETDLGCODE). Reset before every message.
void SetDialogResult(HWND dialog, LRESULT result);
// True when hwnd is a dialog made by this module (message boxes included).
bool IsDialogWindow(HWND hwnd);
// The topmost visible dialog (or message box), or null.
HWND TopmostDialog();

// Runs a file dialog (kFileOpenTemplate or kFileSaveAsTemplate) modally for owner.
// path: in, a pattern or a path with a pattern ("*.bmp", "/data/*.bmp"), relative to the file
// dialogs' current directory; out on IDOK, the chosen file's full path, its case kept, with
// defaultExt (".bmp") appended when the name has no extension. pathSize is the size of the
// caller's buffer in bytes; a path that does not fit is refused inside the dialog with a
// message, never cut. Returns IDOK or IDCANCEL (-1 when the dialog cannot be made).
int RunFileDialog(HWND owner, int templateId, char* path, std::size_t pathSize,
                  const char* defaultExt);
// The directory the file dialogs start in (the process's working directory at first).
std::string FileDialogDirectory();
void SetFileDialogDirectory(const std::string& dir);

// Registers the dialog class, the message-box presenter and the standard file dialog
// templates (called from RegisterSystemClasses). Idempotent.
void RegisterDialogClasses();

}  // namespace sys

// ---- Making and running dialogs -------------------------------------------------------------
// Modeless: makes the dialog (visible if its template has WS_VISIBLE) and returns it, or null
// when the template is unknown. initParam arrives as lParam of WM_INITDIALOG. Destroy it with
// DestroyWindow; route its messages through IsDialogMessage.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM initParam);
// Modal: disables the owner's top-level window, shows the dialog and runs its own message loop
// until EndDialog; then enables and activates the owner again and destroys the dialog. Returns
// the value given to EndDialog, or -1 when the dialog cannot be made. While the loop has nothing
// to do it sends the owner WM_ENTERIDLE (MSGF_DIALOGBOX, the dialog) once, then waits. A WM_QUIT
// ends the loop (result IDCANCEL) and is posted again for the outer loop.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM initParam);
// Ends a modal dialog with result (hides it at once; the loop destroys it).
BOOL EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the dialog keyboard interface for msg when it is meant for dialog or one of its
// controls: Tab and Shift+Tab over WS_TABSTOP controls, arrows within a WS_GROUP, Enter for
// the focused or default push button (IDOK when there is none), Escape as IDCANCEL, Alt+letter
// (and a plain letter where the focused control does not want characters) for mnemonics. Every
// other message for the dialog is translated and dispatched. Returns TRUE when msg was for the
// dialog (it is then processed), FALSE otherwise.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// Dialog units to pixels, in place, for the base units of the system font.
BOOL MapDialogRect(HWND dialog, RECT* r);
// MAKELONG(horizontal base unit, vertical base unit), in pixels.
LONG GetDialogBaseUnits();

// ---- Items ----------------------------------------------------------------------------------
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR out, int max);  // characters copied
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The text as a decimal number (blanks around it allowed); *translated (if given) tells whether
// it was one and fits. Returns 0 when not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The next (or previous) enabled, visible WS_TABSTOP control after control, wrapping around;
// control null starts before the first. Returns control itself when it is the only one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) enabled, visible control within control's group (a group starts at a
// WS_GROUP control and runs to the next one), wrapping around inside the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
