#include "connection/zul_event_listener_factory.h"

#include "connection/zul_workdata_event_listener.h"
#include "mor/zul_connector.h"

namespace MOR {

ZULEventListenerFactory::~ZULEventListenerFactory() = default;

ITranslationEventListener* ZULEventListenerFactory::CreateListener(const UTF8String& componentId) {
    // One statement each: the connector is asked in this order.
    const UTF8String hostSessionId = ZULConnector::HostZULSessionId();
    const UTF8String hostProductId = ZULConnector::HostProductId();
    const UTF8String sessionId = ZULConnector::ZULSessionIdForMOR();
    const bool inProcess = ZULConnector::IsInProcess();
    return new ZULWorkdataEventListener(inProcess, sessionId, componentId, hostProductId, hostSessionId);
}

void ZULEventListenerFactory::ReleaseListener(ITranslationEventListener*& listener) {
    auto* own = dynamic_cast<ZULWorkdataEventListener*>(listener);
    if (own == nullptr) {
        return;  // null, or a listener this factory did not make
    }
    delete own;
    listener = nullptr;
}

}  // namespace MOR
