#include "connection/zul_session_manager.h"

namespace MOR {

ZULSessionManager::~ZULSessionManager() = default;

UTF8String ZULSessionManager::StartSession() { return UTF8String(); }

void ZULSessionManager::EndSession(const UTF8String&) {}

}  // namespace MOR
