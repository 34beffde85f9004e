// One workdata event as the plug-in builds it, for the benchmarks that measure
// the per-event work: a core with "type" and "scope", a component facet with
// its keys and a few attributes, the payload (TakeJson, as the listener takes
// it), then ToJsonText.
#pragma once

#include <string>

#include "facets/component_facet.h"
#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK::Bench {

// The texts of one event.
struct EventData {
    SdkString type = SdkString::FromCString("C");
    int scope = 25;
    SdkString componentId = SdkString::FromCString("{4A1F3B2C-9D8E-4F70-A1B2-C3D4E5F60718}");
    SdkString componentType = SdkString::FromCString("Translator");
    SdkString componentName = SdkString::FromCString("Order translation");
    Facet::Component::AttributeMap attributes = {
        {SdkString::FromCString("input_format"), SdkString::FromCString("XML")},
        {SdkString::FromCString("output_format"), SdkString::FromCString("JSON")},
        {SdkString::FromCString("record_count"), SdkString::FromCString("1250")},
    };
};

// The same event every time; read only, so any thread may use it.
const EventData& Event();

// What the workdata listener does for one event, up to the JSON text. Builds
// and releases its own facets, so threads may call it at once.
std::string BuildEventText(const EventData& event);

// The same bytes written straight through RapidJSON's writer, with no tree at
// all: the baseline of the event's figures. Threads may call it at once.
std::string WriteEventDirectly(const EventData& event);

}  // namespace Quellon::ZULDesktopSDK::Bench
