#pragma once

#include "mor/utf8_string.h"
#include "mor/zul_session_manager_interface.h"

namespace MOR {

// The plug-in's session manager; one instance lives in ZULConnectionObjects.
// Sessions are not opened yet: StartSession returns an empty id (no session)
// and EndSession does nothing.
class ZULSessionManager : public IZULSessionManager {
public:
    ZULSessionManager() = default;
    ~ZULSessionManager() override;

    [[nodiscard]] UTF8String StartSession() override;
    void EndSession(const UTF8String& sessionId) override;
};

}  // namespace MOR
