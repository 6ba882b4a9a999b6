// What the script driver reads of the dialogs and message boxes this module makes, and the small
// window helpers the module's files use. Nothing above the system layer includes this header.
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"

namespace sys {

// The controls of a dialog made by this module, in creation order (the order of Tab and the
// arrow keys); empty for any other window.
std::vector<HWND> DialogControls(HWND dialog);
// Whether hwnd is a message box made by this module.
bool IsMessageBoxWindow(HWND hwnd);

// The top-level window that owns hwnd (hwnd itself when it is top-level), or null.
HWND TopLevelOf(HWND hwnd);
// The window's class name and text as strings.
std::string ClassOf(HWND hwnd);
std::string TextOf(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// Whether the class name equals name, ignoring case.
bool IsClass(HWND hwnd, const char* name);

}  // namespace sys
