// A heap that a test can make fail. The test program is linked with --wrap
// for malloc and realloc, so that every such call of the code under test (and,
// on Windows, of the statically linked runtime) passes through here first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace JsonTestSupport {

// While one lives, every malloc and realloc of at least minimumBytes answers
// null, as an exhausted heap does; smaller requests go on as usual. One at a
// time, on the test's own thread.
class FailingHeap {
public:
    explicit FailingHeap(std::size_t minimumBytes);
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    // How many requests this one has refused so far.
    [[nodiscard]] std::uint64_t Refused() const;

private:
    std::uint64_t refusedBefore_;
};

}  // namespace JsonTestSupport
