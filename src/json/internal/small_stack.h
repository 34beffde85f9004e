// The work stack of the JSON model's tree walks, for its own files only (not
// installed): no walk recurses, so no depth of tree can exhaust the call stack.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// Lives on the call stack for small trees and moves to the heap only for large
// or deep ones. T is a small trivially copyable job.
template <typename T, std::size_t N = 32>
class SmallStack {
public:
    bool Empty() const noexcept { return inline_ == 0 && heap_.empty(); }
    void Push(const T& item) {
        if (heap_.empty() && inline_ < N) {
            items_[inline_++] = item;
        } else {
            heap_.push_back(item);
        }
    }
    // The last item pushed; the stack must not be empty.
    T& Top() noexcept { return !heap_.empty() ? heap_.back() : items_[inline_ - 1]; }
    T Pop() noexcept {
        if (!heap_.empty()) {
            T item = heap_.back();
            heap_.pop_back();
            return item;
        }
        return items_[--inline_];
    }

private:
    // Written before read: left unfilled, since the walks that make one are short.
    std::array<T, N> items_;
    std::size_t inline_ = 0;
    std::vector<T> heap_;
};

}  // namespace Quellon::ZULDesktopSDK
