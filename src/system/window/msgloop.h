// The message queue and loop: taking messages, translating and dispatching them, waiting,
// quitting.
//
// WM_PAINT is made when nothing else is queued for a window whose update region is not empty.
// Waiting (GetMessage, WaitMessage) goes through the back-end, which is also where the script
// driver runs its next command.
#pragma once

#include "system/core/wintypes.h"

struct MSG;  // window/messages.h

void PostQuitMessage(int exitCode);
// filter: null for all windows, else only messages for that window and its descendants.
// FALSE for WM_QUIT (and when the back-end can bring no input any more). Input messages do
// what the platform does as they are taken: a press activates, WM_SETCURSOR is sent.
BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);  // posts WM_CHAR for a key down that types one
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();  // waits (through the back-end) until input or a message is there
DWORD GetMessagePos();
LONG GetMessageTime();

namespace sys {
// Runs everything that is pending (messages and paints) without waiting, as a test does
// between steps. Returns when the queue is empty and no window needs painting.
void RunUntilIdle();
}  // namespace sys
