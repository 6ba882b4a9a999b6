// How the layer names resources (menus, accelerator tables, dialog templates, icons) that are
// given either by name or by number (MAKEINTRESOURCE).
#pragma once

#include <string>

#include "system/core/wintypes.h"

namespace sys {

// "#number" for a resource given by number, else the name as given.
std::string ResourceKey(LPCSTR nameOrId);

}  // namespace sys
