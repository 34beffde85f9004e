// A small DLL built from the storage code, so that a test can ask for
// "this module's" path from inside a module that is not the test program,
// and then check that the DLL can still be unloaded.
#include "storage/data_folders.h"

#include <cwchar>

// Copies GetFolder(ThisModule) into buffer; its length, or -1 when it does not fit.
extern "C" __declspec(dllexport) int ProbeThisModulePath(wchar_t* buffer, int units) {
    const std::wstring path = Quellon::ZULDesktopSDK::GetFolder(Quellon::ZULDesktopSDK::FolderKind::ThisModule, false);
    if (buffer == nullptr || units <= 0 || path.size() >= static_cast<std::size_t>(units)) {
        return -1;
    }
    std::wmemcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}
