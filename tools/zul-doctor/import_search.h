// Where Windows' loader looks for the DLLs that the plug-in imports when a
// host loads it by its full path with LoadLibraryW: the standard search order
// of a desktop program (safe DLL search mode), whose folders are the host's,
// not the plug-in's.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

// Where a folder of the search order comes from.
enum class SearchPlace {
    HostFolder,        // the folder of the host's executable
    SystemFolder,      // GetSystemDirectoryW
    OldSystemFolder,   // <Windows folder>\System, the 16-bit system folder
    WindowsFolder,     // GetWindowsDirectoryW
    PathFolder,        // an entry of PATH
    ApiSet,            // no folder: an API set name, which the loader maps through its schema
};

struct SearchFolder {
    SearchPlace place = SearchPlace::HostFolder;
    std::wstring folder;
};

// The folders in the loader's order: the host's folder, the system folder,
// the 16-bit system folder, the Windows folder, then each entry of
// pathVariable (';'-separated, as written, empty entries skipped). A folder
// that is "" is left out. The host's
// current folder, which the loader searches after the Windows folder, is the
// host's own and not among them.
[[nodiscard]] std::vector<SearchFolder> HostSearchOrder(const std::wstring& hostFolder,
                                                        const std::wstring& systemFolder,
                                                        const std::wstring& windowsFolder,
                                                        const std::wstring& pathVariable);

// What the search finds for one imported library.
struct ImportLookup {
    std::string library;              // as the import table names it (UTF-8)
    bool found = false;
    SearchPlace place = SearchPlace::HostFolder;  // where, when found
    std::wstring file;                // the file found; "" for none and for an API set
    // When not found: the copy beside the plug-in, which the loader does not
    // look at for the plug-in's imports; "" when there is none.
    std::wstring besidePlugin;
};

// Whether a file (not a folder) of that full path exists.
using FileExists = std::function<bool(const std::wstring& path)>;

// The lookup of library along order; a name that begins with "api-" or "ext-"
// (letter case aside) is an API set, found without a file. pluginFolder may
// be "" (no copy beside the plug-in is looked for).
[[nodiscard]] ImportLookup FindImport(const std::string& library, const std::vector<SearchFolder>& order,
                                      const std::wstring& pluginFolder, const FileExists& exists);

}  // namespace Quellon::ZULDesktopSDK::Doctor
