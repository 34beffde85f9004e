#include "base/windows_first.h"

#include "storage/file_system.h"

#include "json/text_conversion.h"
#include "storage/access_rights.h"
#include "storage/directory_walker.h"
#include "storage/file_io.h"
#include "storage/internal/file_replace.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/internal/path_text.h"
#include "storage/write_access.h"

#include <shlwapi.h>

#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr DWORD kLinkFolderBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

[[nodiscard]] bool HasLinkFolderBits(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kLinkFolderBits) == kLinkFolderBits;
}

std::int32_t DeleteCallback(const WalkEntry& entry, void* context) {
    auto& removed = *static_cast<std::uint32_t*>(context);
    if (entry.findData == nullptr) {
        // End of a folder: it goes if nothing unselected is left in it.
        if (RemoveFolder(entry.path)) {
            ++removed;
        }
        return kWalkGoOn;
    }
    const DWORD attributes = GetFileAttributesW(entry.path);
    if (HasLinkFolderBits(attributes)) {
        if (entry.selected && RemoveDirectoryW(entry.path)) {
            ++removed;
        }
        return kWalkSkipFolder;  // a link's target is never entered
    }
    const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (entry.selected && !isFolder && DeleteOneFile(entry.path)) {
        ++removed;
    }
    return kWalkGoOn;
}

// DeletePath, also telling whether path itself went.
[[nodiscard]] std::uint32_t DeleteCounting(const std::wstring& path, bool recursive, const wchar_t* includePattern,
                                           const wchar_t* excludePattern, bool& removedItself) {
    removedItself = false;
    if (IsLinkFolder(path)) {
        removedItself = RemoveDirectoryW(path.c_str()) != FALSE;
        return removedItself ? 1 : 0;
    }
    if (IsFolder(path)) {
        std::uint32_t removed = 0;
        if (recursive) {
            const DirectoryWalker walker(&DeleteCallback, &removed, includePattern, excludePattern, false);
            static_cast<void>(Walk(walker, path));  // the callback counts what went
        }
        removedItself = RemoveFolder(path);
        return removed + (removedItself ? 1 : 0);
    }
    removedItself = DeleteOneFile(path);
    return removedItself ? 1 : 0;
}

// Whether ancestor names a folder that holds path at some depth (not path
// itself), by name or, for the folders that exist, by file identity.
[[nodiscard]] bool IsAncestorOf(const std::wstring& ancestor, const std::wstring& path) {
    std::wstring current = MakeAbsolute(path);
    for (std::wstring parent = ParentFolder(current); !parent.empty() && parent != current;
         current = parent, parent = ParentFolder(current)) {
        if (IsSamePath(parent, ancestor) || IsSameFile(parent, ancestor)) {
            return true;
        }
    }
    return false;
}

// Copies what is left to read of source into target; false when a read or a
// write fails.
[[nodiscard]] bool CopyContent(HANDLE source, HANDLE target) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        if (WriteHandleBytes(target, buffer.data(), read) != read) {
            return false;
        }
    }
}

[[nodiscard]] bool CopyEntry(const std::wstring& src, const std::wstring& dst, bool intoFolder, bool checkTarget);

std::int32_t CopyCallback(const WalkEntry& entry, void* context) {
    if (entry.findData == nullptr) {
        return kWalkGoOn;
    }
    const auto& target = *static_cast<const std::wstring*>(context);
    // Success skips the entry: the nested copy has already taken a folder's whole content.
    // The top call has made sure that no target lies inside its source.
    return CopyEntry(entry.path, target, true, false) ? kWalkSkipFolder : kWalkStopFolder;
}

// CopyPath; checkTarget refuses a folder's copy into its own subtree, which
// would copy the growing copy into itself until the path limits stop it.
bool CopyEntry(const std::wstring& src, const std::wstring& dst, bool intoFolder, bool checkTarget) {
    if (!PathExists(src)) {
        return false;
    }
    std::wstring target = intoFolder ? JoinName(dst, PathFindFileNameW(src.c_str())) : dst;
    if (!IsFolder(src)) {
        return CopyOneFile(src, target);
    }
    if (IsSamePath(src, target)) {
        return true;
    }
    if (checkTarget) {
        if (IsSameFile(src, target)) {
            return true;  // one folder under two names, or a spelling the canonical form keeps ("src\\.")
        }
        if (IsAncestorOf(src, target)) {
            return false;
        }
    }
    const bool folderOk = EnsureDirectory(target);
    const DirectoryWalker walker(&CopyCallback, &target, nullptr, nullptr, false);
    static_cast<void>(Walk(walker, src));  // failures inside the tree do not change the answer
    return folderOk;
}

}  // namespace

bool CopyOneFile(const std::wstring& src, const std::wstring& dst) {
    if (IsSamePath(src, dst)) {
        return true;
    }
    if (!PathExists(src)) {
        return false;
    }
    static_cast<void>(EnsureDirectory(ParentFolder(dst)));  // the copy below reports it
    if (!CopyFileW(src.c_str(), dst.c_str(), FALSE)) {
        return false;
    }
    static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
    return true;
}

bool CopyThroughTemp(const std::wstring& src, const std::wstring& dst, const wchar_t* suffix) {
    if (suffix == nullptr) {
        return CopyOneFile(src, dst);
    }
    if (IsSamePath(src, dst)) {
        return true;
    }
    const std::wstring temp = TempFilePath(dst, suffix);
    if (IsSamePath(src, temp)) {
        return false;  // making the temporary would truncate the source
    }
    static_cast<void>(EnsureDirectory(ParentFolder(dst)));  // the temporary's creation below reports it
    const UniqueFile source = OpenFileHandle(src, "rb");
    if (!source) {
        return false;
    }
    // Not CopyFileW: under Wine a second copy can open its target while the
    // first writes it, and the temporary must be this copy's own.
    UniqueFile file = CreateTempFile(temp);
    if (!file) {
        return false;
    }
    if (!CopyContent(source.get(), file.get())) {
        DiscardTempFile(file, temp);
        return false;
    }
    FILETIME lastWrite;
    if (GetFileTime(source.get(), nullptr, nullptr, &lastWrite)) {
        static_cast<void>(SetFileTime(file.get(), nullptr, nullptr, &lastWrite));  // best effort, as CopyFileW keeps it
    }
    return CommitTempFile(file, temp, dst);
}

bool CopyPath(const std::wstring& src, const std::wstring& dst, bool intoFolder) {
    return CopyEntry(src, dst, intoFolder, true);
}

bool MovePath(const std::wstring& src, const std::wstring& dst, bool replace) {
    if (IsSamePath(src, dst)) {
        return true;
    }
    if (replace && PathExists(dst)) {
        // Everything that deleting dst could take with it is ruled out first.
        if (!PathExists(src)) {
            return false;
        }
        if (IsSameFile(src, dst)) {
            return true;  // one file or folder under two names
        }
        if (!IsFolder(src) && !IsFolder(dst)) {
            return ReplaceFileInOneStep(src, dst);
        }
        if (IsAncestorOf(dst, src)) {
            return false;
        }
        static_cast<void>(DeletePath(dst, true, nullptr, nullptr));  // the move below reports it
    }
    static_cast<void>(EnsureDirectory(ParentFolder(dst)));  // the move below reports it
    if (!MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_COPY_ALLOWED)) {
        return false;
    }
    static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
    return true;
}

std::uint32_t DeletePath(const std::wstring& path, bool recursive, const wchar_t* includePattern,
                         const wchar_t* excludePattern) {
    bool removedItself = false;
    return DeleteCounting(path, recursive, includePattern, excludePattern, removedItself);
}

bool RemoveFolder(const std::wstring& path) {
    if (RemoveDirectoryW(path.c_str())) {
        return true;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED) {
        return false;
    }
    static_cast<void>(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));  // the retry reports it
    static_cast<void>(ApplyDefaultAccess(path));  // best effort: the initial default changes nothing
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

bool RemoveFolderOnly(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != FALSE; }

bool DeleteOneFile(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) {
        return true;
    }
    static_cast<void>(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));  // the retry reports it
    static_cast<void>(ApplyDefaultAccess(path));  // best effort: the initial default changes nothing
    return DeleteFileW(path.c_str()) != FALSE;
}

bool DeleteTree(const std::wstring& path) {
    if (!IsFolder(path)) {
        return false;
    }
    bool removedItself = false;
    // Only the folder itself counts here.
    static_cast<void>(DeleteCounting(path, true, nullptr, nullptr, removedItself));
    return removedItself;
}

bool CanWrite(const std::wstring& path) {
    const std::wstring probeFolder = WriteProbeFolder(path);
    if (probeFolder.empty()) {
        return false;
    }
    const std::wstring probeFile =
        UniqueFilePath(probeFolder, L"canWrite" + std::to_wstring(GetCurrentProcessId()),
                       std::to_wstring(GetCurrentThreadId()).c_str(), nullptr);
    const std::string name = WideToUtf8(std::wstring(PathFindFileNameW(probeFile.c_str())));
    // A new file of its own, as a temporary is, so that a link or another
    // account's file at the probe's name is never written into; deleted
    // while still held, also when the write failed.
    UniqueFile probe = CreateTempFile(probeFile);
    const auto size = static_cast<std::int64_t>(name.size());
    const bool written = probe && WriteHandleBytes(probe.get(), name.data(), size) == size;
    DiscardTempFile(probe, probeFile);
    return written;
}

}  // namespace Quellon::ZULDesktopSDK
