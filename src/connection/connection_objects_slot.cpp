#include "connection/internal/connection_objects_slot.h"

namespace ZulPlugin {

bool ConnectionObjectsSlot::Ready(Lifecycle create, Lifecycle destroy, void* storage) noexcept {
    if (ready_.load(std::memory_order_acquire)) {
        return true;
    }
    try {
        std::lock_guard<std::mutex> hold(mutex_);
        if (ready_.load(std::memory_order_relaxed)) {
            return true;
        }
        if (unloaded_) {
            return false;
        }
        create(storage);
        if (!registrar_(unload_)) {
            // Nothing would destroy them at unload, and so nothing would let go of the connector then.
            destroy(storage);
            return false;
        }
        destroy_ = destroy;
        storage_ = storage;
        ready_.store(true, std::memory_order_release);
        return true;
    } catch (...) {
        return false;  // the lock could not be taken
    }
}

void ConnectionObjectsSlot::Unload() noexcept {
    Lifecycle destroy = nullptr;
    void* storage = nullptr;
    try {
        std::lock_guard<std::mutex> hold(mutex_);
        unloaded_ = true;
        ready_.store(false, std::memory_order_release);
        destroy = destroy_;
        storage = storage_;
        destroy_ = nullptr;
        storage_ = nullptr;
    } catch (...) {
        return;  // the lock could not be taken: the objects stay
    }
    // Outside the lock: the objects' destructor calls into the framework.
    if (destroy != nullptr) {
        destroy(storage);
    }
}

}  // namespace ZulPlugin
