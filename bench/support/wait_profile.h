// Where the threads of a benchmark wait: a profile of the calls on which
// threads of the whole road can meet, taken by wrapping them in the program
// (linked with zul_bench_wait_profile, Windows only). Only threads that are
// between ProfileThread's construction and destruction are recorded, and
// only while a profile is running; otherwise a wrapped call costs one test.
#pragma once

#include <cstdint>

namespace Quellon::ZULDesktopSDK::Bench {

// The time of every thread in one profile, in seconds, by what it was spent in.
struct WaitProfile {
    double registryLock = 0;      // RecursiveLock::Acquire inside CoreSender: the registry's lock
    double registryAccessor = 0;  // the rest of CoreSender
    double otherLocks = 0;        // RecursiveLock::Acquire elsewhere: the facets' and the senders' locks
    double heap = 0;              // malloc, calloc, realloc and free of this program's code
    std::uint64_t sleeps = 0;     // waits of a RecursiveLock on its condition variable
};

// Records the calling thread into slot (0 .. kProfileThreads - 1) for its life.
class ProfileThread {
public:
    explicit ProfileThread(unsigned slot);
    ~ProfileThread();
    ProfileThread(const ProfileThread&) = delete;
    ProfileThread& operator=(const ProfileThread&) = delete;
};
constexpr unsigned kProfileThreads = 64;

// Clears every slot and starts recording; StopWaitProfile stops and sums the
// slots. Called while no recorded thread runs.
void StartWaitProfile();
WaitProfile StopWaitProfile();

}  // namespace Quellon::ZULDesktopSDK::Bench
