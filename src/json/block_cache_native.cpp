#include "json/block_cache.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

namespace {

// AddressSanitizer keeps freed memory away from reuse for a while, so that a
// use after free shows; a block taken again from a cache would hide it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCaching = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCaching = false;
#else
constexpr bool kCaching = true;
#endif
#else
constexpr bool kCaching = true;
#endif

// Plain data, so that it is usable at any time of the thread's life without
// the guard of an object with a destructor; the owner below gives its blocks
// back when the thread ends.
thread_local BlockCache threadCache;
thread_local bool threadOwned = false;
thread_local bool threadEnded = false;

struct CacheOwner {
    ~CacheOwner() {
        threadEnded = true;
        threadCache.Release();
    }
};

// The thread's first use: its owner is made, and destroyed when the thread ends.
void OwnThreadCache() noexcept {
    static thread_local CacheOwner owner;
    static_cast<void>(owner);
    threadOwned = true;
}

}  // namespace

BlockCache* ThreadBlockCache() noexcept {
    if (!kCaching || threadEnded) {
        return nullptr;
    }
    if (!threadOwned) {
        OwnThreadCache();
    }
    return &threadCache;
}

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
