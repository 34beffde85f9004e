// The narrow interface's MinGW side in the plug-in: the work behind the
// framework's objects over the library registry's shared senders, the one
// slot of the connection objects, and the heap of the framework's side.
#include "connection/internal/framework_boundary.h"

#include "commands/registry_senders.h"
#include "connection/internal/analytics_session.h"
#include "connection/internal/connection_objects_slot.h"
#include "connection/internal/workdata_event_tracking.h"

#include <cstdlib>
#include <new>

namespace {

void UnloadConnectionObjects();

// A DLL's atexit runs at its unload, in the reverse order of registration, as
// the destructors of its other statics do.
bool RegisterAtUnload(void (*unload)()) { return std::atexit(unload) == 0; }

// Made at library load, long before a host can call Connect.
ZulPlugin::ConnectionObjectsSlot connectionObjects(&RegisterAtUnload, &UnloadConnectionObjects);

void UnloadConnectionObjects() { connectionObjects.Unload(); }

}  // namespace

extern "C" {

void ZulStartSession(ZulTextSink sink, void* context) noexcept {
    Quellon::ZULDesktopSDK::RegistrySenders senders;
    ZulPlugin::StartAnalyticsSession(senders, sink, context);
}

void ZulEndSession(ZulText sessionId) noexcept {
    Quellon::ZULDesktopSDK::RegistrySenders senders;
    ZulPlugin::EndAnalyticsSession(senders, sessionId);
}

int ZulHandleWorkdataEvent(const ZulListenerFields* listener, const ZulWorkdataEventReader* event) noexcept {
    Quellon::ZULDesktopSDK::RegistrySenders senders;
    return ZulPlugin::TrackWorkdataEvent(senders, *listener, event);
}

bool ZulConnectionObjectsReady(void (*create)(void* storage), void (*destroy)(void* storage), void* storage) noexcept {
    return connectionObjects.Ready(create, destroy, storage);
}

void* ZulBoundaryAllocate(size_t size) noexcept { return ::operator new(size, std::nothrow); }

void ZulBoundaryFree(void* block) noexcept { ::operator delete(block); }

}  // extern "C"
