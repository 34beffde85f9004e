#include "base/windows_first.h"

#include "libraries/library_registry.h"

#include "base/recursive_lock.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/sdk_configuration.h"
#include "libraries/sdk_libraries.h"
#include "storage/data_folders.h"

#include <atomic>
#include <memory>

namespace Quellon::ZULDesktopSDK {

namespace {

using Sender = LibraryMessageSenderZULSDKWrapper;

// One shared sender: the owner, and the plain pointer every accessor returns.
struct SenderSlot {
    std::atomic<Sender*> sender{nullptr};
    std::shared_ptr<Sender> owner;  // set once, by whoever published sender
};

// The module's statics of the SDK libraries, in the one place that fixes their
// order. C++ leaves the order of dynamic initialisation across translation
// units unspecified, so nothing here relies on another file's statics having
// been built first, or being destroyed later, except as arranged below.
//
// At load, in this order:
//   1. the location cache with its lock: ProductLibraryPathCache::
//      Instance() runs in the first member's initialiser, so the cache's
//      construction completes before this object's, and the runtime destroys
//      it after this object;
//   2. the shared null value needs nothing: it is constant-initialised, so it
//      exists before any dynamic initialisation, and as a null handle it owns
//      no node, so its destruction releases nothing and leaves it a valid
//      null handle for every static destroyed after it, wherever the runtime
//      places that no-op among the steps below;
//   3. the core, UI and beacon slots, empty;
//   4. the core, UI and beacon registry locks.
// At unload members go in reverse: the beacon, UI and core locks are destroyed,
// then the slots release the senders beacon, UI, core (each calls its
// library's "Finalize" and frees it, or leaves it alone when the process is
// ending: ProcessIsTerminating), then the location cache goes last.
// The connection objects are made at the first Connect, after this object, so
// they are destroyed before it, and nothing sends once the senders are gone.
class RegistryStatics {
public:
    RegistryStatics() : locationCache(ProductLibraryPathCache::Instance()) {}
    RegistryStatics(const RegistryStatics&) = delete;
    RegistryStatics& operator=(const RegistryStatics&) = delete;

    ProductLibraryPathCache& locationCache;  // first: see above
    SenderSlot core;
    SenderSlot ui;
    SenderSlot beacon;
    RecursiveLock coreLock;
    RecursiveLock uiLock;
    RecursiveLock beaconLock;
};

// Built on first use, which the initialiser below makes the module's load,
// unless an earlier initialiser of another file asks for a sender first: the
// order inside stays the same either way.
RegistryStatics& Registry() {
    static RegistryStatics registry;
    return registry;
}

[[maybe_unused]] const bool registryBuiltAtLoad = (static_cast<void>(Registry()), true);

// The SDK's folders that library's sender gets, as this process computes
// them; only those it uses, so that the beacon's creation never probes the
// SDK data folder.
SdkFolderSet FoldersFor(SdkLibrary library) {
    SdkFolderSet folders;
    if (TraitsOf(library).beaconFolders) {
        folders.beaconBinFolder = BeaconBinFolder(nullptr);
    } else {
        folders.sdkBinFolder = SdkBinFolder(nullptr);
        folders.sdkDataFolder = SdkDataFolder(nullptr);
    }
    return folders;
}

Sender* SharedSender(SenderSlot& slot, RecursiveLock& lock, SdkLibrary library) {
    // Lock order: this registry lock, then (inside the configuration
    // start-up's search) the location cache's lock.
    const RecursiveLock::Guard guard(&lock);
    if (Sender* existing = slot.sender.load(std::memory_order_acquire)) {
        return existing;
    }
    std::shared_ptr<Sender> created = MakeLibrarySender(library, FoldersFor(library));
    // Under the lock the exchange always wins. Should the lock ever not be
    // taken (it is not Valid when Windows gave it no per-thread slot to name
    // owners by), the exchange still lets exactly one sender in per slot; the
    // losers' senders, which loaded nothing, go.
    Sender* expected = nullptr;
    if (!slot.sender.compare_exchange_strong(expected, created.get(), std::memory_order_acq_rel)) {
        return expected;
    }
    slot.owner = std::move(created);
    if (TraitsOf(library).runsConfigurationStartUp) {
        // Still under the lock: a second caller waits until the mirror is done.
        SyncSdkConfiguration();
    }
    return slot.sender.load(std::memory_order_acquire);
}

}  // namespace

LibraryMessageSenderZULSDKWrapper* CoreSender() {
    RegistryStatics& registry = Registry();
    return SharedSender(registry.core, registry.coreLock, SdkLibrary::Core);
}

LibraryMessageSenderZULSDKWrapper* UiSender() {
    RegistryStatics& registry = Registry();
    return SharedSender(registry.ui, registry.uiLock, SdkLibrary::Ui);
}

LibraryMessageSenderZULSDKWrapper* BeaconSender() {
    RegistryStatics& registry = Registry();
    return SharedSender(registry.beacon, registry.beaconLock, SdkLibrary::Beacon);
}

void UnloadAllSenders() {
    UiSender()->Unload();
    CoreSender()->Unload();
    BeaconSender()->Unload();
}

}  // namespace Quellon::ZULDesktopSDK
