// The plug-in's entry point and its DllMain. DllMain only tells the SDK
// senders whether the process is ending, before the plug-in's statics (and
// with them the senders) are destroyed. The entry point (the link's --entry)
// is the MinGW runtime's, which calls DllMain and constructs and destroys the
// statics, followed, when a host frees the plug-in with FreeLibrary, by giving
// back what each load would otherwise leave in the host's process for good: by
// then the statics are gone and no code of the plug-in runs again. A host may
// load and free the plug-in any number of times; the process has about a
// thousand thread slots. At process exit nothing is given back: the plug-in
// leaves the process alone then.
#include "base/windows_first.h"

#include "base/thread_slot_win32.h"
#include "json/block_cache.h"
#include "libraries/process_termination.h"

// The MinGW runtime's entry point of a DLL, the link's default.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

namespace __gnu_cxx {
// The C++ library's own release of what it keeps for the life of a process
// (the emergency pool for exceptions thrown without memory, some 72 KiB, made
// when the module loads), as leak checkers call it at exit.
void __freeres() noexcept;
}  // namespace __gnu_cxx

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) {
        // A non-null reserved pointer: the process is terminating, not the
        // host unloading the plug-in with FreeLibrary.
        Quellon::ZULDesktopSDK::NoteProcessDetach(reserved != nullptr);
    }
    return TRUE;
}

extern "C" BOOL WINAPI ZulConnectionEntry(HANDLE module, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        Quellon::ZULDesktopSDK::JsonDetail::GiveBackBlockCacheSlot();
        Quellon::ZULDesktopSDK::GiveBackLockSlot();
        __gnu_cxx::__freeres();
    }
    return result;
}
