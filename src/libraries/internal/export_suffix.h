// The instance suffix of a library's export names, derived from its file name.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// "_" + the file name's last component without its extension, with a leading
// "lib" (only at the start) removed: ZulSDKCore.dll gives "_ZulSDKCore",
// libZulSDKUI.dll gives "_ZulSDKUI", Mylib.dll gives "_Mylib".
[[nodiscard]] std::string ExportSuffixFromFile(const std::wstring& libraryFile);

}  // namespace Quellon::ZULDesktopSDK
