#include "base/windows_first.h"

#include "libraries/file_version.h"

#include <cstddef>
#include <vector>

namespace Quellon::ZULDesktopSDK {

std::uint64_t FileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return 0;
    }
    std::vector<unsigned char> block(size, 0);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return 0;
    }
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", &value, &length) || value == nullptr || length == 0) {
        return 0;
    }
    // The root value's length comes from the resource: read only what it covers.
    if (length < offsetof(VS_FIXEDFILEINFO, dwFileVersionLS) + sizeof(DWORD)) {
        return 0;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    if (info->dwSignature != 0xFEEF04BD) {
        return 0;
    }
    return (static_cast<std::uint64_t>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
}

}  // namespace Quellon::ZULDesktopSDK
