// Test support for the Windows storage tests: their scratch folder (the shared
// one, removed from the Linux side), another name of a path, links made from
// the Linux side (the only way to get a real link under Wine), mapped drives,
// and a tree whose names begin with "..".
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/wine.h"

#include <winnetwk.h>

#include <map>
#include <string>
#include <vector>

namespace StorageTestSupport {

using Quellon::ZULDesktopSDK::UniqueFile;
using Quellon::ZULDesktopSDK::UniqueHandle;

// The same file or folder under another name: under Wine, its path on drive Z:
// (the Linux root), where C:\... shows as Z:\...\dosdevices\c:\...; empty
// elsewhere or on failure.
inline std::wstring OtherNameOf(const std::wstring& path) {
    const std::string unixPath = TestSupport::UnixPath(path);
    if (unixPath.empty() || unixPath[0] != '/') {
        return std::wstring();
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), static_cast<int>(unixPath.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
    if (units <= 0 ||
        MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), static_cast<int>(unixPath.size()), wide.data(), units) != units) {
        return std::wstring();
    }
    for (wchar_t& unit : wide) {
        if (unit == L'/') {
            unit = L'\\';
        }
    }
    return L"Z:" + wide;
}

// A folder symbolic link at link pointing to target, made with Linux ln -s.
// False when that is not possible here (not Wine, or ln failed).
inline bool MakeLinuxFolderLink(const std::wstring& target, const std::wstring& link) {
    const std::string unixTarget = TestSupport::UnixPath(target);
    const std::string unixLink = TestSupport::UnixPath(link);
    if (unixTarget.empty() || unixLink.empty() ||
        !TestSupport::StartLinuxProgram(L"Z:\\bin\\ln", {"-s", unixTarget, unixLink})) {
        return false;
    }
    return TestSupport::WaitFor([&] {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    });
}

// A file symbolic link at link pointing to target, made with Linux ln -s; a
// target that does not exist gives a dangling link (Wine shows that to no
// call: only an exclusive create at its name fails). False when that is not
// possible here (not Wine, or ln failed).
inline bool MakeLinuxFileLink(const std::wstring& target, const std::wstring& link) {
    if (TestSupport::Exists(link)) {
        return false;
    }
    // The link is seen to exist only through an existing target: a placeholder stands in for a missing one.
    const bool placeholder = !TestSupport::Exists(target);
    if (placeholder) {
        TestSupport::WriteFileText(target, "placeholder");
    }
    const std::string unixTarget = TestSupport::UnixPath(target);
    const std::string unixLink = TestSupport::UnixPath(link);
    const bool made = !unixTarget.empty() && !unixLink.empty() &&
                      TestSupport::StartLinuxProgram(L"Z:\\bin\\ln", {"-s", unixTarget, unixLink}) &&
                      TestSupport::WaitFor([&] { return TestSupport::Exists(link); });
    if (placeholder && !DeleteFileW(target.c_str())) {
        return false;
    }
    return made;
}

// A second name for the file target (a hard link); false when it cannot be made.
inline bool MakeHardLink(const std::wstring& target, const std::wstring& link) {
    return CreateHardLinkW(link.c_str(), target.c_str(), nullptr) != FALSE;
}

// The first drive letter D: to Z: that is mapped to a network share, or "".
inline std::wstring FirstMappedDrive() {
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        const std::wstring drive{letter, L':'};
        wchar_t remote[1024] = {};
        DWORD units = 1024;
        if (WNetGetConnectionW(drive.c_str(), remote, &units) == NO_ERROR) {
            return drive;
        }
    }
    return std::wstring();
}

// The storage tests' scratch folder. Their trees hold Linux links, which only
// a removal from the Linux side leaves unfollowed.
class ScratchFolder : public TestSupport::ScratchFolder {
public:
    ScratchFolder() : TestSupport::ScratchFolder(TestSupport::ScratchRemoval::FromLinuxSide) {}
};

// A tree at <base>\t\a whose names begin with "..", and the victims: the
// paths where a join that reads "..name" as ".." followed by "name" would land
// ("<base>\t\a" + "..victim.txt" as "<base>\tvictim.txt", the folder "..x"
// as "<base>\tx"). base must exist. Sizes: 1 + 2 + 3 + 4 bytes in the tree.
class DotNameTree {
public:
    explicit DotNameTree(const std::wstring& base)
        : top(base + L"\\t"), root(base + L"\\t\\a"), victimFile(base + L"\\tvictim.txt"),
          victimFolder(base + L"\\tx") {
        TestSupport::MakeFolder(top);
        TestSupport::MakeFolder(root);
        for (const auto& [relative, content] : Content()) {
            if (content == kFolder) {
                TestSupport::MakeFolder(root + L"\\" + relative);
            } else {
                TestSupport::WriteFileText(root + L"\\" + relative, content);
            }
        }
        TestSupport::WriteFileText(victimFile, "victim!");
        TestSupport::MakeFolder(victimFolder);
        TestSupport::WriteFileText(victimFolder + L"\\kept.txt", "kept");
    }

    static constexpr const char* kFolder = "<folder>";

    // Every entry under root by its path relative to root, each folder before
    // its content; folders map to kFolder.
    static std::map<std::wstring, std::string> Content() {
        return {{L"..victim.txt", "1"}, {L"plain.txt", "22"}, {L"..x", kFolder},
                {L"..x\\..cfg", "333"}, {L"..x\\y.txt", "4444"}};
    }

    // Whether both victims still hold exactly what they were given.
    bool VictimsIntact() const {
        return TestSupport::ReadFileText(victimFile) == "victim!" &&
               TestSupport::ReadFileText(victimFolder + L"\\kept.txt") == "kept";
    }

    const std::wstring top;
    const std::wstring root;
    const std::wstring victimFile;
    const std::wstring victimFolder;
};

}  // namespace StorageTestSupport
