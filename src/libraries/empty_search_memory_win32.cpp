#include "base/windows_first.h"

#include "libraries/empty_search_memory.h"

#include "storage/path_helpers.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

// How old a stamped path's last write must be. A local volume stamps times
// from the system clock, which advances in ticks of 1 to 16 ms: a change in
// the same tick as the last one would leave the time as it was. A stamp read
// a quarter of a second after the last change is many ticks later, so any
// change after it shows. (FAT counts in 2 s steps, but is not trusted anyway.)
constexpr std::uint64_t kSettledAfter = 2'500'000;  // 250 ms in 100 ns units

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The attributes, times and size of path; false when it cannot be read.
bool Read(const std::wstring& path, PathStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return false;
    }
    stamp.attributes = data.dwFileAttributes;
    stamp.creationTime = Ticks(data.ftCreationTime);
    stamp.lastWriteTime = Ticks(data.ftLastWriteTime);
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool SameReading(const PathStamp& a, const PathStamp& b) {
    return std::tie(a.attributes, a.creationTime, a.lastWriteTime, a.size) ==
           std::tie(b.attributes, b.creationTime, b.lastWriteTime, b.size);
}

// "X:\..." with X a letter: an absolute path on a drive.
bool IsDrivePath(const std::wstring& path) {
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// Whether the volume at root ("X:\") keeps a folder's last-write time as new
// entries come and go: a local NTFS or ReFS volume.
bool RootKeepsFolderTimes(const std::wstring& root) {
    if (!IsLocalImageDrive(root[0])) {
        const UINT type = GetDriveTypeW(root.c_str());
        if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE && type != DRIVE_RAMDISK) {
            return false;
        }
    }
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        return false;
    }
    const std::wstring name(fileSystem);
    return name == L"NTFS" || name == L"ReFS";
}

}  // namespace

bool SearchKey::operator==(const SearchKey& other) const { return View() == other.View(); }

SearchKeyView SearchKey::View() const {
    return SearchKeyView{libraryFile, sdkBinFolder, sdkDataFolder, cacheGeneration, currentFolder};
}

SearchKey SearchKey::From(const SearchKeyView& view) {
    return SearchKey{std::wstring(view.libraryFile), std::wstring(view.sdkBinFolder), std::wstring(view.sdkDataFolder),
                     view.cacheGeneration, std::wstring(view.currentFolder)};
}

bool SearchKeyView::operator==(const SearchKeyView& other) const {
    return std::tie(libraryFile, sdkBinFolder, sdkDataFolder, cacheGeneration, currentFolder) ==
           std::tie(other.libraryFile, other.sdkBinFolder, other.sdkDataFolder, other.cacheGeneration,
                    other.currentFolder);
}

bool SiteIsFixed(const std::wstring& thisModuleFolder, const std::wstring& hostFolder) {
    for (const std::wstring* folder : {&thisModuleFolder, &hostFolder}) {
        if (!IsDrivePath(*folder + L"\\") || !IsLocalImageDrive((*folder)[0])) {
            return false;
        }
    }
    return true;
}

void EmptySearchMemory::Forget() {
    remembered_ = false;
    holds_ = false;
    looked_.clear();
    stamps_.clear();
    distinct_.clear();
}

bool EmptySearchMemory::StillHolds(const SearchKeyView& key) const {
    if (!holds_ || !(key == key_.View())) {
        return false;
    }
    for (const std::size_t index : distinct_) {
        const PathStamp& stamp = stamps_[index];
        PathStamp now;
        if (!Read(stamp.stamped, now) || !SameReading(now, stamp)) {
            return false;
        }
    }
    return true;
}

std::vector<PathStamp> EmptySearchMemory::StampsBefore(const SearchKey& key) {
    std::vector<PathStamp> stamps;
    if (!remembered_ || key != key_) {
        return stamps;
    }
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t now = Ticks(nowTime);
    std::map<std::wstring, DWORD> attributesOf;  // of the paths above the stamped ones, read once
    std::map<std::wstring, bool> verdicts = rootVerdicts_;
    for (const std::wstring& looked : looked_) {
        PathStamp& stamp = stamps.emplace_back();
        stamp.looked = looked;
        // The nearest existing path at or above the one looked at. Only a
        // path that is not there leads up to its parent: one that cannot be
        // read (access denied) may be there for another account, which a
        // thread that impersonates may be, so it leaves the stamp untrusted.
        std::wstring current = looked;
        while (!current.empty() && !Read(current, stamp)) {
            const DWORD error = GetLastError();
            const std::wstring parent = ParentFolder(current);
            if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) || parent == current) {
                current.clear();
                break;
            }
            current = parent;
        }
        stamp.stamped = current;
        if (current.empty() || !IsDrivePath(current + L"\\") || stamp.lastWriteTime + kSettledAfter > now ||
            (stamp.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            continue;  // not trusted
        }
        // No link or mount point above it either: a change there could
        // swap what the path names without touching the stamped folder.
        bool plain = true;
        for (std::wstring above = ParentFolder(current); plain && above.size() > 3; above = ParentFolder(above)) {
            auto known = attributesOf.find(above);
            if (known == attributesOf.end()) {
                known = attributesOf.emplace(above, GetFileAttributesW(above.c_str())).first;
            }
            plain = known->second != INVALID_FILE_ATTRIBUTES && (known->second & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
            if (ParentFolder(above) == above) {
                break;
            }
        }
        if (!plain) {
            continue;
        }
        const std::wstring root{static_cast<wchar_t>(current[0] & ~0x20), L':', L'\\'};
        auto verdict = verdicts.find(root);
        if (verdict == verdicts.end()) {
            verdict = verdicts.emplace(root, RootKeepsFolderTimes(root)).first;
        }
        stamp.trusted = verdict->second;
    }
    // Another volume may be at any other root next time.
    for (const auto& [root, keeps] : verdicts) {
        if (IsLocalImageDrive(root[0])) {
            rootVerdicts_[root] = keeps;
        }
    }
    return stamps;
}

void EmptySearchMemory::Remember(const SearchKey& keyBefore, const SearchKey& keyAfter,
                                 std::vector<std::wstring> looked, std::vector<PathStamp> stamps) {
    std::sort(looked.begin(), looked.end());
    looked.erase(std::unique(looked.begin(), looked.end()), looked.end());
    remembered_ = true;
    key_ = keyAfter;
    looked_ = std::move(looked);
    std::vector<std::wstring> covered;
    for (const PathStamp& stamp : stamps) {
        covered.push_back(stamp.looked);
    }
    std::sort(covered.begin(), covered.end());
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    holds_ = keyBefore == keyAfter && !stamps.empty() && covered == looked_ &&
             std::all_of(stamps.begin(), stamps.end(), [](const PathStamp& stamp) { return stamp.trusted; });
    stamps_ = holds_ ? std::move(stamps) : std::vector<PathStamp>();
    distinct_.clear();
    std::vector<std::wstring> seen;
    for (std::size_t i = 0; i < stamps_.size(); ++i) {
        if (std::find(seen.begin(), seen.end(), stamps_[i].stamped) == seen.end()) {
            seen.push_back(stamps_[i].stamped);
            distinct_.push_back(i);
        }
    }
}

}  // namespace Quellon::ZULDesktopSDK
