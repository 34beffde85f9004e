// The plug-in's DllMain: it only tells the SDK senders whether the process is
// ending, before the plug-in's statics (and with them the senders) are destroyed.
#include "base/windows_first.h"

#include "libraries/internal/process_termination.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH) {
        // A non-null reserved pointer: the process is terminating, not the
        // host unloading the plug-in with FreeLibrary.
        Quellon::ZULDesktopSDK::NoteProcessDetach(reserved != nullptr);
    }
    return TRUE;
}
