// What RecursiveLock's portable part (recursive_lock.cpp) asks of its platform
// file (recursive_lock_win32.cpp, recursive_lock_std.cpp). Not installed.
#pragma once

#include <cstdint>

namespace Quellon::ZULDesktopSDK::LockPlatform {

// The calling thread's owner token: given on the thread's first use of any
// lock and never given to another thread of the process; 0 when none can be
// given (Windows: no per-thread slot). On Windows the thread's last error is kept.
[[nodiscard]] std::uint64_t CurrentOwnerToken() noexcept;

// One step of a spinning thread: tells the processor that this is a wait loop,
// which frees its resources for the other hardware thread of the core and
// saves power.
inline void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace Quellon::ZULDesktopSDK::LockPlatform
