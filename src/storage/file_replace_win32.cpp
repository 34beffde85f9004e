#include "base/windows_first.h"

#include "storage/file_replace.h"

#include "storage/access_rights.h"

namespace Quellon::ZULDesktopSDK {

// A read-only destination, which deleting it first would have cleared, is the
// one failure worth a second try.
bool ReplaceFileInOneStep(const std::wstring& src, const std::wstring& dst) {
    constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
    bool moved = MoveFileExW(src.c_str(), dst.c_str(), kFlags) != FALSE;
    if (!moved) {
        const DWORD attributes = GetFileAttributesW(dst.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            static_cast<void>(SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_NORMAL));  // the retry reports it
            static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
            moved = MoveFileExW(src.c_str(), dst.c_str(), kFlags) != FALSE;
        }
    }
    if (moved) {
        static_cast<void>(ApplyDefaultAccess(dst));  // best effort: the initial default changes nothing
    }
    return moved;
}

}  // namespace Quellon::ZULDesktopSDK
