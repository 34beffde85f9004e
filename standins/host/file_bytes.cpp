#include "base/windows_first.h"

#include "file_bytes.h"

#include "base/unique_handle.h"

#include <rapidjson/document.h>

namespace MOR::Host {

bool ReadFileBytes(const std::wstring& path, std::uint64_t limit, std::string& bytes) {
    bytes.clear();
    Quellon::ZULDesktopSDK::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) return false;
    if (size.QuadPart < 0 || static_cast<std::uint64_t>(size.QuadPart) > limit || size.QuadPart > MAXDWORD) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (bytes.empty()) return true;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return false;
    if (read != bytes.size()) {
        SetLastError(ERROR_HANDLE_EOF);  // the file shrank while it was read
        return false;
    }
    return true;
}

bool IsWindowsImage(const std::string& bytes) { return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z'; }

bool IsJsonText(const std::string& bytes) {
    rapidjson::Document document;
    document.Parse<kScenarioParseFlags>(bytes.data(), bytes.size());
    return !document.HasParseError();
}

}  // namespace MOR::Host
