// The fixed file version of a file's version resource.
#pragma once

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// (dwFileVersionMS << 32) | dwFileVersionLS of the file's version resource, so
// 5.3.4.0 is 0x0005000300040000; 0 for a file without a readable resource (or
// no file). Free of shared state; any thread.
[[nodiscard]] std::uint64_t FileVersion(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
