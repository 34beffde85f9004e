// The recursive directory walk with include and exclude name patterns, and the
// searches built on it (FindFiles, PathSize).
#pragma once

#include "base/windows_first.h"

#include "storage/string_matcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// What a walk callback receives; every pointer is valid only during the call.
struct WalkEntry {
    const wchar_t* path;               // the listed folder joined with the entry name
    bool selected;                     // the outcome of the name patterns
    const WIN32_FIND_DATAW* findData;  // null in the end-of-folder notification
};

// Callback answers. Any other value acts as kWalkGoOn.
constexpr std::int32_t kWalkGoOn = 0;         // go on, and enter the entry if it is a folder
constexpr std::int32_t kWalkStopFolder = 1;   // stop listing the current folder
constexpr std::int32_t kWalkSkipFolder = 2;   // do not enter this folder

// Callback kind 1: (entry, context); kind 2: (context, entry); kind 3: a
// callable owned by the walker.
using WalkCallback = std::int32_t (*)(const WalkEntry& entry, void* context);
using WalkCallbackContextFirst = std::int32_t (*)(void* context, const WalkEntry& entry);
using WalkCallable = std::function<std::int32_t(const WalkEntry& entry)>;

// One walk's settings. Owns its matchers and its callable. A walker is used
// by one thread at a time.
class DirectoryWalker {
public:
    // Kind 1. Matchers come from CreateStringMatcher on each pattern with
    // plainSuffix; a null pattern filters nothing. An invalid pattern throws
    // std::regex_error. callback may be null (every answer is then kWalkGoOn).
    DirectoryWalker(WalkCallback callback, void* context, const wchar_t* includePattern,
                    const wchar_t* excludePattern, bool plainSuffix);
    // Kind 2, otherwise as above.
    DirectoryWalker(WalkCallbackContextFirst callback, void* context, const wchar_t* includePattern,
                    const wchar_t* excludePattern, bool plainSuffix);
    // Kind 3, otherwise as above. An empty callable is the caller's error; it
    // is treated as no callback.
    DirectoryWalker(WalkCallable callable, const wchar_t* includePattern, const wchar_t* excludePattern,
                    bool plainSuffix);

    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // Replaces both matchers (the old ones are deleted). On std::regex_error
    // the walker keeps its old matchers.
    void SetPatterns(const wchar_t* includePattern, const wchar_t* excludePattern, bool plainSuffix);

    // Whether an entry of this name is selected: it matches the include
    // matcher (if any) and not the exclude matcher (if any).
    [[nodiscard]] bool Selects(const std::wstring& name) const;

    // Calls the callback by its kind; kWalkGoOn without one.
    [[nodiscard]] std::int32_t Notify(const WalkEntry& entry) const;

    // Whether a callback will be called (the end-of-folder notification is
    // sent only then).
    [[nodiscard]] bool HasCallback() const;

private:
    std::int32_t kind_;
    WalkCallback entryFirst_ = nullptr;
    WalkCallbackContextFirst contextFirst_ = nullptr;
    WalkCallable callable_;
    void* context_ = nullptr;
    std::unique_ptr<StdStringMatcher> include_;
    std::unique_ptr<StdStringMatcher> exclude_;
};

// Walks path: every entry of the folder in the platform's listing order,
// entering subfolders unless the callback answers kWalkSkipFolder, with an
// end-of-folder notification after each entered folder. A path that is a
// file is walked as that one entry. Returns the number of selected entries,
// subfolders included; 0 when the folder cannot be listed.
[[nodiscard]] std::uint32_t Walk(const DirectoryWalker& walker, const std::wstring& path);

// With a find record, its size; without, PathSize of the entry's path.
[[nodiscard]] std::int64_t WalkEntrySize(const WalkEntry& entry);

// Full paths of the selected files under folder (subfolders too when
// recursive), in walk order; folders are never listed. Throws std::regex_error
// for an invalid pattern.
[[nodiscard]] std::vector<std::wstring> FindFiles(const std::wstring& folder, bool recursive,
                                                  const wchar_t* includePattern, const wchar_t* excludePattern,
                                                  bool plainSuffix);

// A drive root: the volume's total size (0 when unknown). A folder: the sum of
// its files' sizes at every depth. A file: its size. Missing: -1.
[[nodiscard]] std::int64_t PathSize(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
