// The plug-in and the host that zul-doctor stands in for.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The plug-in and the host as the plug-in would see them from inside the host.
struct DoctorSubject {
    std::wstring pluginFile;    // absolute and normalised, as the host would load it
    std::wstring hostFile;      // absolute and normalised, as the host would start
    std::wstring pluginFolder;  // "this library's folder"; "" when the plug-in could not read its own path
    std::wstring hostFolder;    // the host's folder, also the product folder of "slp.json"; "" likewise
};

// The subject for the two files (a relative path is taken against the current
// folder). A path that does not fit ModuleFilePath's buffer gives the empty
// folder the plug-in itself would read. Reads nothing from disk.
[[nodiscard]] DoctorSubject MakeSubject(const std::wstring& pluginFile, const std::wstring& hostFile);

}  // namespace Quellon::ZULDesktopSDK::Doctor
