#include "base/windows_first.h"

#include "storage/path_helpers.h"

#include "storage/internal/path_text.h"

#include <shlwapi.h>
#include <winnetwk.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr DWORD kTempFolderUnits = 260;

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

void DropTrailingSeparators(std::wstring& path) {
    while (path.size() > 2 && IsSeparator(path.back())) {
        path.pop_back();
    }
}

std::wstring AfterOneLeadingDot(const wchar_t* text) { return std::wstring(text[0] == L'.' ? text + 1 : text); }

// The letter of a path that starts with one ("C:..."), as an index 0..25;
// -1 for any other path.
int DriveIndex(const std::wstring& path) {
    if (path.size() < 2 || path[1] != L':') {
        return -1;
    }
    const wchar_t letter = path[0];
    if (letter >= L'A' && letter <= L'Z') {
        return letter - L'A';
    }
    if (letter >= L'a' && letter <= L'z') {
        return letter - L'a';
    }
    return -1;
}

int DriveIndex(wchar_t letter) { return DriveIndex(std::wstring{letter, L':'}); }

// Which drives the network-name step need never be asked about again.
//
// A drive letter names a network share only through the device map of the
// logon session, and any process of the session may map or unmap a letter at
// any moment (net use), so in general an answer is good for one call only.
// Not so for a letter that holds a local volume from which this process runs
// an image (the system's DLLs, the host executable, this module): a network
// connection cannot be made on a letter that is in use, and the volume stays
// mounted while an image is mapped from it, so for as long as this module is
// loaded every path on that letter answers "no network connection". A thread
// that impersonates sees another session's device map, but a local volume's
// letter is global and looks the same there; the drive-type test keeps a
// letter that the asking thread sees as missing or remote out of the list.
std::array<bool, 26> FindLocalImageDrives() {
    std::array<bool, 26> local{};
    std::array<bool, 26> asked{};
    std::vector<std::wstring> images;
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    const UINT systemUnits = GetSystemDirectoryW(buffer.data(), MAX_PATH);
    if (systemUnits > 0 && systemUnits < MAX_PATH) {
        images.emplace_back(buffer.data(), systemUnits);
    }
    HMODULE self = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&FindLocalImageDrives), &self)) {
        for (HMODULE module : {HMODULE{nullptr}, self}) {
            const DWORD units = GetModuleFileNameW(module, buffer.data(), MAX_PATH);
            if (units > 0 && units < MAX_PATH) {
                images.emplace_back(buffer.data(), units);
            }
        }
    }
    for (const std::wstring& image : images) {
        const int index = DriveIndex(image);
        if (index < 0 || asked[static_cast<std::size_t>(index)]) {
            continue;
        }
        asked[static_cast<std::size_t>(index)] = true;
        const std::wstring root{image[0], L':', L'\\'};
        DWORD size = 0;
        const UINT type = GetDriveTypeW(root.c_str());
        const bool localType = type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_CDROM ||
                               type == DRIVE_RAMDISK;
        local[static_cast<std::size_t>(index)] =
            localType &&
            WNetGetUniversalNameW(root.c_str(), UNIVERSAL_NAME_INFO_LEVEL, nullptr, &size) == ERROR_NOT_CONNECTED;
    }
    return local;
}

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

bool NetworkDriveAnswers::IsKnownLocal(wchar_t letter) const {
    const int index = DriveIndex(letter);
    return index >= 0 && local_[static_cast<std::size_t>(index)];
}

void NetworkDriveAnswers::MarkLocal(wchar_t letter) {
    const int index = DriveIndex(letter);
    if (index >= 0) {
        local_[static_cast<std::size_t>(index)] = true;
    }
}

bool IsLocalImageDrive(wchar_t letter) {
    static const std::array<bool, 26> local = FindLocalImageDrives();
    const int index = DriveIndex(letter);
    return index >= 0 && local[static_cast<std::size_t>(index)];
}

std::wstring MakeAbsolute(const std::wstring& path) { return MakeAbsolute(path, nullptr); }

std::wstring MakeAbsolute(const std::wstring& path, NetworkDriveAnswers* answers) {
    if (PathIsRelativeW(path.c_str())) {
        return NormalizePath(PathJoin(CurrentFolder(), path), answers);
    }
    return NormalizePath(path, answers);
}

std::wstring NormalizePath(const std::wstring& path) { return NormalizePath(path, nullptr); }

std::wstring NormalizePath(const std::wstring& path, NetworkDriveAnswers* answers) {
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
    static_cast<void>(ToUniversalName(result, answers));  // a local path stays as it is
    return result;
}

bool ToUniversalName(std::wstring& path) { return ToUniversalName(path, nullptr); }

bool ToUniversalName(std::wstring& path, NetworkDriveAnswers* answers) {
    if (path.size() < 2 || path[1] != L':') {
        return false;
    }
    if (IsLocalImageDrive(path[0]) || (answers != nullptr && answers->IsKnownLocal(path[0]))) {
        return false;
    }
    DWORD size = 0;
    // Asked without a buffer, a mapped drive answers ERROR_MORE_DATA; a local one does not.
    const DWORD answer = WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, nullptr, &size);
    if (answer == ERROR_NOT_CONNECTED && answers != nullptr) {
        answers->MarkLocal(path[0]);
    }
    if (answer != ERROR_MORE_DATA) {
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
    if (a == b) {
        return 0;  // one text has one absolute form
    }
    return CompareOrdinalNoCase(MakeAbsolute(a), MakeAbsolute(b));
}

bool IsSamePath(const std::wstring& a, const std::wstring& b) { return SamePath(a, b) == 0; }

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
    std::array<wchar_t, kCurrentFolderUnits> buffer{};
    return std::wstring(CurrentFolder(buffer));
}

std::wstring_view CurrentFolder(std::array<wchar_t, kCurrentFolderUnits>& buffer) {
    const DWORD units = GetCurrentDirectoryW(kCurrentFolderUnits, buffer.data());
    if (units == 0 || units >= kCurrentFolderUnits) {
        return std::wstring_view();
    }
    return std::wstring_view(buffer.data(), units);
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
