// Message boxes and the recorder tests rely on.
//
// Every box is recorded (owner, text, caption, style, in order). When a presenter is set (the
// dialog module sets one), the box is shown modally; without one, the box is printed to
// standard error and answered from the queue of answers a test has set up, or with IDOK.
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"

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
