#include "workdata_event.h"

#include "facets/facet_core.h"
#include "json/json_text.h"
#include "json/rapidjson_config.h"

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

namespace rj = JsonDetail::rapidjson;

std::string WriteEventDirectly(const EventData& event) {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("component_attributes");
    writer.StartObject();
    for (const auto& attribute : event.attributes) {
        writer.Key(attribute.first.CStr(), static_cast<rj::SizeType>(attribute.first.Length()));
        writer.String(attribute.second.CStr(), static_cast<rj::SizeType>(attribute.second.Length()));
    }
    writer.EndObject();
    writer.Key("component_id");
    writer.String(event.componentId.CStr(), static_cast<rj::SizeType>(event.componentId.Length()));
    writer.Key("component_name");
    writer.String(event.componentName.CStr(), static_cast<rj::SizeType>(event.componentName.Length()));
    writer.Key("component_type");
    writer.String(event.componentType.CStr(), static_cast<rj::SizeType>(event.componentType.Length()));
    writer.Key("facets");
    writer.StartArray();
    writer.String("component");
    writer.EndArray();
    writer.Key("scope");
    writer.String("C");  // the letter of scope code 25
    writer.Key("type");
    writer.String(event.type.CStr(), static_cast<rj::SizeType>(event.type.Length()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Quellon::ZULDesktopSDK::Bench
