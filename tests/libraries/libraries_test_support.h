// Test support for the SDK-library tests under Wine: where the build put the
// stand-in SDK libraries, a scratch folder of the test process's own, and
// file helpers that use the platform directly (not the code under test).
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "zul_sdk_standin_layout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace LibrariesTestSupport {

using Quellon::ZULDesktopSDK::UniqueFile;

// True when the process runs under Wine (ntdll exports wine_get_version there).
inline bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The three SDK libraries with their instance suffixes.
struct SdkLibrary {
    const wchar_t* name;
    const char* suffix;
};
inline constexpr SdkLibrary kSdkLibraries[] = {
    {L"ZulSDKCore", "_ZulSDKCore"}, {L"ZulSDKUI", "_ZulSDKUI"}, {L"BeaconCore", "_BeaconCore"}};

// The stand-in versions this build made, e.g. L"5.3.4.0".
inline std::vector<std::wstring> StandInVersions() { return {ZUL_SDK_STANDIN_VERSION_LIST}; }

// <root>\<variant>\<version>\<library>.dll; version L"unversioned" for the copies without a version resource.
inline std::wstring StandInPath(const std::wstring& variant, const std::wstring& version, const std::wstring& library) {
    return std::wstring(ZUL_SDK_STANDIN_ROOT) + L"\\" + variant + L"\\" + version + L"\\" + library + L".dll";
}

// <root>\signed\<case>\<version>\<library>.dll
inline std::wstring SignedCopyPath(const std::wstring& signingCase, const std::wstring& version,
                                   const std::wstring& library) {
    return StandInPath(L"signed\\" + signingCase, version, library);
}

// "5.3.4.0" as the packed 64-bit file version 0x0005000300040000.
inline std::uint64_t PackedVersion(const std::wstring& dotted) {
    std::uint64_t packed = 0;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t end = dotted.find(L'.', start);
        packed = (packed << 16) | (std::stoul(dotted.substr(start, end - start)) & 0xFFFF);
        start = end + 1;
    }
    return packed;
}

// The directory part of this process's executable.
inline std::wstring ExecutableFolder() {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD units = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::wstring path(buffer.data(), units);
    return path.substr(0, path.find_last_of(L'\\'));
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Replaces the file's content in one step (a temporary file moved over it), so
// that a reader never sees half of it.
inline bool WriteFileBytes(const std::wstring& path, const std::string& content) {
    const std::wstring temporary = path + L".writing";
    {
        UniqueFile file(
            CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            return false;
        }
        DWORD written = 0;
        if (!content.empty() &&
            (!WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
             written != content.size())) {
            return false;
        }
    }
    return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// The whole content of a file; empty when it cannot be opened.
inline std::string ReadFileBytes(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string content;
    if (!file) {
        return content;
    }
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        content.append(buffer, read);
    }
    return content;
}

// A folder of this test process's own under the temporary folder, removed with
// everything in it on destruction.
class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        static unsigned sequence = 0;
        path_ = std::wstring(temp) + L"zul-libraries-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++sequence);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path_), ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

}  // namespace LibrariesTestSupport
