// Everything the system layer offers to the layers above it, in one include.
#pragma once

#include "system/clipboard.h"
#include "system/controls.h"
#include "system/cursor.h"
#include "system/dialog.h"
#include "system/files.h"
#include "system/gdi.h"
#include "system/help.h"
#include "system/mdi.h"
#include "system/memory.h"
#include "system/menu.h"
#include "system/msgbox.h"
#include "system/window.h"
#include "system/wintypes.h"
