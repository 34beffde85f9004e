#include "base/windows_first.h"

#include "json/block_cache.h"

#include <atomic>
#include <new>

#include "base/thread_slot_win32.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

// Each thread finds its cache in a thread-local slot, read without a call on
// every block (base/thread_slot_win32.h). A fiber-local slot holds the same
// cache for its callback, which gives the cache back when the thread ends and,
// when that slot is freed at unload, for every thread that still has one: a
// thread-local slot has no such callback.
// What a thread's slot holds once its cache was given back at its end: blocks
// it frees later go to the heap.
char endedMark;
void* const kEnded = &endedMark;

std::atomic<DWORD> threadSlot{TLS_OUT_OF_INDEXES};
std::atomic<DWORD> fiberSlot{FLS_OUT_OF_INDEXES};
std::atomic<bool> unloading{false};

void WINAPI GiveBack(void* cache) {
    auto* kept = static_cast<BlockCache*>(cache);
    // At a thread's end this runs on that thread; at unload it runs on the
    // unloading thread for every thread's cache.
    const DWORD slot = threadSlot.load(std::memory_order_acquire);
    if (slot != TLS_OUT_OF_INDEXES && ReadThreadSlot(slot) == cache) {
        static_cast<void>(TlsSetValue(slot, kEnded));  // cannot fail for a slot we hold
    }
    kept->Release();
    delete kept;
}

// At unload, after which nothing caches: freeing the fiber slot gives back
// every thread's cache, and no callback of this module runs at a later thread
// end (in the host's process, after a FreeLibrary, it would run where the
// module was). The thread slot is no longer read once this has run, since
// nothing caches, but it is kept until every static is gone, and given back
// only when a host frees the module (GiveBackBlockCacheSlot).
struct SlotRelease {
    ~SlotRelease() {
        unloading.store(true, std::memory_order_release);
        GiveBackSlot(fiberSlot, FLS_OUT_OF_INDEXES, [](DWORD s) { FlsFree(s); });
    }
};
SlotRelease slotRelease;

// The calling thread's first use: its cache, entered in both slots; null when
// a slot or the memory is missing.
BlockCache* MakeThreadCache() noexcept {
    const LastErrorKeeper keepLastError;
    const DWORD tls =
        SlotTakenOnce(threadSlot, TLS_OUT_OF_INDEXES, [] { return TlsAlloc(); }, [](DWORD s) { TlsFree(s); });
    const DWORD fls =
        SlotTakenOnce(fiberSlot, FLS_OUT_OF_INDEXES, [] { return FlsAlloc(&GiveBack); }, [](DWORD s) { FlsFree(s); });
    if (tls == TLS_OUT_OF_INDEXES || fls == FLS_OUT_OF_INDEXES || unloading.load(std::memory_order_acquire)) {
        return nullptr;
    }
    auto* cache = new (std::nothrow) BlockCache;
    if (cache == nullptr) {
        return nullptr;
    }
    if (!FlsSetValue(fls, cache)) {
        delete cache;
        return nullptr;
    }
    static_cast<void>(TlsSetValue(tls, cache));  // cannot fail for a slot we hold
    return cache;
}

}  // namespace

void GiveBackBlockCacheSlot() noexcept {
    GiveBackSlot(threadSlot, TLS_OUT_OF_INDEXES, [](DWORD s) { TlsFree(s); });
}

BlockCache* ThreadBlockCache() noexcept {
    if (unloading.load(std::memory_order_acquire)) {
        return nullptr;
    }
    const DWORD slot = threadSlot.load(std::memory_order_acquire);
    if (slot != TLS_OUT_OF_INDEXES) {
        void* value = ReadThreadSlot(slot);
        if (value == kEnded) {
            return nullptr;
        }
        if (value != nullptr) {
            return static_cast<BlockCache*>(value);
        }
    }
    return MakeThreadCache();
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
