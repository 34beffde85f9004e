#pragma once

#include "mor/mor_api.h"
#include "mor/utf8_string.h"

namespace MOR {

// Implemented by plug-ins: the framework starts and ends analytics sessions here.
class MOR_API IZULSessionManager {
public:
    IZULSessionManager();
    virtual ~IZULSessionManager();

    // The new session's id; empty when no session could be started.
    [[nodiscard]] virtual UTF8String StartSession() = 0;
    virtual void EndSession(const UTF8String& sessionId) = 0;

protected:
    IZULSessionManager(const IZULSessionManager&);
    IZULSessionManager& operator=(const IZULSessionManager&);
};

}  // namespace MOR
