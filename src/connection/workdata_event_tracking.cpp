#include "connection/workdata_event_tracking.h"

#include "commands/session_commands.h"
#include "facets/component_facet.h"
#include "facets/facet_core.h"
#include "facets/facet_keys.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

#include <string>
#include <utility>

namespace MOR {

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;
namespace Keys = Quellon::ZULDesktopSDK::Facet::Keys;

constexpr int kNotProcessed = -1;
constexpr int kComponentScope = 25;  // its letter is "C"
constexpr char kEventType[] = "C";
constexpr char kComponentType[] = "MOR.Component";
constexpr char kHostProductAttribute[] = "MOR.HostProductName";
constexpr char kListenerAttribute[] = "MOR.EventListener";
constexpr char kListenerName[] = "ZULWorkdataEventListener";
constexpr char kHostSessionMember[] = "hostSessionID";

Sdk::SdkString Key(const char* text) { return Sdk::SdkString::FromCString(text); }

bool IsEmpty(const ZulText& text) { return text.bytes == nullptr || text.bytes[0] == '\0'; }

// A UTF-16 text of the framework as the SDK client's text; null stays null.
Sdk::SdkString FromUtf16(const ZulUtf16Text& text) {
#ifdef _WIN32
    return Sdk::SdkString::FromWide(text.units);
#else
    // wchar_t holds UTF-32 here; the conversion still pairs UTF-16 surrogates.
    if (text.units == nullptr) return Sdk::SdkString();
    return Sdk::SdkString::FromWide(std::wstring(text.units, text.units + text.length).c_str());
#endif
}

// The listener's own attributes, then the event's pairs in their order; a
// later pair of the same name replaces what came before.
Sdk::Facet::Component::AttributeMap Attributes(const ZulText& hostProductId, const ZulWorkdataEventReader& event) {
    Sdk::Facet::Component::AttributeMap attributes;
    if (!IsEmpty(hostProductId)) {
        attributes[Key(kHostProductAttribute)] = Sdk::SdkString::FromCString(hostProductId.bytes);
    }
    attributes[Key(kListenerAttribute)] = Sdk::SdkString::FromCString(kListenerName);

    // The count is asked again after every pair.
    for (size_t index = 0; index < event.pairCount(event.context); ++index) {
        ZulUtf16Text name{nullptr, 0};
        ZulUtf16Text value{nullptr, 0};
        if (!event.pairAt(event.context, index, &name, &value)) continue;
        // An empty value stays an empty, non-null text, so that the attribute is sent.
        Sdk::SdkString valueText = value.units != nullptr ? FromUtf16(value) : Sdk::SdkString::FromCString("");
        attributes.insert_or_assign(FromUtf16(name), std::move(valueText));
    }
    return attributes;
}

int Track(Sdk::CommandSenders& senders, const ZulListenerFields& listener, const ZulWorkdataEventReader& event) {
    Sdk::Facet::Core core;
    core.SetValue(Keys::kType, Sdk::JsonValue::FromText(kEventType));
    core.SetScope(kComponentScope);
    auto* component = dynamic_cast<Sdk::Facet::Component*>(
        core.Facet(Sdk::Facet::Component::TypeName(), Sdk::Facet::FacetMode::Create));
    if (component == nullptr) {
        return kNotProcessed;  // the creation table always makes one; checked because Facet may answer null
    }
    ZulText componentName{nullptr, 0};
    event.componentName(event.context, &componentName);
    component->SetValue(Keys::kComponentId, Sdk::JsonValue::FromText(listener.componentId.bytes));
    component->SetValue(Keys::kComponentType, Sdk::JsonValue::FromText(kComponentType));
    component->SetValue(Keys::kComponentNameKey, Sdk::JsonValue::FromText(componentName.bytes));
    component->SetAttributes(Attributes(listener.hostProductId, event));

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

}  // namespace MOR
