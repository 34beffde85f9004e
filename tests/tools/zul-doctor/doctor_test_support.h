// Test support for zul-doctor under Wine: snapshots of folder trees (the
// Quellon folders under the known folders among them) and the doctor's
// program. The platform is used directly, not the code under test.
#pragma once

#include "base/windows_first.h"

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "support/platform_files.h"
#include "support/quellon_folders.h"
#include "support/wine.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace DoctorTestSupport {

using Quellon::ZULDesktopSDK::JsonValue;

// Paths in failure messages and snapshot changes.
inline std::string Narrow(const std::wstring& text) { return Quellon::ZULDesktopSDK::WideToUtf8(text); }

// One file or folder as a snapshot sees it. A folder's write time changes
// when an entry is made or removed in it, so a probe file that was written
// and deleted again shows too.
struct SnapshotEntry {
    DWORD attributes = 0;
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
    bool operator==(const SnapshotEntry& other) const {
        return attributes == other.attributes && size == other.size && writeTime == other.writeTime;
    }
};

using Snapshot = std::map<std::wstring, SnapshotEntry>;

inline void AddEntry(Snapshot& snapshot, const std::wstring& path, const WIN32_FIND_DATAW& data) {
    SnapshotEntry entry;
    entry.attributes = data.dwFileAttributes;
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.writeTime =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    snapshot[path] = entry;
}

// Every entry in folder, and with deep every entry below it.
inline void AddFolder(Snapshot& snapshot, const std::wstring& folder, bool deep) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        AddEntry(snapshot, path, data);
        if (deep && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            AddFolder(snapshot, path, true);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

inline void AddItself(Snapshot& snapshot, const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        AddEntry(snapshot, path, data);
        FindClose(find);
    }
}

// The trees with everything in them, and each known folder that holds a
// Quellon folder itself with its own entries (so a Quellon folder or a probe
// file made directly in one shows).
inline Snapshot TakeSnapshot(const std::vector<std::wstring>& trees, const TestSupport::QuellonPaths& quellon) {
    Snapshot snapshot;
    for (const std::wstring& base : quellon.Bases()) {
        AddItself(snapshot, base);
        AddFolder(snapshot, base, false);
        AddFolder(snapshot, base + L"\\Quellon", true);
    }
    for (const std::wstring& tree : trees) {
        AddItself(snapshot, tree);
        AddFolder(snapshot, tree, true);
    }
    return snapshot;
}

// What changed between two snapshots, one line per path; "" when nothing did.
inline std::string SnapshotChanges(const Snapshot& before, const Snapshot& after) {
    std::string changes;
    for (const auto& [path, entry] : after) {
        const auto old = before.find(path);
        if (old == before.end()) {
            changes += "added " + Narrow(path) + "\n";
        } else if (!(old->second == entry)) {
            changes += "changed " + Narrow(path) + "\n";
        }
    }
    for (const auto& [path, entry] : before) {
        if (after.count(path) == 0) {
            changes += "removed " + Narrow(path) + "\n";
        }
    }
    return changes;
}

// Whether a new file can be made in folder now (it is made and deleted again).
inline bool CanMakeAFileIn(const std::wstring& folder) {
    const std::wstring probe = folder + L"\\made-by-the-test.tmp";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    DeleteFileW(probe.c_str());
    return true;
}

// A folder in which nothing can be made while the guard lives: the Linux
// immutable flag (chattr +i) set from the Linux side, since Wine keeps no
// ACLs and the tests run as root, for whom no file mode forbids a write.
// Made() is false where that is not possible (no chattr, a file system without
// the flag, not Wine); the flag is cleared again on destruction.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::wstring folder) : folder_(std::move(folder)) {
        const std::string unixPath = TestSupport::UnixPath(folder_);
        made_ = !unixPath.empty() && TestSupport::StartLinuxProgram(L"Z:\\usr\\bin\\chattr", {"+i", unixPath}) &&
                TestSupport::WaitFor([this] { return !CanMakeAFileIn(folder_); }, 3000);
    }
    ~ImmutableFolder() {
        const std::string unixPath = TestSupport::UnixPath(folder_);
        if (!unixPath.empty() && TestSupport::StartLinuxProgram(L"Z:\\usr\\bin\\chattr", {"-i", unixPath})) {
            static_cast<void>(TestSupport::WaitFor([this] { return CanMakeAFileIn(folder_); }, 5000));  // the guard after it removes the folder
        }
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    [[nodiscard]] bool Made() const { return made_; }

private:
    std::wstring folder_;
    bool made_ = false;
};

// zul-doctor.exe beside the test program.
inline std::wstring DoctorProgram() { return TestSupport::TestProgramFolder() + L"\\zul-doctor.exe"; }

inline std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace DoctorTestSupport
