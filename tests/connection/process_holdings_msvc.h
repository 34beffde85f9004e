// What a process holds that a module loaded and freed again could leave
// behind: thread-local and fiber-local slots, handles and memory. For the
// host built for the Microsoft ABI without any runtime (plugin_host_msvc.cpp),
// so the few kernel32 functions and structures it reads are declared here
// from their documented signatures and layouts (x64).
#pragma once

#include <stddef.h>

namespace ProcessHoldings {

extern "C" {
struct HeapEntry {  // PROCESS_HEAP_ENTRY
    void* data;
    unsigned long size;
    unsigned char overhead;
    unsigned char regionIndex;
    unsigned short flags;
    unsigned char blockOrRegion[24];
};
static_assert(sizeof(HeapEntry) == 40, "PROCESS_HEAP_ENTRY");

struct MemoryRegion {  // MEMORY_BASIC_INFORMATION
    void* base;
    void* allocationBase;
    unsigned long allocationProtect;
    unsigned short partitionId;
    size_t size;
    unsigned long state;
    unsigned long protect;
    unsigned long type;
};
static_assert(sizeof(MemoryRegion) == 48, "MEMORY_BASIC_INFORMATION");

struct MemoryCounters {  // PROCESS_MEMORY_COUNTERS_EX
    unsigned long cb;
    unsigned long pageFaultCount;
    size_t peakWorkingSetSize;
    size_t workingSetSize;
    size_t quotaPeakPagedPoolUsage;
    size_t quotaPagedPoolUsage;
    size_t quotaPeakNonPagedPoolUsage;
    size_t quotaNonPagedPoolUsage;
    size_t pagefileUsage;
    size_t peakPagefileUsage;
    size_t privateUsage;
};
static_assert(sizeof(MemoryCounters) == 80, "PROCESS_MEMORY_COUNTERS_EX");

__declspec(dllimport) unsigned long __stdcall TlsAlloc();
__declspec(dllimport) int __stdcall TlsFree(unsigned long index);
__declspec(dllimport) unsigned long __stdcall FlsAlloc(void* callback);
__declspec(dllimport) int __stdcall FlsFree(unsigned long index);
__declspec(dllimport) void* __stdcall CreateEventW(void* attributes, int manualReset, int initialState,
                                                   const wchar_t* name);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
__declspec(dllimport) void* __stdcall GetCurrentProcess();
__declspec(dllimport) int __stdcall GetProcessHandleCount(void* process, unsigned long* count);
__declspec(dllimport) unsigned long __stdcall GetProcessHeaps(unsigned long count, void** heaps);
__declspec(dllimport) int __stdcall HeapLock(void* heap);
__declspec(dllimport) int __stdcall HeapUnlock(void* heap);
__declspec(dllimport) int __stdcall HeapWalk(void* heap, HeapEntry* entry);
__declspec(dllimport) size_t __stdcall VirtualQuery(const void* address, MemoryRegion* region, size_t length);
__declspec(dllimport) int __stdcall K32GetProcessMemoryInfo(void* process, MemoryCounters* counters,
                                                            unsigned long size);
}

constexpr unsigned long kOutOfIndexes = 0xFFFFFFFF;  // TLS_OUT_OF_INDEXES, FLS_OUT_OF_INDEXES
constexpr unsigned short kBusyHeapEntry = 0x0004;    // PROCESS_HEAP_ENTRY_BUSY
constexpr unsigned long kCommitted = 0x1000;         // MEM_COMMIT
constexpr unsigned long kPrivate = 0x20000;          // MEM_PRIVATE

// What the process holds at one moment. Wine answers 0 for the handle count,
// so a fresh handle's value stands beside it: handles are numbered from the
// lowest free one up, and one left open keeps every later one higher.
struct Holdings {
    long freeTlsSlots = 0;
    long freeFlsSlots = 0;
    long freshHandle = 0;
    long handleCount = 0;
    long long heapBytes = 0;       // the blocks in use in every heap of the process
    long long privateBytes = 0;    // committed private memory, heaps and all
    long long privateUsage = 0;    // the system's own count of it
};

// Takes every free slot that take gives and frees them all again: how many
// there were. Counting them all, not only reading the lowest free index,
// also sees a slot left above a lower one that was given back.
template <typename Take, typename Free>
long CountFreeSlots(Take take, Free free) {
    static unsigned long taken[8192];
    long count = 0;
    while (count < static_cast<long>(sizeof taken / sizeof taken[0])) {
        const unsigned long slot = take();
        if (slot == kOutOfIndexes) break;
        taken[count++] = slot;
    }
    for (long i = 0; i < count; ++i) free(taken[i]);
    return count;
}

inline long long HeapBytesInUse() {
    static void* heaps[256];
    const unsigned long count = GetProcessHeaps(sizeof heaps / sizeof heaps[0], heaps);
    long long bytes = 0;
    for (unsigned long i = 0; i < count && i < sizeof heaps / sizeof heaps[0]; ++i) {
        if (!HeapLock(heaps[i])) continue;
        HeapEntry entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if ((entry.flags & kBusyHeapEntry) != 0) bytes += entry.size;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

inline long long CommittedPrivateBytes() {
    long long bytes = 0;
    MemoryRegion region{};
    const char* at = nullptr;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.state == kCommitted && region.type == kPrivate) bytes += static_cast<long long>(region.size);
        const char* next = static_cast<const char*>(region.base) + region.size;
        if (next <= at) break;
        at = next;
    }
    return bytes;
}

// The slots and the handle are looked at first, so that what the looking
// itself leaves for good (a table grown once) is already there when the
// memory is counted.
inline Holdings Now() {
    Holdings now;
    now.freeTlsSlots = CountFreeSlots([] { return TlsAlloc(); }, [](unsigned long slot) { TlsFree(slot); });
    now.freeFlsSlots = CountFreeSlots([] { return FlsAlloc(nullptr); }, [](unsigned long slot) { FlsFree(slot); });
    if (void* event = CreateEventW(nullptr, 1, 0, nullptr)) {
        now.freshHandle = static_cast<long>(reinterpret_cast<size_t>(event));
        CloseHandle(event);
    }
    unsigned long handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) now.handleCount = static_cast<long>(handles);
    now.heapBytes = HeapBytesInUse();
    now.privateBytes = CommittedPrivateBytes();
    MemoryCounters counters{};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        now.privateUsage = static_cast<long long>(counters.privateUsage);
    }
    return now;
}

}  // namespace ProcessHoldings
