#include "system/core/resource.h"

#include <cstdint>

namespace sys {

std::string ResourceKey(LPCSTR nameOrId) {
    if (!IS_INTRESOURCE(nameOrId)) {
        return nameOrId;
    }
    // Built by appending: GCC's -Wrestrict misreads "#" + std::string when it is inlined.
    std::string key(1, '#');
    key += std::to_string(reinterpret_cast<std::uintptr_t>(nameOrId));
    return key;
}

}  // namespace sys
