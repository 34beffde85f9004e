// What the probe programs share. Each stands for a host: it loads a plug-in
// (or the code under test itself), runs what its command line asks and writes
// what happened to a result file, which the test then reads.
#pragma once

#include "base/windows_first.h"

#include <string>

namespace TestSupport {

// Loads the plug-in and looks up its export name as a Function. The plug-in
// stays loaded until the process ends or EndProbe frees it, as a host keeps
// its plug-ins; plugin is set to it (nullptr when it did not load). nullptr
// when the plug-in or the export is missing.
template <typename Function>
Function LoadProbeExport(const wchar_t* path, const char* name, HMODULE& plugin) {
    plugin = LoadLibraryW(path);
    return plugin != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(plugin, name)))
                             : nullptr;
}

// Ends the probe as ending asks: "exit" calls ExitProcess(status) with the
// plug-in still loaded, "free" unloads the plug-in with FreeLibrary first;
// status is returned for the program's own return otherwise.
int EndProbe(const std::wstring& ending, HMODULE plugin, int status);

}  // namespace TestSupport
