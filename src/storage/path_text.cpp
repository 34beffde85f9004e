#include "storage/internal/path_text.h"

#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

void DropTrailingSeparators(std::wstring& path) {
    while (path.size() > 2 && IsSeparator(path.back())) {
        path.pop_back();
    }
}

// The part of path that ".." never removes, and whether it is a root that
// ".." cannot climb above.
std::size_t RootLength(const std::wstring& path, bool& rooted) {
    if (path.compare(0, 2, L"\\\\") == 0) {
        rooted = true;
        return 2;
    }
    if (path.size() >= 2 && path[1] == L':') {
        rooted = path.size() >= 3 && path[2] == L'\\';
        return rooted ? 3 : 2;
    }
    rooted = !path.empty() && path[0] == L'\\';
    return rooted ? 1 : 0;
}

std::vector<std::wstring> Components(const std::wstring& path, std::size_t from) {
    std::vector<std::wstring> components;
    while (from <= path.size()) {
        std::size_t end = path.find(L'\\', from);
        if (end == std::wstring::npos) {
            end = path.size();
        }
        components.push_back(path.substr(from, end - from));
        from = end + 1;
    }
    return components;
}

}  // namespace

std::wstring JoinName(const std::wstring& folder, const std::wstring& name) {
    std::wstring joined = folder;
    DropTrailingSeparators(joined);
    if (!name.empty() && name[0] != L'\\' && !joined.empty() && joined.back() != L'\\') {
        joined += L'\\';
    }
    joined += name;
    DropTrailingSeparators(joined);
    return joined;
}

bool HasNameBeginningWithTwoDots(const std::wstring& path) {
    for (const std::wstring& component : Components(path, 0)) {
        if (component.size() > 2 && component.compare(0, 2, L"..") == 0) {
            return true;
        }
    }
    return false;
}

std::wstring ResolveDotComponents(const std::wstring& path) {
    bool rooted = false;
    const std::size_t rootLength = RootLength(path, rooted);
    std::vector<std::wstring> components = Components(path, rootLength);
    if (!components.empty() && components.back().empty()) {
        components.pop_back();  // a trailing '\'
    }
    std::vector<std::wstring> kept;
    for (std::wstring& component : components) {
        if (component == L".") {
            continue;
        }
        if (component == L"..") {
            if (!kept.empty() && kept.back() != L"..") {
                kept.pop_back();
                continue;
            }
            if (rooted) {
                continue;
            }
        }
        kept.push_back(std::move(component));
    }
    std::wstring resolved = path.substr(0, rootLength);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            resolved += L'\\';
        }
        resolved += kept[i];
    }
    return resolved;
}

bool IsFullPathText(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return true;
    }
    if (path.size() < 3 || path[1] != L':' || !IsSeparator(path[2])) {
        return false;
    }
    return (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
}

bool HasNetworkOrDeviceForm(const std::wstring& path) {
    return (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) || path.compare(0, 4, L"\\??\\") == 0;
}

std::vector<std::wstring> FolderChain(const std::wstring& path) {
    std::vector<std::wstring> chain;
    std::wstring current = path;
    DropTrailingSeparators(current);
    while (!current.empty()) {
        if (current.size() == 2 && current[1] == L':') {
            chain.push_back(current + L'\\');  // "C:" alone would be the drive's current folder
            break;
        }
        chain.push_back(current);
        const std::size_t cut = current.find_last_of(L"\\/");
        if (cut == std::wstring::npos) {
            break;
        }
        std::wstring parent = current.substr(0, cut);
        DropTrailingSeparators(parent);
        // "\\srv" alone is no folder.
        const bool serverOnly = parent.size() >= 2 && IsSeparator(parent[0]) && IsSeparator(parent[1]) &&
                                parent.find_first_of(L"\\/", 2) == std::wstring::npos;
        if (parent.empty() || serverOnly) {
            break;
        }
        current = std::move(parent);
    }
    return chain;
}

}  // namespace Quellon::ZULDesktopSDK
