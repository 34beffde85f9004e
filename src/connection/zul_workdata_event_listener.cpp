#include "connection/zul_workdata_event_listener.h"

#include "commands/session_commands.h"
#include "facets/component_facet.h"
#include "facets/facet_core.h"
#include "facets/facet_keys.h"
#include "json/json_value.h"
#include "json/sdk_string.h"
#include "mor/name_value_pair_set.h"
#include "mor/utf16_string.h"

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

// The listener's own attributes, then the event's pairs in their order; a
// later pair of the same name replaces what came before.
Sdk::Facet::Component::AttributeMap Attributes(const UTF8String& hostProductId, WorkdataEvent& event) {
    Sdk::Facet::Component::AttributeMap attributes;
    if (!hostProductId.IsEmpty()) {
        attributes[Key(kHostProductAttribute)] = Sdk::SdkString::FromCString(hostProductId.Value());
    }
    attributes[Key(kListenerAttribute)] = Sdk::SdkString::FromCString(kListenerName);

    NameValuePairSetW pairs;
    event.GetNameValuePairs(pairs);
    // Size() is asked again after every pair.
    for (std::size_t index = 0; index < pairs.Size(); ++index) {
        UTF16String name;
        UTF16String value;
        if (!pairs.At(index, name, value)) continue;
        Sdk::SdkString attributeName;
        attributeName.AssignWide(name.Value());
        // An empty value stays an empty, non-null text, so that the attribute is sent.
        const wchar_t* valueText = value.Value() != nullptr ? value.Value() : L"";
        attributes.insert_or_assign(std::move(attributeName), Sdk::SdkString::FromWide(valueText));
    }
    return attributes;
}

}  // namespace

ZULWorkdataEventListener::ZULWorkdataEventListener(bool inProcess, const UTF8String& sessionId,
                                                   const UTF8String& componentId, const UTF8String& hostProductId,
                                                   const UTF8String& hostSessionId)
    : inProcess_(inProcess),
      sessionId_(sessionId),
      componentId_(componentId),
      hostProductId_(hostProductId),
      hostSessionId_(hostSessionId) {}

ZULWorkdataEventListener::~ZULWorkdataEventListener() = default;

int ZULWorkdataEventListener::ListenerFlags() { return flags_; }

void ZULWorkdataEventListener::OnWorkdataEvent(WorkdataEvent* event) {
    if (event != nullptr) {
        static_cast<void>(HandleWorkdataEvent(event));  // the framework learns nothing of the send
    }
}

void ZULWorkdataEventListener::OnTranslationStarted(const UTF8String&) {}
void ZULWorkdataEventListener::OnTranslationFinished(const UTF8String&, int) {}
void ZULWorkdataEventListener::OnComponentStarted(const UTF8String&) {}
void ZULWorkdataEventListener::OnComponentFinished(const UTF8String&) {}
int ZULWorkdataEventListener::PendingWork() { return 0; }
void ZULWorkdataEventListener::OnShutdown() {}

int ZULWorkdataEventListener::HandleWorkdataEvent(WorkdataEvent* event) {
    if (event == nullptr || sessionId_.IsEmpty() || componentId_.IsEmpty()) {
        return kNotProcessed;
    }
    Sdk::Facet::Core core;
    core.SetValue(Keys::kType, Sdk::JsonValue::FromText(kEventType));
    core.SetScope(kComponentScope);
    auto* component = dynamic_cast<Sdk::Facet::Component*>(
        core.Facet(Sdk::Facet::Component::TypeName(), Sdk::Facet::FacetMode::Create));
    if (component == nullptr) {
        return kNotProcessed;  // the creation table always makes one; checked because Facet may answer null
    }
    const UTF8String componentName = event->ComponentName();
    component->SetValue(Keys::kComponentId, Sdk::JsonValue::FromText(componentId_.Value()));
    component->SetValue(Keys::kComponentType, Sdk::JsonValue::FromText(kComponentType));
    component->SetValue(Keys::kComponentNameKey, Sdk::JsonValue::FromText(componentName.Value()));
    component->SetAttributes(Attributes(hostProductId_, *event));

    const Sdk::SdkString session = Sdk::SdkString::FromCString(sessionId_.Value());
    // The core goes once the event is sent, so its data moves into the payload.
    if (inProcess_) {
        return Sdk::TrackEvent(session, std::move(core), nullptr);
    }
    Sdk::JsonValue moreData;
    Sdk::Member(moreData, kHostSessionMember) = Sdk::JsonValue::FromText(hostSessionId_.Value());
    return Sdk::TrackEvent(session, std::move(core), &moreData);
}

}  // namespace MOR
