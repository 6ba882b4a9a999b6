// Everything the system layer offers to the layers above it, in one include.
#pragma once

#include "system/controls/controls.h"
#include "system/core/files.h"
#include "system/core/memory.h"
#include "system/core/msgbox.h"
#include "system/core/wintypes.h"
#include "system/dialog/dialog.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/menu/menu.h"
#include "system/shell/clipboard.h"
#include "system/shell/help.h"
#include "system/shell/mdi.h"
#include "system/window/window.h"
