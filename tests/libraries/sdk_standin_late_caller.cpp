// A DLL that calls a stand-in's "Finalize" from its own static destructor, the
// way a host's statics may call an SDK library at process exit after that
// library's DLL_PROCESS_DETACH has already run.
#include "base/windows_first.h"

#include "libraries/internal/entry_point_lookup.h"
#include "libraries/entry_points.h"

namespace {

struct LateFinalize {
    Quellon::ZULDesktopSDK::FinalizeFunction finalize = nullptr;
    ~LateFinalize() {
        if (finalize != nullptr) {
            static_cast<void>(finalize());  // "Finalize"'s result means nothing
        }
    }
};

LateFinalize lateFinalize;

}  // namespace

// Loads the stand-in (never freed, so it stays until process exit) and keeps
// its export finalizeName for the teardown. Nonzero when it was found.
extern "C" __declspec(dllexport) int ArmLateFinalize(const wchar_t* standIn, const char* finalizeName) {
    const HMODULE module = LoadLibraryW(standIn);
    lateFinalize.finalize = Quellon::ZULDesktopSDK::LookUpEntryPoint<Quellon::ZULDesktopSDK::FinalizeFunction>(module, finalizeName);
    return lateFinalize.finalize != nullptr;
}
