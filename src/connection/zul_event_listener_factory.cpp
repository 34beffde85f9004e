#include "connection/zul_event_listener_factory.h"

namespace MOR {

ZULEventListenerFactory::~ZULEventListenerFactory() = default;

ITranslationEventListener* ZULEventListenerFactory::CreateListener(const UTF8String&) { return nullptr; }

void ZULEventListenerFactory::ReleaseListener(ITranslationEventListener*&) {}

}  // namespace MOR
