// Typed export lookup: the type comes from the entry point's typedef, so that
// a name and the type it is called with are chosen together.
#pragma once

#include "base/windows_first.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// The export called name in module as a Function, or null when module is null
// or lacks the export. The module keeps ownership; the pointer is valid while
// the module stays loaded.
template <typename Function>
[[nodiscard]] Function LookUpEntryPoint(HMODULE module, const std::string& name) {
    if (module == nullptr) {
        return nullptr;
    }
    // Through void*: FARPROC and the entry point's type are unrelated function types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name.c_str())));
}

}  // namespace Quellon::ZULDesktopSDK
