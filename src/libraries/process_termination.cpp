#include "libraries/process_termination.h"

#include <atomic>

namespace Quellon::ZULDesktopSDK {

namespace {
// Constant-initialised, so it is valid before and after every other static.
std::atomic<bool> processTerminating{false};
}  // namespace

void NoteProcessDetach(bool terminating) noexcept { processTerminating.store(terminating, std::memory_order_release); }

bool ProcessIsTerminating() noexcept { return processTerminating.load(std::memory_order_acquire); }

}  // namespace Quellon::ZULDesktopSDK
