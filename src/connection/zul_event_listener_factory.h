#pragma once

#include "mor/translation_event_listener_factory.h"
#include "mor/utf8_string.h"

namespace MOR {

// The plug-in's listener factory; one instance lives in ZULConnectionObjects.
// Workdata listeners are not made yet: CreateListener returns null (no
// listener) and ReleaseListener leaves what it is given alone.
class ZULEventListenerFactory : public ITranslationEventListenerFactory {
public:
    ZULEventListenerFactory() = default;
    ~ZULEventListenerFactory() override;

    [[nodiscard]] ITranslationEventListener* CreateListener(const UTF8String& componentId) override;
    void ReleaseListener(ITranslationEventListener*& listener) override;
};

}  // namespace MOR
