// Menu item flags and accelerator flags, for menus and accelerator tables as data.
#pragma once

#include "system/core/wintypes.h"

enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_BYPOSITION = 0x0400,
    MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_STRING = 0x0000,
    MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020,
    MF_SEPARATOR = 0x0800,
    MF_END = 0x0080,
};

// Accelerator flags.
enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
