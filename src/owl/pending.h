// The control messages the library needs while controls.h is still being filled in; this goes
// away as soon as controls.h declares them.
#pragma once

#include "system/controls.h"
#include "system/dialog.h"
#include "system/mdi.h"
#include "system/menu.h"
#include "system/wintypes.h"

enum : UINT { BM_GETCHECK = WM_USER + 0, BM_SETCHECK = WM_USER + 1, EM_LIMITTEXT = WM_USER + 21 };
enum : WORD { BN_CLICKED = 0 };
