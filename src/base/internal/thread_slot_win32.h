// Reading a thread-local slot of the process (TlsAlloc) on the hot paths of the
// lock and the JSON model's block cache. Windows only; not installed.
#pragma once

#include "base/windows_first.h"

#include <winternl.h>

#include <cstddef>

namespace Quellon::ZULDesktopSDK {

// The calling thread's environment block, from its own address in the block
// (NT_TIB::Self) at gs. Read here rather than with NtCurrentTeb, whose
// segment read GCC 12 takes for an access beyond an array.
inline TEB* CurrentThreadBlock() noexcept {
    TEB* block;
    __asm__("movq %%gs:%c1, %0" : "=r"(block) : "i"(offsetof(NT_TIB, Self)));
    return block;
}

// The calling thread's value of slot (null until it set one). The first 64
// slots lie in the thread's environment block (TEB::TlsSlots, winternl.h),
// where TlsGetValue reads them too; read there directly, a slot costs no call
// and leaves the thread's last error alone, which TlsGetValue clears.
inline void* ReadThreadSlot(DWORD slot) noexcept {
    constexpr DWORD kSlotsInTheTeb = sizeof(static_cast<TEB*>(nullptr)->TlsSlots) / sizeof(void*);
    if (slot < kSlotsInTheTeb) {
        return CurrentThreadBlock()->TlsSlots[slot];
    }
    const DWORD error = GetLastError();
    void* value = TlsGetValue(slot);
    SetLastError(error);
    return value;
}

}  // namespace Quellon::ZULDesktopSDK
