#include "commands/session_commands.h"

#include "commands/key_value_command.h"
#include "commands/internal/more_data.h"
#include "libraries/return_codes.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {
constexpr char kInitializeCommand[] = "Initialize";
constexpr char kTrackEventCommand[] = "TrackEvent";
constexpr char kFlushEventCommand[] = "FlushEvent";
constexpr char kUnInitializeCommand[] = "UnInitialize";
constexpr char kSessionIdMember[] = "session_id";
}  // namespace

int Initialize(CommandSenders& senders, const Facet::Base& product, SdkString& sessionId) {
    JsonValue request = product.ToJson(SharedNull);
    JsonValue answer;
    const int code = senders.LoadAndSend(SdkLibrary::Core, kInitializeCommand, request, answer);
    if (code == kCommandSucceeded) {
        sessionId = Text(FindMember(answer, kSessionIdMember));
    }
    return code;
}

namespace {

// "TrackEvent" with the event's payload, which is never null: it always holds "facets".
int SendTrackEvent(CommandSenders& senders, const SdkString& sessionId, JsonValue payload,
                   const JsonValue* additionalData) {
    Member(payload, kSessionIdMember) = JsonValue::FromText(sessionId.TextOrEmpty());
    AddMoreData(payload, additionalData);
    // The answer would be released unread.
    return senders.LoadAndSendForCode(SdkLibrary::Core, kTrackEventCommand, payload);
}

}  // namespace

int TrackEvent(CommandSenders& senders, const SdkString& sessionId, const Facet::Core& event,
               const JsonValue* additionalData) {
    return SendTrackEvent(senders, sessionId, event.ToJson(SharedNull), additionalData);
}

int TrackEvent(CommandSenders& senders, const SdkString& sessionId, Facet::Core&& event,
               const JsonValue* additionalData) {
    return SendTrackEvent(senders, sessionId, std::move(event).TakeJson(SharedNull), additionalData);
}

int FlushEvent(CommandSenders& senders, const JsonValue* request) {
    // Both senders are taken, as the check is defined, even when the first answers.
    const bool coreLoaded = senders.HasMessageFunction(SdkLibrary::Core);
    const bool uiLoaded = senders.HasMessageFunction(SdkLibrary::Ui);
    if (!coreLoaded && !uiLoaded) {
        return kCommandSucceeded;
    }
    JsonValue answer;
    if (request == nullptr) {
        return SendKeyValueCommand(senders, SdkLibrary::Core, kFlushEventCommand, answer, {});
    }
    // The envelope stamps what it sends; the caller's value is const, so a copy goes.
    JsonValue copy = *request;
    return senders.LoadAndSend(SdkLibrary::Core, kFlushEventCommand, copy, answer);
}

int UnInitialize(CommandSenders& senders, const SdkString& sessionId) {
    JsonValue answer;
    return SendKeyValueCommand(senders, SdkLibrary::Core, kUnInitializeCommand, answer,
                               {{kSessionIdMember, sessionId.CStr()}});
}

}  // namespace Quellon::ZULDesktopSDK
