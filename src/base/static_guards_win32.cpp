// The one-time construction of function-local statics (the C++ ABI's
// __cxa_guard_acquire, __cxa_guard_release and __cxa_guard_abort), for a
// module that a host may load and free again and again. The C++ library's own
// guards wait on the statically linked thread library's once-flag, whose
// first use on a thread takes a TLS slot for the module, an event and a
// thread handle that nothing gives back when the module is freed: a host that
// loads and frees it some 350 times runs out of TLS slots and aborts. These
// wait on one SRW lock and one condition variable, which own no kernel object
// and need no slot, so nothing is left when the module goes.
//
// Linked as objects (not from an archive) into the modules that must leave
// nothing behind, so that the linker takes these and never the C++ library's.
// Thread safety: any thread; concurrent first uses of one static construct it
// once, and every caller sees it constructed. A static whose construction
// throws is left unconstructed, and the next use tries again.
#include "base/windows_first.h"

#include <cstdint>

namespace {

// Zero is each one's initial state, so they exist before any dynamic
// initialisation and after every destruction, and own nothing to free.
SRWLOCK guards = SRWLOCK_INIT;
CONDITION_VARIABLE constructed = CONDITION_VARIABLE_INIT;

// The ABI fixes only the guard's first byte: non-zero once the static is
// constructed, read by the compiler's inline check before it calls here. The
// second byte is ours: a thread is constructing it.
unsigned char* DoneByte(std::uint64_t* guard) { return reinterpret_cast<unsigned char*>(guard); }
unsigned char* BusyByte(std::uint64_t* guard) { return reinterpret_cast<unsigned char*>(guard) + 1; }

// Ends a construction, done or abandoned, and wakes the threads that waited
// for it (and any waiting for another static: they look again and sleep on).
void EndConstruction(std::uint64_t* guard, bool done) noexcept {
    AcquireSRWLockExclusive(&guards);
    *BusyByte(guard) = 0;
    if (done) {
        __atomic_store_n(DoneByte(guard), 1, __ATOMIC_RELEASE);
    }
    ReleaseSRWLockExclusive(&guards);
    WakeAllConditionVariable(&constructed);
}

}  // namespace

// 1: the caller constructs the static and then calls release (or abort if the
// construction throws); 0: it is constructed. A thread that finds another one
// constructing it waits until that one ends.
extern "C" int __cxa_guard_acquire(std::uint64_t* guard) noexcept {
    if (__atomic_load_n(DoneByte(guard), __ATOMIC_ACQUIRE) != 0) {
        return 0;
    }
    AcquireSRWLockExclusive(&guards);
    for (;;) {
        if (__atomic_load_n(DoneByte(guard), __ATOMIC_ACQUIRE) != 0) {
            ReleaseSRWLockExclusive(&guards);
            return 0;
        }
        if (*BusyByte(guard) == 0) {
            *BusyByte(guard) = 1;
            ReleaseSRWLockExclusive(&guards);
            return 1;
        }
        // Cannot fail without a time limit.
        static_cast<void>(SleepConditionVariableSRW(&constructed, &guards, INFINITE, 0));
    }
}

extern "C" void __cxa_guard_release(std::uint64_t* guard) noexcept { EndConstruction(guard, true); }

extern "C" void __cxa_guard_abort(std::uint64_t* guard) noexcept { EndConstruction(guard, false); }
