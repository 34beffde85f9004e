#include "connection/internal/zul_session_manager_msvc.h"

#include "connection/internal/framework_side_msvc.h"

namespace MOR {

namespace {

void AssignText(void* target, ZulText text) { *static_cast<UTF8String*>(target) = UTF8String(text.bytes); }

}  // namespace

ZULSessionManager::~ZULSessionManager() = default;

UTF8String ZULSessionManager::StartSession() {
    UTF8String sessionId;  // empty unless the session starts
    ZulStartSession(&AssignText, &sessionId);
    return sessionId;
}

void ZULSessionManager::EndSession(const UTF8String& sessionId) { ZulEndSession(ZulPlugin::FrameworkSide::TextOf(sessionId)); }

}  // namespace MOR
