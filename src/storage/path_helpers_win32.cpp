#include "base/windows_first.h"

#include "storage/path_helpers.h"

#include "storage/path_text.h"

#include <shlwapi.h>
#include <winnetwk.h>

#include <algorithm>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr DWORD kCurrentFolderUnits = 1040;
constexpr DWORD kTempFolderUnits = 260;

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

void DropTrailingSeparators(std::wstring& path) {
    while (path.size() > 2 && IsSeparator(path.back())) {
        path.pop_back();
    }
}

std::wstring AfterOneLeadingDot(const wchar_t* text) { return std::wstring(text[0] == L'.' ? text + 1 : text); }

// File systems compare names ordinally, ignoring case; lstrcmpiW compares
// linguistically and calls "stra\u00dfe" and "strasse" the same. Up to the
// first NUL, with the sign of lstrcmpiW's answer; a failed call is unequal.
[[nodiscard]] int CompareOrdinalNoCase(const std::wstring& a, const std::wstring& b) {
    const int result = CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE);
    return result == 0 ? 1 : result - CSTR_EQUAL;
}

}  // namespace

std::wstring PathJoin(const std::wstring& base, const std::wstring& more) {
    std::wstring joined = base;
    DropTrailingSeparators(joined);
    if (!base.empty() && base[0] == L'.') {
        // PathAppendW would canonicalise ".\x" into "x".
        if (!more.empty() && more[0] != L'\\' && (joined.empty() || joined.back() != L'\\')) {
            joined += L'\\';
        }
        joined += more;
    } else if (!more.empty() && (HasNameBeginningWithTwoDots(joined) || HasNameBeginningWithTwoDots(more))) {
        // PathAppendW canonicalises the join, and Wine's canonicaliser reads "..cfg" as ".." and "cfg".
        joined = ResolveDotComponents(JoinName(joined, more));
    } else if (!more.empty()) {
        // PathAppendW may write up to MAX_PATH units whatever the inputs' lengths.
        std::vector<wchar_t> buffer(std::max<std::size_t>(joined.size() + more.size() + 10, MAX_PATH + 1), L'\0');
        std::copy(joined.begin(), joined.end(), buffer.begin());
        if (PathAppendW(buffer.data(), more.c_str())) {
            joined.assign(buffer.data());
        } else {
            // On a result longer than MAX_PATH PathAppendW empties the buffer; an empty
            // join would turn a deep walk into a listing of the current folder.
            if (!joined.empty() && joined.back() != L'\\' && more[0] != L'\\') {
                joined += L'\\';
            }
            joined += more;
        }
    }
    DropTrailingSeparators(joined);
    return joined;
}

std::wstring ParentFolder(const std::wstring& path) {
    std::vector<wchar_t> buffer(path.begin(), path.end());
    buffer.push_back(L'\0');
    PathRemoveFileSpecW(buffer.data());
    return std::wstring(buffer.data());
}

std::wstring ReplaceExtension(const std::wstring& path, const wchar_t* ext) {
    std::vector<wchar_t> buffer(path.begin(), path.end());
    buffer.push_back(L'\0');
    PathRemoveExtensionW(buffer.data());
    std::wstring result(buffer.data());
    if (ext != nullptr) {
        const std::wstring rest = AfterOneLeadingDot(ext);
        if (!rest.empty()) {
            result += L'.';
            result += rest;
        }
    }
    return result;
}

std::wstring MakeAbsolute(const std::wstring& path) {
    if (PathIsRelativeW(path.c_str())) {
        return NormalizePath(PathJoin(CurrentFolder(), path));
    }
    return NormalizePath(path);
}

std::wstring NormalizePath(const std::wstring& path) {
    std::wstring result = path;
    if (result.empty()) {
        return result;
    }
    if (HasNameBeginningWithTwoDots(path)) {
        // Wine's PathCanonicalizeW reads "..cfg" as ".." and "cfg".
        result = JoinName(ResolveDotComponents(path), std::wstring());
    } else {
        std::vector<wchar_t> canonical(2 * path.size() + 1024, L'\0');
        if (PathCanonicalizeW(canonical.data(), path.c_str())) {
            result = PathJoin(std::wstring(canonical.data()), std::wstring());
        }
    }
    static_cast<void>(ToUniversalName(result));  // a local path stays as it is
    return result;
}

bool ToUniversalName(std::wstring& path) {
    if (path.size() < 2 || path[1] != L':') {
        return false;
    }
    DWORD size = 0;
    // Asked without a buffer, a mapped drive answers ERROR_MORE_DATA; a local one does not.
    if (WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, nullptr, &size) != ERROR_MORE_DATA) {
        return false;
    }
    const std::size_t bytes = (static_cast<std::size_t>(size) + 1) * 2;
    std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);  // pointer-aligned
    DWORD bufferSize = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
    if (WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &bufferSize) != NO_ERROR) {
        return false;
    }
    const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
    if (info->lpUniversalName == nullptr) {
        return false;
    }
    path.assign(info->lpUniversalName);
    return true;
}

int SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareOrdinalNoCase(MakeAbsolute(a), MakeAbsolute(b));
}

std::wstring FirstComponent(const std::wstring& path) {
    const std::wstring normalized = NormalizePath(path);
    std::size_t end = normalized.find_first_not_of(L'\\');
    if (end == std::wstring::npos) {
        return normalized;
    }
    end = normalized.find(L'\\', end);
    return normalized.substr(0, end);
}

std::wstring UniqueFilePath(const std::wstring& folder, const std::wstring& base, const wchar_t* ext,
                            std::uint32_t* counter) {
    std::uint32_t localCounter = 0;
    std::uint32_t& count = counter != nullptr ? *counter : localCounter;
    const std::wstring stem = PathJoin(folder, base);
    std::wstring candidate = ReplaceExtension(stem, ext);
    while (PathFileExistsW(candidate.c_str())) {
        ++count;
        candidate = ReplaceExtension(stem + std::to_wstring(count), ext);
    }
    return candidate;
}

std::wstring FileExtension(const std::wstring& path) { return std::wstring(PathFindExtensionW(path.c_str())); }

std::wstring FileTitle(const std::wstring& path) {
    return ReplaceExtension(std::wstring(PathFindFileNameW(path.c_str())), nullptr);
}

int CompareExtension(const std::wstring& path, const wchar_t* ext) {
    if (ext == nullptr) {
        return -1;
    }
    const std::wstring own = AfterOneLeadingDot(FileExtension(path).c_str());
    return CompareOrdinalNoCase(own, AfterOneLeadingDot(ext));
}

std::wstring CurrentFolder() {
    std::vector<wchar_t> buffer(kCurrentFolderUnits, L'\0');
    const DWORD units = GetCurrentDirectoryW(kCurrentFolderUnits, buffer.data());
    if (units == 0 || units >= kCurrentFolderUnits) {
        return std::wstring();
    }
    return std::wstring(buffer.data(), units);
}

std::wstring TempFolder() {
    std::vector<wchar_t> buffer(kTempFolderUnits, L'\0');
    const DWORD units = GetTempPathW(kTempFolderUnits, buffer.data());
    if (units == 0 || units >= kTempFolderUnits) {
        return std::wstring();
    }
    return std::wstring(buffer.data(), units);
}

}  // namespace Quellon::ZULDesktopSDK
