// What the driver's source files share among themselves.
#pragma once

#include <string>
#include <vector>

#include "system/core/input.h"
#include "system/core/wintypes.h"

namespace sys::driver {

// The core command groups; each registers its commands once.
void RegisterInputCommands();
void RegisterWindowCommands();
void RegisterDialogCommands();  // dialog, set, press, scroll, box

// Queues one key record (a press or a release) for delivery.
void QueueKey(InputEvent::Kind kind, int vk, std::uint32_t ch);

// Where the mouse input queued by this script so far (by any command) leaves the mouse; false
// before the first such record.
bool QueuedMousePosition(POINT* out);

// The visible window whose caption begins with prefix: top-level windows topmost first, each
// followed by its descendants that have a caption bar (MDI children). Null if there is none.
HWND FindCaptionWindow(const std::string& prefix);

// Makes every message loop end (in-process end of a script): posts WM_QUIT.
void QuitLoops();
// Removes the WM_QUIT messages QuitLoops left in the queue.
void DropQuitMessages();

// Joins words with single blanks (commands taking free text).
std::string JoinWords(const std::vector<std::string>& words, std::size_t first);

}  // namespace sys::driver
