#pragma once

#include "mor/translation_event_listener_factory.h"
#include "mor/utf8_string.h"

namespace MOR {

// The plug-in's listener factory; one instance lives in ZULConnectionObjects.
// Thread safety: no state; any thread may create and release listeners.
class ZULEventListenerFactory : public ITranslationEventListenerFactory {
public:
    ZULEventListenerFactory() = default;
    ~ZULEventListenerFactory() override;

    // A new ZULWorkdataEventListener for componentId, with what the connector
    // reports now (host session id, host product id, session id, in process,
    // asked in that order). Null when there was no memory for it. The caller
    // owns it until it hands it to ReleaseListener.
    [[nodiscard]] ITranslationEventListener* CreateListener(const UTF8String& componentId) override;
    // Destroys a ZULWorkdataEventListener and sets the caller's pointer to
    // null; a null pointer and any other listener are left untouched.
    void ReleaseListener(ITranslationEventListener*& listener) override;
};

}  // namespace MOR
