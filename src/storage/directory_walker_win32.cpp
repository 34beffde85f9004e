#include "base/windows_first.h"

#include "storage/directory_walker.h"

#include "storage/file_handle.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/internal/path_text.h"

#include <shlwapi.h>

#include <cwchar>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::int32_t kEntryFirst = 1;
constexpr std::int32_t kContextFirst = 2;
constexpr std::int32_t kCallable = 3;

bool IsDotEntry(const wchar_t* name) { return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0; }

// The record a listing would give for one file, for a walk of a file path.
WIN32_FIND_DATAW FileRecord(const std::wstring& path) {
    WIN32_FIND_DATAW record{};
    const wchar_t* name = PathFindFileNameW(path.c_str());
    std::wcsncpy(record.cFileName, name, MAX_PATH - 1);
    record.dwFileAttributes = GetFileAttributesW(path.c_str());
    const auto size = static_cast<std::uint64_t>(PathSize(path));
    record.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    record.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    const UniqueFile file = OpenFileHandle(path, "rb");
    if (file) {
        // Unreadable times stay zero, as a listing would show them.
        static_cast<void>(
            GetFileTime(file.get(), &record.ftCreationTime, &record.ftLastAccessTime, &record.ftLastWriteTime));
    }
    return record;
}

std::int64_t RecordSize(const WIN32_FIND_DATAW& record) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(record.nFileSizeHigh) << 32) + record.nFileSizeLow);
}

}  // namespace

DirectoryWalker::DirectoryWalker(WalkCallback callback, void* context, const wchar_t* includePattern,
                                 const wchar_t* excludePattern, bool plainSuffix)
    : kind_(kEntryFirst), entryFirst_(callback), context_(context) {
    SetPatterns(includePattern, excludePattern, plainSuffix);
}

DirectoryWalker::DirectoryWalker(WalkCallbackContextFirst callback, void* context, const wchar_t* includePattern,
                                 const wchar_t* excludePattern, bool plainSuffix)
    : kind_(kContextFirst), contextFirst_(callback), context_(context) {
    SetPatterns(includePattern, excludePattern, plainSuffix);
}

DirectoryWalker::DirectoryWalker(WalkCallable callable, const wchar_t* includePattern, const wchar_t* excludePattern,
                                 bool plainSuffix)
    : kind_(kCallable), callable_(std::move(callable)) {
    SetPatterns(includePattern, excludePattern, plainSuffix);
}

void DirectoryWalker::SetPatterns(const wchar_t* includePattern, const wchar_t* excludePattern, bool plainSuffix) {
    auto include = CreateStringMatcher(includePattern, plainSuffix);
    auto exclude = CreateStringMatcher(excludePattern, plainSuffix);
    include_ = std::move(include);
    exclude_ = std::move(exclude);
}

bool DirectoryWalker::Selects(const std::wstring& name) const {
    bool selected = true;
    if (include_) {
        selected = include_->Match(name) == 0;
    }
    if (selected && exclude_ && exclude_->Match(name) == 0) {
        selected = false;
    }
    return selected;
}

bool DirectoryWalker::HasCallback() const {
    switch (kind_) {
        case kContextFirst:
            return contextFirst_ != nullptr;
        case kCallable:
            return static_cast<bool>(callable_);
        default:
            return entryFirst_ != nullptr;
    }
}

std::int32_t DirectoryWalker::Notify(const WalkEntry& entry) const {
    if (!HasCallback()) {
        return kWalkGoOn;
    }
    switch (kind_) {
        case kContextFirst:
            return contextFirst_(context_, entry);
        case kCallable:
            return callable_(entry);
        default:
            return entryFirst_(entry, context_);
    }
}

std::uint32_t Walk(const DirectoryWalker& walker, const std::wstring& path) {
    WIN32_FIND_DATAW record{};
    // Listing names join as plain text: a name never holds a separator, and
    // the platform's canonicaliser would read a name such as "..cfg" as "..".
    UniqueFind listing(FindFirstFileW(JoinName(path, L"*").c_str(), &record));
    std::wstring folder = path;
    const bool singleFile = !IsFolder(path) && PathFileExistsW(path.c_str());
    if (singleFile) {
        listing.reset();
        record = FileRecord(path);
        folder = ParentFolder(path);
    } else if (!listing) {
        return 0;
    }
    std::uint32_t count = 0;
    do {
        if (IsDotEntry(record.cFileName)) {
            continue;
        }
        const std::wstring fullPath = JoinName(folder, record.cFileName);
        const bool selected = walker.Selects(record.cFileName);
        if (selected) {
            ++count;
        }
        const std::int32_t answer = walker.Notify(WalkEntry{fullPath.c_str(), selected, &record});
        if (answer == kWalkStopFolder) {
            return count;
        }
        if ((record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && answer != kWalkSkipFolder) {
            count += Walk(walker, fullPath);
            if (walker.HasCallback()) {
                static_cast<void>(walker.Notify(WalkEntry{fullPath.c_str(), false, nullptr}));  // ignored by design
            }
        }
    } while (!singleFile && FindNextFileW(listing.get(), &record));
    return count;
}

std::int64_t WalkEntrySize(const WalkEntry& entry) {
    if (entry.findData != nullptr) {
        return RecordSize(*entry.findData);
    }
    return PathSize(entry.path);
}

std::vector<std::wstring> FindFiles(const std::wstring& folder, bool recursive, const wchar_t* includePattern,
                                    const wchar_t* excludePattern, bool plainSuffix) {
    std::vector<std::wstring> found;
    const DirectoryWalker walker(
        [&found, recursive](const WalkEntry& entry) {
            const DWORD attributes = GetFileAttributesW(entry.path);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                return recursive ? kWalkGoOn : kWalkSkipFolder;
            }
            if (entry.selected) {
                found.emplace_back(entry.path);
            }
            return kWalkGoOn;
        },
        includePattern, excludePattern, plainSuffix);
    static_cast<void>(Walk(walker, folder));  // the list is the answer
    return found;
}

std::int64_t PathSize(const std::wstring& path) {
    if (IsFolder(path)) {
        const std::wstring first = FirstComponent(path);
        if (IsSamePath(first, path)) {
            ULARGE_INTEGER total{};
            return GetDiskFreeSpaceExW(first.c_str(), nullptr, &total, nullptr)
                       ? static_cast<std::int64_t>(total.QuadPart)
                       : 0;
        }
        std::int64_t sum = 0;
        const DirectoryWalker walker(
            [&sum](const WalkEntry& entry) {
                if (entry.findData != nullptr && (entry.findData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                    sum += RecordSize(*entry.findData);
                }
                return kWalkGoOn;
            },
            nullptr, nullptr, false);
        static_cast<void>(Walk(walker, path));  // the sum is the answer
        return sum;
    }
    const UniqueFile file = OpenFileHandle(path, "rb");
    if (!file) {
        return -1;
    }
    LARGE_INTEGER size{};
    return GetFileSizeEx(file.get(), &size) ? size.QuadPart : 0;
}

}  // namespace Quellon::ZULDesktopSDK
