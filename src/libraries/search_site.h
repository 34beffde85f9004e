// Where a library search runs: the folder of the module whose code searches
// ("this library's folder") and the host executable's folder, which is also
// the product folder that "slp.json" entries are matched against. The
// plug-in searches from its own site; a tool that explains the plug-in's
// choice names the plug-in's and the host's folders instead.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

struct SearchSite {
    std::wstring thisModuleFolder;  // ParentFolder(GetFolder(ThisModule)) in the plug-in
    std::wstring hostFolder;        // ParentFolder(GetFolder(HostExecutable)) in the plug-in
};

#ifdef _WIN32
// The site of this module in this process, in normalised form.
[[nodiscard]] SearchSite RunningSearchSite();
#endif

}  // namespace Quellon::ZULDesktopSDK
