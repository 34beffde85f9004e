// The central step of the work behind ZULWorkdataEventListener: what one
// workdata event's data become, the core facet of type and scope "C" with the
// component facet that names the component and carries the event's
// attributes. The listener's work (workdata_event_tracking.h) reads the event
// and sends what the last form makes; the benchmarks measure the same
// functions. Portable; no state, so any number of threads may call them at once.
#pragma once

#include "connection/internal/framework_boundary.h"
#include "facets/component_facet.h"
#include "facets/facet_core.h"

namespace ZulPlugin {

// The attributes of an event for a listener: its own first ("MOR.HostProductName"
// with its host product id unless that is empty, "MOR.EventListener" with
// "ZULWorkdataEventListener"), then the event's pairs in their order, each
// name and value converted from UTF-16 (a null name stays null; a null value
// gives an empty text), a later pair replacing what came before under its
// name. Reads only the pairs: the count, asked again after every pair, and each
// pair. Throws what allocation throws.
[[nodiscard]] Quellon::ZULDesktopSDK::Facet::Component::AttributeMap WorkdataEventAttributes(
    const ZulText& hostProductId, const ZulWorkdataEventReader& event);

// The core of one event: "type" "C", "scope" "C" (code 25), and the component
// facet (borrowing the core's data) with "component_id", "component_type"
// "MOR.Component", "component_name" (a null text gives "") and the attributes
// that have a name. Throws what allocation throws.
[[nodiscard]] Quellon::ZULDesktopSDK::Facet::Core WorkdataEventCore(
    const ZulText& componentId, const ZulText& componentName,
    const Quellon::ZULDesktopSDK::Facet::Component::AttributeMap& attributes);

// The same core for the event's attributes as WorkdataEventAttributes reads
// them, each put straight into the component facet's "component_attributes",
// with no map between (a later pair replaces an earlier one there too, and
// one without a name is left out). Reads only the pairs, as
// WorkdataEventAttributes does. Throws what allocation throws.
[[nodiscard]] Quellon::ZULDesktopSDK::Facet::Core WorkdataEventCore(const ZulText& componentId,
                                                                   const ZulText& componentName,
                                                                   const ZulText& hostProductId,
                                                                   const ZulWorkdataEventReader& event);

}  // namespace ZulPlugin
