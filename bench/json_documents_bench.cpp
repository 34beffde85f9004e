// The JSON model against RapidJSON's own Document, as the project builds it
// (default parse flags, values in a pool of 64 KiB chunks): parsing and
// freeing three large documents, the SDK's small answers and a tracked
// event's request, and writing the large documents as text, where both sides
// must write the same bytes. Nothing is counted here, so that neither side
// pays for a count on each of its allocations.
#include <cstdio>
#include <string>
#include <vector>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/internal/rapidjson_config.h"
#include "json_documents.h"
#include "support/bench_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
namespace rj = JsonDetail::rapidjson;

constexpr double kLargeParseGoal = 2;
constexpr double kAnswersParseGoal = 1.2;
constexpr double kRequestParseGoal = 1.5;
constexpr double kWriteGoal = 1.25;

// What the sides of the current ratio work on: the functions handed to
// MeasureInterleaved take no arguments.
struct Input {
    std::vector<std::string> texts;
    std::vector<SdkString> sdkTexts;
    const JsonValue* value = nullptr;
    const JsonDetail::Document* document = nullptr;
};
Input current;

// The baseline: a fresh pool and document per text, as a caller of RapidJSON
// parses one text and lets its document go.
void ParseWithRapidJson() {
    for (const std::string& text : current.texts) {
        JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
        JsonDetail::Document document(&pool);
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
}

void ParseWithParseJsonText() {
    for (const SdkString& text : current.sdkTexts) {
        JsonValue value;
        const bool parsed = ParseJsonText(text, value);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(value);
    }
}

std::string WrittenByRapidJson(const JsonDetail::Document& document) {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void WriteWithPrettyWriter() {
    rj::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    current.document->Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
}

void WriteWithToJsonText() { benchmark::DoNotOptimize(ToJsonText(*current.value).size()); }

void Use(const std::vector<std::string>& texts) {
    current = Input();
    current.texts = texts;
    for (const std::string& text : texts) {
        current.sdkTexts.push_back(SdkString::FromStdString(text));
    }
}

// True when both sides accept every text: a ratio over a refused text would
// measure an early stop.
[[nodiscard]] bool BothParse(const std::vector<std::string>& texts, const char* what) {
    for (const std::string& text : texts) {
        JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
        JsonDetail::Document document(&pool);
        document.Parse(text.c_str(), text.size());
        JsonValue value;
        if (document.HasParseError() || !ParseJsonText(SdkString::FromStdString(text), value)) {
            std::fprintf(stderr, "%s: a text does not parse\n", what);
            return false;
        }
    }
    return true;
}

// The goals are the native build's. Under Wine, whose heap differs (each call
// costs about 100 ns, and large blocks come and go otherwise), the same
// ratios are reported only.
void PrintGoalRatio(const std::string& name, double value, double goal) {
#ifdef _WIN32
    static_cast<void>(goal);
    Bench::PrintRatio(name, value);
#else
    Bench::PrintRatio(name, value, Bench::Goal::AtMost(goal));
#endif
}

void PrintParse(const std::string& name, const Bench::Interleaved& parse, double goal) {
    Bench::PrintFigure(name + " parse and free", parse.nanoseconds[0] / 1000, "\u00b5s");
    Bench::PrintFigure(name + " parse and free by RapidJSON's Document", parse.nanoseconds[1] / 1000, "\u00b5s");
    PrintGoalRatio(name + " parse", parse.ratioOfFirstTo[1], goal);
}

}  // namespace

int main() {
    bool ok = true;
    for (const Bench::JsonDocument& document : Bench::LargeDocuments()) {
        const std::string name = std::string("json ") + document.name + " document";
        if (!BothParse({document.text}, name.c_str())) {
            ok = false;
            continue;
        }
        Bench::PrintFigure(name + " size", static_cast<double>(document.text.size()) / 1024, "KiB");
        Use({document.text});
        PrintParse(name, Bench::MeasureInterleaved({ParseWithParseJsonText, ParseWithRapidJson}), kLargeParseGoal);

        JsonValue value;
        static_cast<void>(ParseJsonText(SdkString::FromStdString(document.text), value));  // parsed above
        JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
        JsonDetail::Document rapid(&pool);
        rapid.Parse(document.text.c_str(), document.text.size());
        const std::string written = ToJsonText(value);
        if (written != WrittenByRapidJson(rapid)) {
            std::fprintf(stderr, "%s: ToJsonText does not write the bytes RapidJSON's writer writes\n", name.c_str());
            ok = false;
            continue;
        }
        current.value = &value;
        current.document = &rapid;
        const Bench::Interleaved write = Bench::MeasureInterleaved({WriteWithToJsonText, WriteWithPrettyWriter});
        Bench::PrintFigure(name + " text size", static_cast<double>(written.size()) / 1024, "KiB");
        Bench::PrintFigure(name + " tojsontext", write.nanoseconds[0] / 1000, "\u00b5s");
        Bench::PrintFigure(name + " prettywriter", write.nanoseconds[1] / 1000, "\u00b5s");
        PrintGoalRatio(name + " tojsontext", write.ratioOfFirstTo[1], kWriteGoal);
    }

    const std::vector<std::string>& answers = Bench::SmallAnswers();
    if (BothParse(answers, "the SDK's answers")) {
        Use(answers);
        PrintParse("json " + std::to_string(answers.size()) + " SDK answers",
                   Bench::MeasureInterleaved({ParseWithParseJsonText, ParseWithRapidJson}), kAnswersParseGoal);
    } else {
        ok = false;
    }

    const std::string request = ToJsonText(Bench::TrackedEventPayload());
    if (BothParse({request}, "the tracked event's request")) {
        Use({request});
        PrintParse("json tracked event request",
                   Bench::MeasureInterleaved({ParseWithParseJsonText, ParseWithRapidJson}), kRequestParseGoal);
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
