// The libraries a DLL file imports, read from its import table on disk, so
// that a load that fails for want of one of them can say which.
#pragma once

#include <string>
#include <vector>

namespace MOR::Host {

// The DLL names in the import table of the 64-bit image at path, in table
// order. False when the file cannot be read or is not such an image.
[[nodiscard]] bool ReadImportedLibraries(const std::wstring& path, std::vector<std::string>& names);

}  // namespace MOR::Host
