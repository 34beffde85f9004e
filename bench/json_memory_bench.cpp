// The memory that ParseJsonText holds while it reads an SDK answer made of one
// 100 MiB text: the peak resident memory of this process over the parse, the
// answer itself included, against the answer's size. One measurement per
// process, since Windows keeps no peak that could be set back; it comes first.
// Then the heap bytes that parsing each large document holds at its peak,
// against RapidJSON's Document parsing the same text, and against the value
// the parse leaves.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "base/windows_first.h"
#include <psapi.h>
#else
#include <fstream>
#endif

#include "json/internal/rapidjson_config.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/sdk_string.h"
#include "json_documents.h"
#include "support/bench_support.h"
#include "support/heap_bytes.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

struct Resident {
    double now = 0;   // bytes
    double peak = 0;  // bytes, since the process started
};

#ifdef _WIN32
Resident ResidentMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return Resident();
    }
    return Resident{static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PeakWorkingSetSize)};
}
#else
Resident ResidentMemory() {
    Resident resident;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:    1234 kB"
        const double kib = line.size() > 6 ? std::atof(line.c_str() + 6) : 0;
        if (line.rfind("VmRSS:", 0) == 0) {
            resident.now = kib * 1024;
        } else if (line.rfind("VmHWM:", 0) == 0) {
            resident.peak = kib * 1024;
        }
    }
    return resident;
}
#endif

constexpr std::size_t kTextBytes = std::size_t{100} << 20;
constexpr double kGoal = 3.0;
constexpr double kToRapidJsonGoal = 4.0;
constexpr double kToValueGoal = 1.15;

// What a parse holds from the heap beyond what was held before it.
struct Held {
    double peak = 0;    // bytes, at the most
    double after = 0;   // bytes, once parsed: the value or document
    double blocks = 0;  // blocks, once parsed
};

template <typename Parse>
Held Measure(Parse&& parse) {
    const double bytesBefore = static_cast<double>(Bench::HeapBytesInUse());
    const double blocksBefore = static_cast<double>(Bench::HeapBlocksInUse());
    Bench::ResetHeapBytesPeak();
    Held held;
    parse([&] {
        held.after = static_cast<double>(Bench::HeapBytesInUse()) - bytesBefore;
        held.blocks = static_cast<double>(Bench::HeapBlocksInUse()) - blocksBefore;
    });
    held.peak = static_cast<double>(Bench::HeapBytesPeak()) - bytesBefore;
    return held;
}

// False when a document did not parse.
[[nodiscard]] bool MeasureDocuments() {
    constexpr double kMiB = 1 << 20;
    for (const Bench::JsonDocument& document : Bench::LargeDocuments()) {
        const std::string name = std::string("json ") + document.name + " document";
        const SdkString text = SdkString::FromStdString(document.text);
        bool parsed = true;
        const Held rapid = Measure([&](auto parsedNow) {
            JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
            JsonDetail::Document rapidDocument(&pool);
            rapidDocument.Parse(document.text.c_str(), document.text.size());
            parsed = parsed && !rapidDocument.HasParseError();
            parsedNow();
        });
        const Held model = Measure([&](auto parsedNow) {
            JsonValue value;
            parsed = parsed && ParseJsonText(text, value);
            parsedNow();
        });
        if (!parsed) {
            std::fprintf(stderr, "%s does not parse\n", name.c_str());
            return false;
        }
        Bench::PrintFigure(name + " parse peak heap", model.peak / kMiB, "MiB");
        Bench::PrintFigure(name + " value heap", model.after / kMiB, "MiB");
        Bench::PrintFigure(name + " value heap blocks", model.blocks, "blocks");
        Bench::PrintFigure(name + " parse peak heap by RapidJSON's Document", rapid.peak / kMiB, "MiB");
        Bench::PrintFigure(name + " RapidJSON document heap", rapid.after / kMiB, "MiB");
        Bench::PrintRatio(name + " parse peak heap to RapidJSON's", model.peak / rapid.peak,
                          Bench::Goal::AtMost(kToRapidJsonGoal));
        Bench::PrintRatio(name + " parse peak heap to the value's", model.peak / model.after,
                          Bench::Goal::AtMost(kToValueGoal));
    }
    return true;
}

}  // namespace

int main() {
    static_cast<void>(ResidentMemory());  // its own first use touches memory the baseline must hold
    const Resident before = ResidentMemory();
    if (before.now <= 0 || before.peak <= 0) {
        std::fprintf(stderr, "the resident memory of the process cannot be read here\n");
        return 1;
    }
    // Made with twice its size at most, so that the peak is the parse's.
    SdkString answer;
    {
        const std::string head = "{\"_returnCode\": 0, \"text\": \"";
        std::string text;
        text.reserve(head.size() + kTextBytes + 2);
        text.append(head).append(kTextBytes, 'x').append("\"}");
        answer = SdkString::FromStdString(text);
    }
    JsonValue value;
    const bool parsed = ParseJsonText(answer, value);
    const Resident after = ResidentMemory();
    if (!parsed || Text(FindMember(value, "text")).Length() != kTextBytes) {
        std::fprintf(stderr, "the answer did not parse into its text\n");
        return 1;
    }
    const double size = static_cast<double>(answer.Length());
    const double held = after.peak - before.now;
    const double times = held / size;
    Bench::PrintFigure("json 100 MiB text answer size", size, "bytes");
    Bench::PrintFigure("json 100 MiB text answer parse peak memory", held / (1 << 20), "MiB (resident, the answer included)");
    // Judged at two decimals: the resident memory of a process also moves by a
    // few hundred KiB that the heap keeps or gives back on its own.
    const double shown = std::round(times * 100) / 100;
    std::printf("json 100 MiB text answer parse peak memory: %.2f times its size (goal \u2264 %.0f: %s)\n", shown, kGoal,
                shown <= kGoal ? "met" : "not met");
    std::fflush(stdout);
    answer = SdkString();
    value = JsonValue();
    return MeasureDocuments() ? 0 : 1;
}
