#include "connection/internal/workdata_event_tracking.h"

#include "commands/session_commands.h"
#include "connection/internal/workdata_event_core.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

#include <utility>

namespace ZulPlugin {

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;

constexpr int kNotProcessed = -1;
constexpr char kHostSessionMember[] = "hostSessionID";

bool IsEmpty(const ZulText& text) { return text.bytes == nullptr || text.bytes[0] == '\0'; }

int Track(Sdk::CommandSenders& senders, const ZulListenerFields& listener, const ZulWorkdataEventReader& event) {
    // The event is read in this order: its component name, then its pairs.
    ZulText componentName{nullptr, 0};
    event.componentName(event.context, &componentName);
    Sdk::Facet::Core core = WorkdataEventCore(listener.componentId, componentName, listener.hostProductId, event);

    const Sdk::SdkString session = Sdk::SdkString::FromCString(listener.sessionId.bytes);
    // The core goes once the event is sent, so its data moves into the payload.
    if (listener.inProcess) {
        return Sdk::TrackEvent(senders, session, std::move(core), nullptr);
    }
    Sdk::JsonValue moreData;
    Sdk::Member(moreData, kHostSessionMember) = Sdk::JsonValue::FromText(listener.hostSessionId.bytes);
    return Sdk::TrackEvent(senders, session, std::move(core), &moreData);
}

}  // namespace

int TrackWorkdataEvent(Sdk::CommandSenders& senders, const ZulListenerFields& listener,
                       const ZulWorkdataEventReader* event) noexcept {
    if (event == nullptr || IsEmpty(listener.sessionId) || IsEmpty(listener.componentId)) {
        return kNotProcessed;
    }
    try {
        return Track(senders, listener, *event);
    } catch (...) {
        return kNotProcessed;  // an allocation failed: the event is dropped, and nothing reaches the framework
    }
}

}  // namespace ZulPlugin
