#pragma once

#include "connection/internal/zul_event_listener_factory_msvc.h"
#include "connection/internal/zul_session_manager_msvc.h"

namespace MOR {

// The process's one factory and session manager, whose addresses the framework
// receives. Destroyed at library unload: the connector is told to let go first,
// then the session manager and the factory go (reverse order of the members).
struct ZULConnectionObjects {
    ZULEventListenerFactory factory;
    ZULSessionManager sessionManager;

    ZULConnectionObjects() = default;
    ~ZULConnectionObjects();
    ZULConnectionObjects(const ZULConnectionObjects&) = delete;
    ZULConnectionObjects& operator=(const ZULConnectionObjects&) = delete;
};

// The objects, created on first use. The one-time initialisation, thread-safe,
// and the registration of their destruction at unload are done behind the
// boundary (ZulConnectionObjectsReady), since this ABI's helpers for them are
// not here. Null when the plug-in could not make them ready.
ZULConnectionObjects* ConnectionObjects();

}  // namespace MOR
