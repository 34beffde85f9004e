#include "connection/internal/workdata_event_core.h"

#include "facets/facet_keys.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

#include <string>
#include <utility>

namespace ZulPlugin {

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;
namespace Keys = Quellon::ZULDesktopSDK::Facet::Keys;

constexpr int kComponentScope = 25;  // its letter is "C"
constexpr char kEventType[] = "C";
constexpr char kComponentType[] = "MOR.Component";
constexpr char kHostProductAttribute[] = "MOR.HostProductName";
constexpr char kListenerAttribute[] = "MOR.EventListener";
constexpr char kListenerName[] = "ZULWorkdataEventListener";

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

}  // namespace

Sdk::Facet::Component::AttributeMap WorkdataEventAttributes(const ZulText& hostProductId,
                                                            const ZulWorkdataEventReader& event) {
    Sdk::Facet::Component::AttributeMap attributes;
    if (!IsEmpty(hostProductId)) {
        attributes[Sdk::SdkString::FromCString(kHostProductAttribute)] = Sdk::SdkString::FromCString(hostProductId.bytes);
    }
    attributes[Sdk::SdkString::FromCString(kListenerAttribute)] = Sdk::SdkString::FromCString(kListenerName);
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

Sdk::Facet::Core WorkdataEventCore(const ZulText& componentId, const ZulText& componentName,
                                   const Sdk::Facet::Component::AttributeMap& attributes) {
    Sdk::Facet::Core core;
    core.SetValue(Keys::kType, Sdk::JsonValue::FromText(kEventType));
    core.SetScope(kComponentScope);
    Sdk::Facet::Component& component = core.Attach<Sdk::Facet::Component>();
    component.SetValue(Keys::kComponentId, Sdk::JsonValue::FromText(componentId.bytes));
    component.SetValue(Keys::kComponentType, Sdk::JsonValue::FromText(kComponentType));
    component.SetValue(Keys::kComponentNameKey, Sdk::JsonValue::FromText(componentName.bytes));
    component.SetAttributes(attributes);
    return core;
}

}  // namespace ZulPlugin
