#include "base/windows_first.h"

#include "storage/path_relations.h"

#include "storage/internal/path_text.h"
#include "storage/path_helpers.h"

#include <shlwapi.h>

namespace Quellon::ZULDesktopSDK {

std::wstring AfterFirstComponent(const std::wstring& path) {
    const std::wstring normalized = NormalizePath(path);
    std::size_t position = normalized.find_first_not_of(L'\\');
    if (position == std::wstring::npos) {
        return std::wstring();
    }
    position = normalized.find(L'\\', position);
    if (position == std::wstring::npos) {
        return std::wstring();
    }
    position = normalized.find_first_not_of(L'\\', position);
    return position == std::wstring::npos ? std::wstring() : normalized.substr(position);
}

std::wstring RelativeToBase(const std::wstring& path, const std::wstring& base) {
    std::wstring rest = path;
    std::wstring baseRest = base;
    while (IsSamePath(FirstComponent(rest), FirstComponent(baseRest))) {
        rest = AfterFirstComponent(rest);
        baseRest = AfterFirstComponent(baseRest);
        if (rest.empty()) {
            break;
        }
    }
    return baseRest.empty() ? rest : std::wstring();
}

bool IsPathUnder(const std::wstring& prefix, const std::wstring& path) { return PathPrefixTest(path).IsUnder(prefix); }

PathPrefixTest::PathPrefixTest(const std::wstring& path) : absolutePath_(MakeAbsolute(path, &answers_)) {}

bool PathPrefixTest::IsUnder(const std::wstring& prefix) {
    return PathIsPrefixW(MakeAbsolute(prefix, &answers_).c_str(), absolutePath_.c_str()) != FALSE;
}

bool IsRelativePath(const std::wstring& path) { return PathIsRelativeW(path.c_str()) != FALSE; }

bool IsFullPath(const std::wstring& path) { return IsFullPathText(path); }

bool IsNetworkPath(const std::wstring& path) {
    if (HasNetworkOrDeviceForm(path)) {
        return true;
    }
    if (path.size() < 2 || path[1] != L':') {
        return false;
    }
    const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

}  // namespace Quellon::ZULDesktopSDK
