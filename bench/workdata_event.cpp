#include "workdata_event.h"

#include "facets/facet_core.h"
#include "json/json_text.h"

#include <utility>

namespace Quellon::ZULDesktopSDK::Bench {

const EventData& Event() {
    static const EventData event;
    return event;
}

std::string BuildEventText(const EventData& event) {
    Facet::Core core;
    core.SetValue("type", JsonValue::FromText(event.type.CStr()));
    core.SetScope(event.scope);
    auto* component = static_cast<Facet::Component*>(core.Facet(Facet::Component::TypeName(), Facet::FacetMode::Create));
    component->SetValue("component_id", JsonValue::FromText(event.componentId.CStr()));
    component->SetValue("component_type", JsonValue::FromText(event.componentType.CStr()));
    component->SetValue("component_name", JsonValue::FromText(event.componentName.CStr()));
    for (const auto& attribute : event.attributes) {
        component->SetAttribute(attribute.first, attribute.second);
    }
    // As the listener sends it: the core goes after the event, so its data
    // moves into the payload.
    return ToJsonText(std::move(core).TakeJson(JsonValue()));
}

}  // namespace Quellon::ZULDesktopSDK::Bench
