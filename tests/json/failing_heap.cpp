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
void* __real_malloc(std::size_t size);
void* __real_realloc(void* block, std::size_t size);

void* __wrap_malloc(std::size_t size) { return Refuses(size) ? nullptr : __real_malloc(size); }
// A refused realloc leaves the block as it was, as the C library's does.
void* __wrap_realloc(void* block, std::size_t size) {
    return Refuses(size) ? nullptr : __real_realloc(block, size);
}
}

namespace JsonTestSupport {

FailingHeap::FailingHeap(std::size_t minimumBytes) : refusedBefore_(refused.load()) { refuseFrom = minimumBytes; }

FailingHeap::~FailingHeap() { refuseFrom = kNoLimit; }

std::uint64_t FailingHeap::Refused() const { return refused.load() - refusedBefore_; }

}  // namespace JsonTestSupport
