#include "connection/internal/zul_session_manager.h"

#include "connection/internal/framework_side.h"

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

void ZULSessionManager::EndSession(const UTF8String& sessionId) { ZulEndSession(FrameworkSide::TextOf(sessionId)); }

}  // namespace MOR
