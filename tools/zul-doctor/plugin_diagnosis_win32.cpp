#include "base/windows_first.h"

#include "plugin_diagnosis.h"

#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

// A folder that GetSystemDirectoryW or GetWindowsDirectoryW gives; "" when it fails.
template <typename Call>
std::wstring SystemPath(Call call) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = call(buffer, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring PathVariable() {
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"PATH", value.data(), size);
    // The variable may change between the calls: a value that no longer fits counts as none.
    value.resize(length < size ? length : 0);
    return value;
}

}  // namespace

PluginDiagnosis DiagnosePlugin(const std::wstring& pluginFile, const std::wstring& pluginFolder,
                               const std::wstring& hostFolder) {
    const std::vector<SearchFolder> order =
        HostSearchOrder(hostFolder, SystemPath(GetSystemDirectoryW), SystemPath(GetWindowsDirectoryW), PathVariable());
    return JudgePlugin(CheckPluginFile(pluginFile), order, pluginFolder,
                       [](const std::wstring& path) { return PathExists(path) && !IsFolder(path); });
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
