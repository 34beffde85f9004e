// Test support for the Windows storage tests: a scratch folder of the test
// process's own inside the prefix's temporary folder, small file helpers that
// use the platform directly (not the code under test), and links made from the
// Linux side, which is the only way to get a real link under Wine.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"

#include <winnetwk.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace StorageTestSupport {

using Quellon::ZULDesktopSDK::UniqueFile;
using Quellon::ZULDesktopSDK::UniqueHandle;

// True when the process runs under Wine (ntdll exports wine_get_version there).
inline bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The Linux path of a Windows path under Wine; empty elsewhere or on failure.
inline std::string UnixPath(const std::wstring& path) {
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto convert =
        kernel32 != nullptr
            ? reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")))
            : nullptr;
    if (convert == nullptr) {
        return std::string();
    }
    char* name = convert(path.c_str());
    if (name == nullptr) {
        return std::string();
    }
    std::string result(name);
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// The same file or folder under another name: under Wine, its path on drive Z:
// (the Linux root), where C:\... shows as Z:\...\dosdevices\c:\...; empty
// elsewhere or on failure.
inline std::wstring OtherNameOf(const std::wstring& path) {
    const std::string unixPath = UnixPath(path);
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

// Starts a Linux program under Wine. Its process handle cannot be waited for,
// so callers poll for the program's effect.
inline bool StartLinuxProgram(const std::wstring& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::string& argument : arguments) {
        commandLine += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    return true;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(5);
    }
    return true;
}

// A folder symbolic link at link pointing to target, made with Linux ln -s.
// False when that is not possible here (not Wine, or ln failed).
inline bool MakeLinuxFolderLink(const std::wstring& target, const std::wstring& link) {
    const std::string unixTarget = UnixPath(target);
    const std::string unixLink = UnixPath(link);
    if (unixTarget.empty() || unixLink.empty() ||
        !StartLinuxProgram(L"Z:\\bin\\ln", {"-s", unixTarget, unixLink})) {
        return false;
    }
    return WaitFor([&] {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    });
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

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void WriteFileText(const std::wstring& path, const std::string& content) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file && !content.empty()) {
        WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    }
}

// The whole content of a file; "<missing>" when it cannot be opened.
inline std::string ReadFileText(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return "<missing>";
    }
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        content.append(buffer, read);
    }
    return content;
}

inline void MakeFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

// A folder of this test process's own under the temporary folder, removed
// with everything in it (links included, never followed) on destruction.
class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        static unsigned sequence = 0;
        path_ = std::wstring(temp) + L"zul-storage-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++sequence);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ScratchFolder() {
        // Wine's own removal follows Linux links, so under Wine the tree goes from the Linux side.
        const std::string unixPath = RunningUnderWine() ? UnixPath(path_) : std::string();
        if (!unixPath.empty() && StartLinuxProgram(L"Z:\\bin\\rm", {"-rf", unixPath}) &&
            WaitFor([&] { return !Exists(path_); })) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path_), ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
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
        MakeFolder(top);
        MakeFolder(root);
        for (const auto& [relative, content] : Content()) {
            if (content == kFolder) {
                MakeFolder(root + L"\\" + relative);
            } else {
                WriteFileText(root + L"\\" + relative, content);
            }
        }
        WriteFileText(victimFile, "victim!");
        MakeFolder(victimFolder);
        WriteFileText(victimFolder + L"\\kept.txt", "kept");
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
        return ReadFileText(victimFile) == "victim!" && ReadFileText(victimFolder + L"\\kept.txt") == "kept";
    }

    const std::wstring top;
    const std::wstring root;
    const std::wstring victimFile;
    const std::wstring victimFolder;
};

}  // namespace StorageTestSupport
