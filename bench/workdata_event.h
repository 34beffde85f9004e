// One workdata event as the plug-in builds it, for the benchmarks that measure
// the per-event work: the listener's central step (connection/
// workdata_event_core.h) makes the core and its component facet of the
// event's data, the payload is taken from it as the listener's TrackEvent
// takes it, then its JSON text. The attributes are made once, by the
// listener's own function from the event's UTF-16 pairs, as the framework
// hands them over.
#pragma once

#include <string>

#include "connection/internal/framework_boundary.h"
#include "facets/component_facet.h"

namespace Quellon::ZULDesktopSDK::Bench {

// The data of one event: the listener's texts, the event's component name, and
// the attributes the listener makes of the event's pairs.
struct EventData {
    ZulText componentId;
    ZulText componentName;
    Facet::Component::AttributeMap attributes;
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
