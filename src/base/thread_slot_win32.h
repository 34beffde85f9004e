// The thread-local slots of the lock and the JSON model's block cache: taking
// one once per load, reading it on their hot paths, giving it back when a host
// frees the module, and keeping the thread's last error across all of them.
// Windows only; not installed.
#pragma once

#include "base/windows_first.h"

#include <winternl.h>

#include <atomic>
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

// Restores the thread's last error when the scope ends: taking and setting a
// slot, or a timed-out wait, may change it, and the callers must not.
class LastErrorKeeper {
public:
    LastErrorKeeper() noexcept : error_(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(error_); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
    DWORD error_;
};

// The slot held in slot, taken with make on first use (TlsAlloc, FlsAlloc);
// empty (TLS_OUT_OF_INDEXES, FLS_OUT_OF_INDEXES) when none is left. Of two
// threads that take one at once, the second frees its own with free.
template <typename Make, typename Free>
DWORD SlotTakenOnce(std::atomic<DWORD>& slot, DWORD empty, Make make, Free free) noexcept {
    const DWORD current = slot.load(std::memory_order_acquire);
    if (current != empty) {
        return current;
    }
    const DWORD fresh = make();
    if (fresh == empty) {
        return fresh;
    }
    DWORD expected = empty;
    if (!slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        free(fresh);  // another thread was first; nothing was stored in ours
        return expected;
    }
    return fresh;
}

// Frees the slot held in slot, if one is, with free, and leaves it empty.
template <typename Free>
void GiveBackSlot(std::atomic<DWORD>& slot, DWORD empty, Free free) noexcept {
    const DWORD held = slot.exchange(empty, std::memory_order_acq_rel);
    if (held != empty) {
        free(held);
    }
}

// Gives back the lock's slot (recursive_lock_win32.cpp). For the module's entry
// point only, when a host frees the module with FreeLibrary, once the runtime
// has destroyed its statics: no code of the module runs after that, so no lock
// reads the slot again (and TlsAlloc starts a later owner of the index at zero
// in every thread, whatever a thread held there). Never at process exit, where
// the module leaves the process alone. The loader calls the entry point under
// its lock, with no other thread in the module.
void GiveBackLockSlot() noexcept;

}  // namespace Quellon::ZULDesktopSDK
