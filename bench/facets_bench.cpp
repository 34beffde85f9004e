// One workdata event as the plug-in builds it: a core with "type" and "scope",
// a component facet with a few attributes, ToJson, then ToJsonText. Beside it,
// a baseline that writes the same bytes straight through RapidJSON's writer
// interface, with no tree at all. Lock traffic is counted by the counting
// build of RecursiveLock that this program links.
#include <cstdio>
#include <string>

#include "base/recursive_lock.h"
#include "facets/component_facet.h"
#include "facets/facet_core.h"
#include "json/json_text.h"
#include "json/rapidjson_config.h"
#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
namespace rj = JsonDetail::rapidjson;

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

const EventData& Event() {
    static const EventData event;
    return event;
}

// What the workdata listener does for one event, up to the JSON text.
std::string BuildEventText(const EventData& event) {
    Facet::Core core;
    core.SetValue(SdkString::FromCString("type"), JsonValue::FromText(event.type.CStr()));
    core.SetScope(event.scope);
    auto* component = static_cast<Facet::Component*>(core.Facet(Facet::Component::TypeName(), Facet::FacetMode::Create));
    component->SetValue(SdkString::FromCString("component_id"), JsonValue::FromText(event.componentId.CStr()));
    component->SetValue(SdkString::FromCString("component_type"), JsonValue::FromText(event.componentType.CStr()));
    component->SetValue(SdkString::FromCString("component_name"), JsonValue::FromText(event.componentName.CStr()));
    for (const auto& attribute : event.attributes) {
        component->SetAttribute(attribute.first, attribute.second);
    }
    return ToJsonText(core.ToJson(JsonValue()));
}

// The same bytes written directly through RapidJSON's writer.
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

void BM_WorkdataEvent(benchmark::State& state) {
    const EventData& event = Event();
    Bench::HeapAllocationCounter heap;
    const std::uint64_t creates = RecursiveLockCounters::creates.load();
    const std::uint64_t acquires = RecursiveLockCounters::acquires.load();
    const std::uint64_t releases = RecursiveLockCounters::releases.load();
    for (auto _ : state) {
        std::string text = BuildEventText(event);
        benchmark::DoNotOptimize(text.data());
    }
    const auto perEvent = [](std::uint64_t count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["allocations"] = perEvent(heap.Count());
    state.counters["lock_creates"] = perEvent(RecursiveLockCounters::creates.load() - creates);
    state.counters["lock_acquires"] = perEvent(RecursiveLockCounters::acquires.load() - acquires);
    state.counters["lock_releases"] = perEvent(RecursiveLockCounters::releases.load() - releases);
}
BENCHMARK(BM_WorkdataEvent);

void BM_WriterBaseline(benchmark::State& state) {
    const EventData& event = Event();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        std::string text = WriteEventDirectly(event);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WriterBaseline);

}  // namespace

int main(int argc, char** argv) {
    if (BuildEventText(Event()) != WriteEventDirectly(Event())) {
        std::fprintf(stderr, "the baseline does not write the bytes of the event\n");
        return 1;
    }
    const auto results = Bench::RunAll(argc, argv);
    const auto event = results.find("BM_WorkdataEvent");
    const auto baseline = results.find("BM_WriterBaseline");
    if (event == results.end() || baseline == results.end()) {
        return 1;
    }
    const auto counter = [](const Bench::Result& result, const char* name) {
        const auto found = result.counters.find(name);
        return found != result.counters.end() ? found->second : 0.0;
    };
    Bench::PrintFigure("workdata event size", static_cast<double>(BuildEventText(Event()).size()), "bytes");
    Bench::PrintFigure("workdata event", event->second.nanoseconds, "ns");
    Bench::PrintFigure("workdata event heap allocations", counter(event->second, "allocations"), "per event");
    Bench::PrintFigure("workdata event lock creates", counter(event->second, "lock_creates"), "per event");
    Bench::PrintFigure("workdata event lock acquires", counter(event->second, "lock_acquires"), "per event");
    Bench::PrintFigure("workdata event lock releases", counter(event->second, "lock_releases"), "per event");
    Bench::PrintFigure("workdata writer baseline", baseline->second.nanoseconds, "ns");
    Bench::PrintFigure("workdata writer baseline heap allocations", counter(baseline->second, "allocations"),
                       "per event");
    Bench::PrintRatio("workdata event", event->second.nanoseconds / baseline->second.nanoseconds);
    return 0;
}
