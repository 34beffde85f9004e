// A mark file that says that work a process began is not known to be
// finished: the process takes it before the work and removes it only after
// the work's last step, so that a crash at any moment leaves it for the next
// process, which then does the work again. One process (one thread) at a time
// holds it, without sharing, so that the work of two never interleaves: a
// later taker waits while an earlier one holds it. Takers may be on any
// thread of any process; one PendingMark is used by one thread at a time.
#pragma once

#include "base/unique_handle.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

class PendingMark {
public:
    PendingMark() = default;

    // Takes the mark at path (its folder must exist): creates it as a new
    // file, never through a link, or opens the one that a holder which did not
    // finish left there; waits while another holder has it, at most waitMs.
    // Not held when that time has passed or the mark cannot be made (no
    // access, a folder or a followed link in its place).
    [[nodiscard]] static PendingMark Take(const std::wstring& path, DWORD waitMs);

    [[nodiscard]] bool Held() const { return static_cast<bool>(file_); }

    // Held, and found there when taken: left by a holder that did not finish.
    [[nodiscard]] bool WasLeft() const { return wasLeft_; }

    // The work is done: removes the mark through its handle and lets it go.
    // True when it is gone. Without Clear, the mark stays when let go.
    [[nodiscard]] bool Clear();

private:
    UniqueFile file_;
    bool wasLeft_ = false;
};

// Whether a mark lies at path (a file, or a link, not a folder); reads only.
[[nodiscard]] bool IsMarked(const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
