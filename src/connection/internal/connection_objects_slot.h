// Where the process's one ZULConnectionObjects lives, as the MinGW side keeps
// it for the framework's side, which defines the objects but, compiled for
// the Microsoft C++ ABI without its runtime, has no thread-safe one-time
// initialisation and no registration of destructors: their creation runs once
// here, under a lock, and their destruction is registered with the runtime at
// that moment, so that it runs when the library unloads.
#pragma once

#include <atomic>
#include <mutex>

namespace ZulPlugin {

class ConnectionObjectsSlot {
public:
    using Lifecycle = void (*)(void* storage);
    // Registers unload to run when the library unloads; false when it cannot.
    using UnloadRegistrar = bool (*)(void (*unload)());

    // unload must call this slot's Unload().
    ConnectionObjectsSlot(UnloadRegistrar registrar, void (*unload)()) noexcept
        : registrar_(registrar), unload_(unload) {}
    ConnectionObjectsSlot(const ConnectionObjectsSlot&) = delete;
    ConnectionObjectsSlot& operator=(const ConnectionObjectsSlot&) = delete;

    // True once the objects exist. The first successful call runs
    // create(storage) and registers unload; when that registration fails,
    // destroy(storage) runs at once and the answer is false, so that a later
    // call tries again. After Unload the answer stays false. Concurrent first
    // calls: exactly one create, and every caller that gets true sees it
    // finished. Nothing thrown inside (the lock can fail) passes.
    [[nodiscard]] bool Ready(Lifecycle create, Lifecycle destroy, void* storage) noexcept;

    // Destroys the objects, if they exist, and refuses to make them again.
    void Unload() noexcept;

private:
    const UnloadRegistrar registrar_;
    void (*const unload_)();
    std::mutex mutex_;
    std::atomic<bool> ready_{false};  // read without the lock on the fast path
    bool unloaded_ = false;
    Lifecycle destroy_ = nullptr;
    void* storage_ = nullptr;
};

}  // namespace ZulPlugin
