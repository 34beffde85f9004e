// The JSON text conversions on a payload the size of a tracked event, beside a
// baseline that writes the same bytes with RapidJSON's PrettyWriter directly
// from a document built beforehand.
#include <cstdio>
#include <string>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/internal/rapidjson_config.h"
#include "json_documents.h"
#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
namespace rj = JsonDetail::rapidjson;

const JsonValue& Payload() {
    static const JsonValue payload = Bench::TrackedEventPayload();
    return payload;
}

const std::string& PayloadText() {
    static const std::string text = ToJsonText(Payload());
    return text;
}

void BM_ToJsonText(benchmark::State& state) {
    const JsonValue& payload = Payload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        std::string text = ToJsonText(payload);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ToJsonText)->Repetitions(Bench::kRepetitions);

void BM_PrettyWriterBaseline(benchmark::State& state) {
    JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
    JsonDetail::Document document(&pool);
    document.Parse(PayloadText().c_str());
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        rj::StringBuffer buffer;
        JsonDetail::TextWriter writer(buffer);
        writer.SetIndent(' ', 4);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrettyWriterBaseline)->Repetitions(Bench::kRepetitions);

void BM_ParseJsonText(benchmark::State& state) {
    const SdkString text = SdkString::FromStdString(PayloadText());
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        JsonValue value;
        const bool parsed = ParseJsonText(text, value);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(value);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParseJsonText)->Repetitions(Bench::kRepetitions);

void BM_DeepCopy(benchmark::State& state) {
    const JsonValue& payload = Payload();
    Bench::HeapAllocationCounter heap;
    for (auto _ : state) {
        JsonValue copy(payload);
        benchmark::DoNotOptimize(copy);
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap.Count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DeepCopy)->Repetitions(Bench::kRepetitions);

// The baseline must write exactly what ToJsonText writes, or the ratio means nothing.
[[nodiscard]] bool BaselineWritesTheSameBytes() {
    JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
    JsonDetail::Document document(&pool);
    document.Parse(PayloadText().c_str());
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) == PayloadText();
}

// The two sides of the ratio, each one call.
void WriteWithToJsonText() { benchmark::DoNotOptimize(ToJsonText(Payload()).size()); }

// The baseline's document, parsed once.
struct BaselineInput {
    BaselineInput() { document.Parse(PayloadText().c_str()); }
    JsonDetail::Pool pool{JsonDetail::kPoolChunkBytes};
    JsonDetail::Document document{&pool};
};

const JsonDetail::Document& BaselineDocument() {
    static const BaselineInput input;
    return input.document;
}

void WriteWithPrettyWriter() {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    BaselineDocument().Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
}

constexpr double kRatioGoal = 2;

}  // namespace

int main(int argc, char** argv) {
    if (!BaselineWritesTheSameBytes()) {
        std::fprintf(stderr, "the baseline does not write the bytes of ToJsonText\n");
        return 1;
    }
    const auto results = Bench::RunAll(argc, argv);
    const auto figure = [&](const char* bench, const char* name) {
        const auto found = results.find(bench);
        if (found == results.end()) {
            return;
        }
        Bench::PrintFigure(std::string("json ") + name, found->second.nanoseconds, "ns");
        const auto allocations = found->second.counters.find("allocations");
        if (allocations != found->second.counters.end()) {
            Bench::PrintFigure(std::string("json ") + name + " heap allocations", allocations->second, "per call");
        }
    };
    const auto allocations = [&](const char* bench, const char* name) {
        const auto found = results.find(bench);
        if (found == results.end()) {
            return;
        }
        const auto counted = found->second.counters.find("allocations");
        if (counted != found->second.counters.end()) {
            Bench::PrintFigure(std::string("json ") + name + " heap allocations", counted->second, "per call");
        }
    };
    Bench::PrintFigure("json payload size", static_cast<double>(PayloadText().size()), "bytes");
    const Bench::Interleaved text = Bench::MeasureInterleaved({WriteWithToJsonText, WriteWithPrettyWriter});
    Bench::PrintFigure("json tojsontext", text.nanoseconds[0], "ns");
    allocations("BM_ToJsonText", "tojsontext");
    Bench::PrintFigure("json prettywriter baseline", text.nanoseconds[1], "ns");
    allocations("BM_PrettyWriterBaseline", "prettywriter baseline");
    Bench::PrintRatio("tojsontext", text.ratioOfFirstTo[1], Bench::Goal::AtMost(kRatioGoal));
    figure("BM_ParseJsonText", "parsejsontext");
    figure("BM_DeepCopy", "deep copy");
    return 0;
}
