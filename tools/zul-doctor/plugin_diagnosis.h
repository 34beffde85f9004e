// Whether the file given as the plug-in is one, and whether Windows' loader
// would load it in the host: every DLL its import table names must be found
// where the loader looks for the host (import_search.h). Nothing is loaded.
#pragma once

#include "import_search.h"
#include "plugin_file_check.h"

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

struct PluginDiagnosis {
    PluginFileCheck file;
    std::vector<SearchFolder> searchOrder;  // for a plug-in: the loader's folders for the host
    std::vector<ImportLookup> imports;      // for a plug-in: one per library of its import table, in its order
};

// The file is a plug-in (PluginFileKind::Plugin).
[[nodiscard]] bool IsThePlugin(const PluginDiagnosis& plugin);

// A plug-in whose import table was read and each of whose libraries is found.
[[nodiscard]] bool PluginLoads(const PluginDiagnosis& plugin);

// The libraries of a plug-in's import table that are not found, in its order.
[[nodiscard]] std::vector<const ImportLookup*> MissingImports(const PluginDiagnosis& plugin);

// The diagnosis of file, checked already: for a plug-in, each library of its
// import table looked up along order, with pluginFolder for the copies beside
// it; otherwise the check alone.
[[nodiscard]] PluginDiagnosis JudgePlugin(PluginFileCheck file, std::vector<SearchFolder> order,
                                          const std::wstring& pluginFolder, const FileExists& exists);

#ifdef _WIN32
// JudgePlugin of CheckPluginFile(pluginFile) along HostSearchOrder of the
// host's folder, this system's folders and this process's PATH (the host's,
// when it runs under this account with the same environment).
[[nodiscard]] PluginDiagnosis DiagnosePlugin(const std::wstring& pluginFile, const std::wstring& pluginFolder,
                                             const std::wstring& hostFolder);
#endif

}  // namespace Quellon::ZULDesktopSDK::Doctor
