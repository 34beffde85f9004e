// Whether the process is ending while this module is still loaded. At process
// exit Windows detaches the SDK libraries before the module that loaded them
// (they were loaded after it), so by the time this module's statics are
// destroyed a loaded SDK library has already run its own detach: calling its
// "Finalize" or freeing it then would enter a library that is gone.
#pragma once

namespace Quellon::ZULDesktopSDK {

// Called from the module's DllMain on DLL_PROCESS_DETACH, before its statics
// are destroyed: processTerminating is whether the reserved pointer was
// non-null (the process is ending, rather than the module being unloaded by
// FreeLibrary). Thread safety: any thread; the last call wins.
void NoteProcessDetach(bool processTerminating) noexcept;

// True once NoteProcessDetach reported a terminating process. The senders'
// destruction reads it to leave their libraries alone.
[[nodiscard]] bool ProcessIsTerminating() noexcept;

}  // namespace Quellon::ZULDesktopSDK
