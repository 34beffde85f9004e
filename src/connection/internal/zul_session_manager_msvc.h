#pragma once

#include "mor/utf8_string.h"
#include "mor/zul_session_manager_interface.h"

namespace MOR {

// The plug-in's session manager; one instance lives in ZULConnectionObjects.
// It keeps nothing about a session: the framework holds the id and passes it
// back to EndSession. The work is done behind the boundary
// (analytics_session.h). Thread safety: no lock; concurrent calls each build
// their own request.
class ZULSessionManager : public IZULSessionManager {
public:
    ZULSessionManager() = default;
    ~ZULSessionManager() override;

    // Opens an analytics session with "Initialize" and the host framework's
    // product identity. The SDK's session id, or an empty string when the
    // session could not be started (any failure: no library, a refusal, an
    // answer without an id, no memory); the caller owns the string.
    [[nodiscard]] UTF8String StartSession() override;
    // Closes the session with "UnInitialize"; a failure is not reported.
    void EndSession(const UTF8String& sessionId) override;
};

}  // namespace MOR
