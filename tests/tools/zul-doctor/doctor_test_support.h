// Test support for zul-doctor under Wine: the Quellon folders under the known
// folders (set aside while a test runs), snapshots of folder trees, and
// running the doctor and the probe host as child processes. The platform is
// used directly, not the code under test.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "support/child_process.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace DoctorTestSupport {

using Quellon::ZULDesktopSDK::JsonValue;

inline std::wstring KnownFolder(const GUID& id) {
    PWSTR text = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &text)) && text != nullptr) {
        path = text;
    }
    CoTaskMemFree(text);
    return path;
}

// The folders that hold the Quellon folders the plug-in and the doctor use.
struct KnownBases {
    std::wstring roaming = KnownFolder(FOLDERID_RoamingAppData);
    std::wstring programData = KnownFolder(FOLDERID_ProgramData);
    std::wstring commonFiles = KnownFolder(FOLDERID_ProgramFilesCommon);

    std::vector<std::wstring> All() const { return {roaming, programData, commonFiles}; }
    std::wstring SdkBinFolder() const { return commonFiles + L"\\Quellon\\ZulDesktopSDK\\bin"; }
    std::wstring BeaconBinFolder() const { return commonFiles + L"\\Quellon\\ZulBeaconClient\\bin"; }
    std::wstring SdkDataFolder() const { return roaming + L"\\Quellon\\ZULSDK"; }
};

// Moves every Quellon folder under the known folders aside for the test's
// life, so that each test starts without them, and puts them back afterwards
// (removing what the test made). Tests that use it hold the CTest resource
// lock ZUL_QUELLON_FOLDERS_LOCK (cmake/ZulTesting.cmake).
class QuellonFoldersSetAside {
public:
    QuellonFoldersSetAside() {
        for (const std::wstring& base : bases_.All()) {
            const std::wstring folder = base + L"\\Quellon";
            const std::wstring aside = base + L"\\Quellon.set-aside-by-doctor-test";
            if (TestSupport::Exists(aside)) {
                ADD_FAILURE() << "a Quellon folder set aside earlier is still there: " << Narrow(aside);
                continue;
            }
            if (TestSupport::Exists(folder) && !MoveFileExW(folder.c_str(), aside.c_str(), 0)) {
                ADD_FAILURE() << "cannot set " << Narrow(folder) << " aside: " << GetLastError();
                continue;
            }
            moved_.push_back({folder, aside, TestSupport::Exists(aside)});
        }
    }
    ~QuellonFoldersSetAside() {
        for (const Moved& moved : moved_) {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(moved.folder), ignored);
            if (moved.hadOne) {
                MoveFileExW(moved.aside.c_str(), moved.folder.c_str(), 0);
            }
        }
    }
    QuellonFoldersSetAside(const QuellonFoldersSetAside&) = delete;
    QuellonFoldersSetAside& operator=(const QuellonFoldersSetAside&) = delete;

    const KnownBases& Bases() const { return bases_; }

    static std::string Narrow(const std::wstring& text) { return Quellon::ZULDesktopSDK::WideToUtf8(text); }

private:
    struct Moved {
        std::wstring folder;
        std::wstring aside;
        bool hadOne;
    };
    KnownBases bases_;
    std::vector<Moved> moved_;
};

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

// The trees with everything in them, and each known base itself with its own
// entries (so a Quellon folder or a probe file made directly in a base shows).
inline Snapshot TakeSnapshot(const std::vector<std::wstring>& trees, const KnownBases& bases) {
    Snapshot snapshot;
    for (const std::wstring& base : bases.All()) {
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
            changes += "added " + QuellonFoldersSetAside::Narrow(path) + "\n";
        } else if (!(old->second == entry)) {
            changes += "changed " + QuellonFoldersSetAside::Narrow(path) + "\n";
        }
    }
    for (const auto& [path, entry] : before) {
        if (after.count(path) == 0) {
            changes += "removed " + QuellonFoldersSetAside::Narrow(path) + "\n";
        }
    }
    return changes;
}

// zul-doctor.exe beside the test program.
inline std::wstring DoctorProgram() { return TestSupport::TestProgramFolder() + L"\\zul-doctor.exe"; }

inline std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace DoctorTestSupport
