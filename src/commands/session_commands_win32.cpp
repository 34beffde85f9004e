#include "commands/session_commands.h"

#include "commands/registry_senders.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

int Initialize(const Facet::Base& product, SdkString& sessionId) {
    RegistrySenders senders;
    return Initialize(senders, product, sessionId);
}

int TrackEvent(const SdkString& sessionId, const Facet::Core& event, const JsonValue* additionalData) {
    RegistrySenders senders;
    return TrackEvent(senders, sessionId, event, additionalData);
}

int TrackEvent(const SdkString& sessionId, Facet::Core&& event, const JsonValue* additionalData) {
    RegistrySenders senders;
    return TrackEvent(senders, sessionId, std::move(event), additionalData);
}

int FlushEvent(const JsonValue* request) {
    RegistrySenders senders;
    return FlushEvent(senders, request);
}

int UnInitialize(const SdkString& sessionId) {
    RegistrySenders senders;
    return UnInitialize(senders, sessionId);
}

}  // namespace Quellon::ZULDesktopSDK
