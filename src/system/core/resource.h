// How the layer names resources (menus, accelerator tables, dialog templates, icons) that are
// given either by name or by number (MAKEINTRESOURCE).
#pragma once

#include <string>

#include "system/core/wintypes.h"

// A resource named by number, where a name is expected.
inline LPCSTR MAKEINTRESOURCE(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR p) {
    return reinterpret_cast<std::uintptr_t>(p) <= 0xFFFF;
}

namespace sys {

// "#number" for a resource given by number, else the name as given.
std::string ResourceKey(LPCSTR nameOrId);

}  // namespace sys
