#pragma once

#include "mor/mor_api.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/utf8_string.h"
#include "mor/zul_session_manager_interface.h"

namespace MOR {

// Status of a connection request; the framework may report other values too.
enum ZULConnectionStatusEnum : int {
    ZULConnectionStatusSuccess = 0,
    ZULConnectionStatusInvalidArgument = 1,
    ZULConnectionStatusFailure = 2,
};

// The framework's side of the analytics connection. Thread safety: every
// operation may be called from any thread.
class MOR_API ZULConnector {
public:
    // Registers the plug-in's two objects, which must stay valid until unload.
    [[nodiscard]] static ZULConnectionStatusEnum Initialize(bool flag, const UTF8String& first, const UTF8String& second,
                                              ITranslationEventListenerFactory* factory,
                                              IZULSessionManager* sessionManager);
    // Lets go of the registered objects; repeated calls are harmless.
    static void UnInitialize();

    static UTF8String HostZULSessionId();
    static UTF8String HostProductId();
    static UTF8String ZULSessionIdForMOR();
    static bool IsInProcess();
};

}  // namespace MOR
