// Message boxes and the recorder tests rely on.
//
// Every box is recorded (owner, text, caption, style, in order). When a presenter is set (the
// dialog module sets one), the box is shown modally; without one, the box is printed to
// standard error and answered from the queue of answers a test has set up, or with IDOK.
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
HWND GetActiveWindow();
void MessageBeep(UINT type);

namespace sys {
struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};
// Every box shown since the last ClearRecordedBoxes, oldest first.
const std::vector<RecordedBox>& RecordedBoxes();
void ClearRecordedBoxes();
// Answers for the next boxes shown without a presenter (or in tests), oldest first.
void QueueBoxAnswer(int answer);
// How many queued answers are still waiting, and dropping them (a test's clean-up).
int QueuedBoxAnswerCount();
void ClearBoxAnswers();
// The style as its names joined by '|', e.g. "MB_OKCANCEL|MB_ICONEXCLAMATION" or "MB_OK".
std::string BoxStyleName(UINT style);
// The modal box: set by the dialog module. Returns the answer (IDOK, IDCANCEL ...).
using BoxPresenter = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void SetBoxPresenter(BoxPresenter presenter);
}  // namespace sys
