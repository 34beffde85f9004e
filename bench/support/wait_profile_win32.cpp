// The wait profile (wait_profile.h). The program is linked with --wrap for the
// registry's CoreSender, RecursiveLock::Acquire, the C heap's functions and
// SleepConditionVariableSRW, so that calls from the plug-in's code, the
// baseline's and the statically linked runtime land here first. Times are read
// from the processor's time-stamp counter, a few nanoseconds a reading, and
// kept per thread on cache lines of their own; the slot of a thread is found
// through a TLS slot, whose reading keeps the thread's last error.
#include "base/windows_first.h"

#include "support/wait_profile.h"

#include <intrin.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace Quellon::ZULDesktopSDK {
class LibraryMessageSenderZULSDKWrapper;
class RecursiveLock;
}  // namespace Quellon::ZULDesktopSDK

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

struct alignas(64) Slot {
    std::uint64_t registryLock;
    std::uint64_t registry;  // all of CoreSender, its lock included
    std::uint64_t otherLocks;
    std::uint64_t heap;
    std::uint64_t sleeps;
    bool inRegistry;
};

Slot slots[kProfileThreads];
std::atomic<bool> recording{false};
const DWORD slotIndex = TlsAlloc();

// The recording slot of the calling thread, or null.
Slot* Current() {
    if (!recording.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    const DWORD error = GetLastError();
    Slot* slot = static_cast<Slot*>(TlsGetValue(slotIndex));
    SetLastError(error);
    return slot;
}

// Time-stamp counter ticks a second, measured once against the steady clock.
double TicksPerSecond() {
    static const double rate = [] {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t first = __rdtsc();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::uint64_t last = __rdtsc();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<double>(last - first) / seconds;
    }();
    return rate;
}

// Adds the ticks of the scope to a counter of the thread's slot.
class Timed {
public:
    Timed(Slot* slot, std::uint64_t Slot::*counter) : slot_(slot), counter_(counter), start_(slot ? __rdtsc() : 0) {}
    ~Timed() {
        if (slot_ != nullptr) {
            slot_->*counter_ += __rdtsc() - start_;
        }
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    Slot* slot_;
    std::uint64_t Slot::*counter_;
    std::uint64_t start_;
};

}  // namespace

ProfileThread::ProfileThread(unsigned slot) {
    TlsSetValue(slotIndex, slot < kProfileThreads ? &slots[slot] : nullptr);
}

ProfileThread::~ProfileThread() { TlsSetValue(slotIndex, nullptr); }

void StartWaitProfile() {
    static_cast<void>(TicksPerSecond());  // measured before anything is recorded
    for (Slot& slot : slots) {
        slot = Slot{};
    }
    recording.store(true);
}

WaitProfile StopWaitProfile() {
    recording.store(false);
    WaitProfile profile;
    const double rate = TicksPerSecond();
    for (const Slot& slot : slots) {
        profile.registryLock += static_cast<double>(slot.registryLock) / rate;
        profile.registryAccessor += static_cast<double>(slot.registry - slot.registryLock) / rate;
        profile.otherLocks += static_cast<double>(slot.otherLocks) / rate;
        profile.heap += static_cast<double>(slot.heap) / rate;
        profile.sleeps += slot.sleeps;
    }
    return profile;
}

}  // namespace Quellon::ZULDesktopSDK::Bench

using Quellon::ZULDesktopSDK::LibraryMessageSenderZULSDKWrapper;
using Quellon::ZULDesktopSDK::RecursiveLock;
using Quellon::ZULDesktopSDK::Bench::Current;
using Quellon::ZULDesktopSDK::Bench::Slot;
using Quellon::ZULDesktopSDK::Bench::Timed;

// The wrapped functions under their linker names: Quellon::ZULDesktopSDK::
// CoreSender() and RecursiveLock::Acquire(std::int64_t), whose object
// argument comes first as a member function's does.
extern "C" {
LibraryMessageSenderZULSDKWrapper* __real__ZN7Quellon13ZULDesktopSDK10CoreSenderEv();
bool __real__ZN7Quellon13ZULDesktopSDK13RecursiveLock7AcquireEx(RecursiveLock* lock, long long timeoutMs);
// The imported functions are reached through their import slots, also wrapped:
// lld points a name's own import thunk, which __real_<name> reaches, at the
// wrapper as well.
extern void* (*__real___imp_malloc)(std::size_t size);
extern void* (*__real___imp_calloc)(std::size_t count, std::size_t size);
extern void* (*__real___imp_realloc)(void* block, std::size_t size);
extern void (*__real___imp_free)(void* block);
extern BOOL(WINAPI* __real___imp_SleepConditionVariableSRW)(PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG);

LibraryMessageSenderZULSDKWrapper* __wrap__ZN7Quellon13ZULDesktopSDK10CoreSenderEv() {
    Slot* slot = Current();
    if (slot == nullptr) {
        return __real__ZN7Quellon13ZULDesktopSDK10CoreSenderEv();
    }
    const Timed timed(slot, &Slot::registry);
    slot->inRegistry = true;
    LibraryMessageSenderZULSDKWrapper* sender = __real__ZN7Quellon13ZULDesktopSDK10CoreSenderEv();
    slot->inRegistry = false;
    return sender;
}

bool __wrap__ZN7Quellon13ZULDesktopSDK13RecursiveLock7AcquireEx(RecursiveLock* lock, long long timeoutMs) {
    Slot* slot = Current();
    const Timed timed(slot, slot != nullptr && slot->inRegistry ? &Slot::registryLock : &Slot::otherLocks);
    return __real__ZN7Quellon13ZULDesktopSDK13RecursiveLock7AcquireEx(lock, timeoutMs);
}

void* __wrap_malloc(std::size_t size) {
    const Timed timed(Current(), &Slot::heap);
    return __real___imp_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    const Timed timed(Current(), &Slot::heap);
    return __real___imp_calloc(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
    const Timed timed(Current(), &Slot::heap);
    return __real___imp_realloc(block, size);
}
void __wrap_free(void* block) {
    const Timed timed(Current(), &Slot::heap);
    __real___imp_free(block);
}
void* (*__wrap___imp_malloc)(std::size_t size) = __wrap_malloc;
void* (*__wrap___imp_calloc)(std::size_t count, std::size_t size) = __wrap_calloc;
void* (*__wrap___imp_realloc)(void* block, std::size_t size) = __wrap_realloc;
void (*__wrap___imp_free)(void* block) = __wrap_free;

static BOOL WINAPI CountingSleepConditionVariableSRW(PCONDITION_VARIABLE variable, PSRWLOCK lock, DWORD ms,
                                                      ULONG flags) {
    if (Slot* slot = Current()) {
        ++slot->sleeps;
    }
    return __real___imp_SleepConditionVariableSRW(variable, lock, ms, flags);
}
BOOL(WINAPI* __wrap___imp_SleepConditionVariableSRW)(PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG) =
    CountingSleepConditionVariableSRW;
BOOL WINAPI __wrap_SleepConditionVariableSRW(PCONDITION_VARIABLE variable, PSRWLOCK lock, DWORD ms, ULONG flags) {
    return CountingSleepConditionVariableSRW(variable, lock, ms, flags);
}
}
