#include "storage/access_rights.h"

#include <atomic>

namespace Quellon::ZULDesktopSDK {

namespace {
// Constant-initialised, so it holds its value before any static constructor runs.
std::atomic<std::uint32_t> defaultAccessRights{kNoAccessChange};
}  // namespace

std::uint32_t SetDefaultAccessRights(std::uint32_t value) {
    defaultAccessRights.store(value);
    return value;
}

std::uint32_t GetDefaultAccessRights() { return defaultAccessRights.load(); }

bool ApplyDefaultAccess(const std::wstring& path) { return ApplyAccess(path, GetDefaultAccessRights(), 0); }

}  // namespace Quellon::ZULDesktopSDK
