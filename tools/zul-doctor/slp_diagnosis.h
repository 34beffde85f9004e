// "slp.json" as the plug-in's library search reads and matches it.
#pragma once

#include "libraries/slp_file.h"

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

struct SlpDiagnosis {
    std::wstring productFolder;  // the host's folder, which the entries are matched against
    SlpReading reading;          // ReadSlpFile(slp folder)
    SlpMatch match;              // the location cache's MatchProductEntry; kind None without a usable entry
};

// Reads slpFolder\"slp.json", and has a location cache of its own match
// productFolder against it, as the plug-in's cache does on its first query.
// Changes nothing.
[[nodiscard]] SlpDiagnosis DiagnoseSlp(const std::wstring& slpFolder, const std::wstring& productFolder);

}  // namespace Quellon::ZULDesktopSDK::Doctor
