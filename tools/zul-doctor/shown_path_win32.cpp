#include "base/windows_first.h"

#include "shown_path.h"

#include "storage/path_helpers.h"
#include "storage/path_relations.h"

#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

std::wstring AsLoaderNamesIt(const std::wstring& path) {
    const DWORD units = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (units == 0) {
        return NormalizePath(path);
    }
    std::vector<wchar_t> buffer(units, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), units, buffer.data(), nullptr);
    if (written == 0 || written >= units) {
        return NormalizePath(path);
    }
    return NormalizePath(std::wstring(buffer.data(), written));
}

std::wstring AsThePluginNamesIt(const std::wstring& path) {
    if (path.empty() || IsRelativePath(path)) {
        return NormalizePath(path);
    }
    return AsLoaderNamesIt(path);
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
