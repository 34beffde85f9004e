// The memory that ParseJsonText holds while it reads an SDK answer made of one
// 100 MiB text: the peak resident memory of this process over the parse, the
// answer itself included, against the answer's size. One measurement per
// process, since Windows keeps no peak that could be set back.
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

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/sdk_string.h"
#include "support/bench_support.h"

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
    return 0;
}
