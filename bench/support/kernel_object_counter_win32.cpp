// Counts every call a benchmark program makes on Win32 kernel objects: the
// calls that create, wait on, signal or close a mutex, event or semaphore, and
// the handle calls, each a round trip to wineserver under Wine and a system
// call on Windows. The program is linked with --wrap for each function's import
// slot (calls through the declared import) and its name (direct calls), so that
// calls from our code and from the statically linked runtime land here.
#include "base/windows_first.h"

#include <atomic>
#include <cstdint>

#include "bench_support.h"

namespace {
std::atomic<std::uint64_t> kernelObjectCalls{0};

// As the heap count: a plain read and write, exact while one thread makes the calls.
void Count() {
    kernelObjectCalls.store(kernelObjectCalls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
}  // namespace

// For each function: the real import slot, a counting function with the same
// signature, the replacement slot that calls through the import land in, and
// the replacement for direct calls. Both reach the real function through its
// import slot: lld points the name's own import thunk, which __real_<name>
// would reach, at the wrapper as well.
#define ZUL_COUNT_KERNEL_CALL(Return, Name, Parameters, Arguments)                                  \
    extern "C" {                                                                                    \
    extern Return(WINAPI* __real___imp_##Name) Parameters;                                          \
    static Return WINAPI Counting##Name Parameters {                                                \
        Count();                                                                                    \
        return __real___imp_##Name Arguments;                                                       \
    }                                                                                               \
    Return(WINAPI* __wrap___imp_##Name) Parameters = Counting##Name;                                \
    Return WINAPI __wrap_##Name Parameters { return Counting##Name Arguments; }                     \
    }

ZUL_COUNT_KERNEL_CALL(HANDLE, CreateMutexA, (LPSECURITY_ATTRIBUTES a, BOOL b, LPCSTR c), (a, b, c))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateMutexW, (LPSECURITY_ATTRIBUTES a, BOOL b, LPCWSTR c), (a, b, c))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateMutexExW, (LPSECURITY_ATTRIBUTES a, LPCWSTR b, DWORD c, DWORD d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateEventA, (LPSECURITY_ATTRIBUTES a, BOOL b, BOOL c, LPCSTR d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateEventW, (LPSECURITY_ATTRIBUTES a, BOOL b, BOOL c, LPCWSTR d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateEventExW, (LPSECURITY_ATTRIBUTES a, LPCWSTR b, DWORD c, DWORD d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateSemaphoreA, (LPSECURITY_ATTRIBUTES a, LONG b, LONG c, LPCSTR d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(HANDLE, CreateSemaphoreW, (LPSECURITY_ATTRIBUTES a, LONG b, LONG c, LPCWSTR d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(DWORD, WaitForSingleObject, (HANDLE a, DWORD b), (a, b))
ZUL_COUNT_KERNEL_CALL(DWORD, WaitForSingleObjectEx, (HANDLE a, DWORD b, BOOL c), (a, b, c))
ZUL_COUNT_KERNEL_CALL(DWORD, WaitForMultipleObjects, (DWORD a, const HANDLE* b, BOOL c, DWORD d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(DWORD, WaitForMultipleObjectsEx, (DWORD a, const HANDLE* b, BOOL c, DWORD d, BOOL e),
                      (a, b, c, d, e))
ZUL_COUNT_KERNEL_CALL(DWORD, SignalObjectAndWait, (HANDLE a, HANDLE b, DWORD c, BOOL d), (a, b, c, d))
ZUL_COUNT_KERNEL_CALL(BOOL, ReleaseMutex, (HANDLE a), (a))
ZUL_COUNT_KERNEL_CALL(BOOL, SetEvent, (HANDLE a), (a))
ZUL_COUNT_KERNEL_CALL(BOOL, ResetEvent, (HANDLE a), (a))
ZUL_COUNT_KERNEL_CALL(BOOL, ReleaseSemaphore, (HANDLE a, LONG b, LPLONG c), (a, b, c))
ZUL_COUNT_KERNEL_CALL(BOOL, CloseHandle, (HANDLE a), (a))
ZUL_COUNT_KERNEL_CALL(BOOL, DuplicateHandle, (HANDLE a, HANDLE b, HANDLE c, LPHANDLE d, DWORD e, BOOL f, DWORD g),
                      (a, b, c, d, e, f, g))

namespace Quellon::ZULDesktopSDK::Bench {

std::uint64_t KernelObjectCalls() { return kernelObjectCalls.load(std::memory_order_relaxed); }

bool KernelObjectCallsAreCounted() {
    const std::uint64_t before = KernelObjectCalls();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (event == nullptr) {
        return false;
    }
    const bool waited = WaitForSingleObject(event, 0) == WAIT_TIMEOUT;
    CloseHandle(event);
    return waited && KernelObjectCalls() - before == 3;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
