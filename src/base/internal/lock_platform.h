// What RecursiveLock's portable part (recursive_lock.cpp) asks of its platform
// file (recursive_lock_win32.cpp, recursive_lock_native.cpp), inline where the
// fast path reads it. Not installed.
#pragma once

#include <atomic>
#include <cstdint>

#ifdef _WIN32
#include "base/thread_slot_win32.h"
#endif

namespace Quellon::ZULDesktopSDK::LockPlatform {

// The calling thread's first use of any lock: gives it its token; 0 when none
// can be given (Windows: no per-thread slot). On Windows the thread's last
// error is kept.
[[nodiscard]] std::uint64_t FirstOwnerToken() noexcept;

#ifdef _WIN32
// The TLS slot that holds each thread's token (recursive_lock_win32.cpp).
extern std::atomic<DWORD> tokenSlot;
#else
// The calling thread's token; 0 until its first use of any lock.
extern thread_local std::uint64_t threadToken;
#endif

// The calling thread's owner token: given on the thread's first use of any
// lock and never given to another thread of the process; 0 when none can be
// given. Leaves the thread's last error alone.
[[nodiscard]] inline std::uint64_t CurrentOwnerToken() noexcept {
#ifdef _WIN32
    const DWORD slot = tokenSlot.load(std::memory_order_acquire);
    if (slot != TLS_OUT_OF_INDEXES) {
        if (const auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ReadThreadSlot(slot)))) {
            return token;
        }
    }
#else
    if (threadToken != 0) {
        return threadToken;
    }
#endif
    return FirstOwnerToken();
}

// One step of a spinning thread: tells the processor that this is a wait loop,
// which frees its resources for the other hardware thread of the core and
// saves power.
inline void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace Quellon::ZULDesktopSDK::LockPlatform
