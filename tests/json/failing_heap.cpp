#include "failing_heap.h"

#include <atomic>
#include <limits>

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> refuseFrom{kNoLimit};
std::atomic<std::uint64_t> refused{0};

bool Refuses(std::size_t size) {
    if (size < refuseFrom.load(std::memory_order_relaxed)) {
        return false;
    }
    refused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

extern "C" {
#ifdef _WIN32
// Through the import slots: lld points a name's own import thunk, which
// __real_<name> reaches, at the wrapper as well.
extern void* (*__real___imp_malloc)(std::size_t size);
extern void* (*__real___imp_realloc)(void* block, std::size_t size);
#define ZUL_REAL(name) __real___imp_##name
#else
void* __real_malloc(std::size_t size);
void* __real_realloc(void* block, std::size_t size);
#define ZUL_REAL(name) __real_##name
#endif

void* __wrap_malloc(std::size_t size) { return Refuses(size) ? nullptr : ZUL_REAL(malloc)(size); }
// A refused realloc leaves the block as it was, as the C library's does.
void* __wrap_realloc(void* block, std::size_t size) {
    return Refuses(size) ? nullptr : ZUL_REAL(realloc)(block, size);
}

#ifdef _WIN32
void* (*__wrap___imp_malloc)(std::size_t size) = __wrap_malloc;
void* (*__wrap___imp_realloc)(void* block, std::size_t size) = __wrap_realloc;
#endif
}

namespace JsonTestSupport {

FailingHeap::FailingHeap(std::size_t minimumBytes) : refusedBefore_(refused.load()) { refuseFrom = minimumBytes; }

FailingHeap::~FailingHeap() { refuseFrom = kNoLimit; }

std::uint64_t FailingHeap::Refused() const { return refused.load() - refusedBefore_; }

}  // namespace JsonTestSupport
