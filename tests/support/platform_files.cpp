#include "support/platform_files.h"

#include "json/text_conversion.h"
#include "support/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace TestSupport {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolderPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ReadFileText(const std::wstring& path) { return ReadWholeFile(path).value_or("<missing>"); }

std::string ReadFileBytes(const std::wstring& path) { return ReadWholeFile(path).value_or(std::string()); }

void WriteFileText(const std::wstring& path, const std::string& content) {
    static_cast<void>(WriteWholeFile(path, content));  // the test sees a failed write in what it reads
}

bool WriteFileBytes(const std::wstring& path, const std::string& content) {
    const std::wstring temporary = path + L".writing";
    return WriteWholeFile(temporary, content) &&
           MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void MakeFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

void MakeFolders(const std::wstring& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
}

namespace {

void ClearReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
}

}  // namespace

void RemoveTree(const std::wstring& path) {
    // A read-only file cannot be deleted, so the tree is made writable first.
    ClearReadOnly(path);
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(std::filesystem::path(path), error), end;
         !error && it != end; it.increment(error)) {
        ClearReadOnly(it->path().wstring());
    }
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path), ignored);
}

std::wstring CopyInto(const std::wstring& source, const std::wstring& folder, const std::wstring& name) {
    MakeFolders(folder);
    const std::wstring target = folder + L"\\" + name;
    EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE))
        << "copy to " << Quellon::ZULDesktopSDK::WideToUtf8(target);
    return target;
}

std::wstring TestProgramFolder() {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD units = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    const std::wstring path(buffer.data(), units);
    return path.substr(0, path.find_last_of(L'\\'));
}

}  // namespace TestSupport
