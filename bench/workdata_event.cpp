#include "workdata_event.h"

#include "connection/internal/workdata_event_core.h"
#include "facets/facet_core.h"
#include "json/json_text.h"
#include "json/internal/rapidjson_config.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

constexpr char kComponentId[] = "{4A1F3B2C-9D8E-4F70-A1B2-C3D4E5F60718}";
constexpr char kComponentName[] = "Order translation";
constexpr char kHostProductId[] = "MOR Translation Server";

// The event's pairs as the framework hands them over.
constexpr const char16_t* kPairs[][2] = {{u"input_format", u"XML"}, {u"output_format", u"JSON"}, {u"record_count", u"1250"}};

ZulText TextOf(const char* text) { return ZulText{text, std::strlen(text)}; }

// The pairs in the narrow interface's form.
struct Pairs {
    std::basic_string<ZulUtf16Unit> texts[std::size(kPairs)][2];

    Pairs() {
        for (std::size_t i = 0; i < std::size(kPairs); ++i) {
            for (int part = 0; part < 2; ++part) {
                for (const char16_t* unit = kPairs[i][part]; *unit != u'\0'; ++unit) {
                    texts[i][part].push_back(static_cast<ZulUtf16Unit>(*unit));
                }
            }
        }
    }

    ZulWorkdataEventReader Reader() {
        return ZulWorkdataEventReader{
            this, [](void*, ZulText* name) { *name = TextOf(kComponentName); },
            [](void*) { return std::size(kPairs); },
            [](void* context, std::size_t index, ZulUtf16Text* name, ZulUtf16Text* value) {
                if (index >= std::size(kPairs)) {
                    return false;
                }
                const auto& pair = static_cast<Pairs*>(context)->texts[index];
                *name = ZulUtf16Text{pair[0].c_str(), pair[0].size()};
                *value = ZulUtf16Text{pair[1].c_str(), pair[1].size()};
                return true;
            }};
    }
};

}  // namespace

const EventData& Event() {
    static const EventData event = [] {
        Pairs pairs;
        const ZulWorkdataEventReader reader = pairs.Reader();
        return EventData{TextOf(kComponentId), TextOf(kComponentName),
                         ZulPlugin::WorkdataEventAttributes(TextOf(kHostProductId), reader)};
    }();
    return event;
}

std::string BuildEventText(const EventData& event) {
    // As the listener sends it: the core goes after the event, so its data
    // moves into the payload.
    return ToJsonText(ZulPlugin::WorkdataEventCore(event.componentId, event.componentName, event.attributes)
                          .TakeJson(JsonValue()));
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
    writer.String(event.componentId.bytes, static_cast<rj::SizeType>(event.componentId.length));
    writer.Key("component_name");
    writer.String(event.componentName.bytes, static_cast<rj::SizeType>(event.componentName.length));
    writer.Key("component_type");
    writer.String("MOR.Component");
    writer.Key("facets");
    writer.StartArray();
    writer.String("component");
    writer.EndArray();
    writer.Key("scope");
    writer.String("C");  // the letter of scope code 25
    writer.Key("type");
    writer.String("C");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Quellon::ZULDesktopSDK::Bench
