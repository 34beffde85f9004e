#include "connection/internal/zul_event_listener_factory_msvc.h"

#include "connection/internal/framework_side_msvc.h"
#include "connection/internal/zul_workdata_event_listener_msvc.h"
#include "mor/zul_connector.h"

namespace MOR {

ZULEventListenerFactory::~ZULEventListenerFactory() = default;

ITranslationEventListener* ZULEventListenerFactory::CreateListener(const UTF8String& componentId) {
    // One statement each: the connector is asked in this order.
    const UTF8String hostSessionId = ZULConnector::HostZULSessionId();
    const UTF8String hostProductId = ZULConnector::HostProductId();
    const UTF8String sessionId = ZULConnector::ZULSessionIdForMOR();
    const bool inProcess = ZULConnector::IsInProcess();
    // A failed allocation gives null, not an exception that would reach the framework.
    return new (ZulPlugin::FrameworkSide::BoundaryHeap{})
        ZULWorkdataEventListener(inProcess, sessionId, componentId, hostProductId, hostSessionId);
}

void ZULEventListenerFactory::ReleaseListener(ITranslationEventListener*& listener) {
    if (!ZULWorkdataEventListener::IsOwn(listener)) {
        return;  // null, or a listener this factory did not make
    }
    delete listener;
    listener = nullptr;
}

}  // namespace MOR
