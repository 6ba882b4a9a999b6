// Where the numbers of the messages that are not the window manager's own begin: the
// controls, the dialogs and the program number theirs from WM_USER up.
#pragma once

#include "system/core/wintypes.h"

enum : UINT {
    WM_USER = 0x0400,
};
