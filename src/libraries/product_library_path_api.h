// The SDK client's API for declaring this product's SDK folder. Not used on
// the plug-in's own road; both change what the process-wide location cache
// and "slp.json" say.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// Makes path this product's library path and writes it into "slp.json" for
// the host executable's folder. With setDllDirectory, the folder (relative
// paths resolved against this module's folder when that exists there, else
// against the host's folder) becomes the DLL directory of the process.
// Returns 0.
int SetProductLibraryPath(const std::wstring& path, bool setDllDirectory);

// SetProductLibraryPath(path, false) with the slp folder set to the SDK data
// folder first; path is UTF-8 and may be null (empty). Returns 0.
int SetProductLibraryPathUtf8(const char* path);

}  // namespace Quellon::ZULDesktopSDK
