#pragma once

#include "mor/mor_api.h"
#include "mor/translation_event_listener.h"
#include "mor/utf8_string.h"

namespace MOR {

// Implemented by plug-ins. The framework owns each listener it obtains until it
// hands it back to ReleaseListener.
class MOR_API ITranslationEventListenerFactory {
public:
    ITranslationEventListenerFactory();
    virtual ~ITranslationEventListenerFactory();

    [[nodiscard]] virtual ITranslationEventListener* CreateListener(const UTF8String& componentId) = 0;
    virtual void ReleaseListener(ITranslationEventListener*& listener) = 0;

protected:
    ITranslationEventListenerFactory(const ITranslationEventListenerFactory&);
    ITranslationEventListenerFactory& operator=(const ITranslationEventListenerFactory&);
};

}  // namespace MOR
