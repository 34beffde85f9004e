// The framework boundary as a host and framework built for the Microsoft C++
// ABI cross it: plugin_host_msvc.exe (clang in MSVC mode, no runtime, lld-link)
// in an installation of its own, with the plug-in, the stand-in framework and
// the stand-in core library beside it. What the host reports, and what
// reached the SDK library (the stand-in's journal).
#include "base/windows_first.h"

#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TestSupport::Record;

// One run of the host: its exit code, its outcomes by label, the journal.
struct HostRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::map<std::string, std::string> outcomes;
    std::string output;
    std::vector<Record> journal;

    std::string Outcome(const std::string& label) const {
        const auto found = outcomes.find(label);
        return found != outcomes.end() ? found->second : "<missing>";
    }
    // The request texts of the ProcessMessage records of command, in order.
    std::vector<std::string> Requests(const std::string& command) const {
        std::vector<std::string> requests;
        for (const Record& record : journal) {
            if (record.Text("call") == "ProcessMessage" && record.Text("command") == command) {
                requests.push_back(record.Text("request"));
            }
        }
        return requests;
    }
};

// The host's installation: the host, the framework's library, the plug-in
// (the shipped one, or the test variant with the failure seam) and the
// stand-in core library, which the plug-in finds beside itself.
class MsvcHostInstallation : private TestSupport::StandInScratch {
public:
    explicit MsvcHostInstallation(const std::wstring& pluginFolder) {
        const std::wstring programs = TestSupport::TestProgramFolder();
        host_ = TestSupport::CopyFromTestProgramFolder(L"plugin_host_msvc.exe", folder_);
        TestSupport::CopyFromTestProgramFolder(L"mor_api-i.dll", folder_);
        TestSupport::CopyInto(programs + pluginFolder + L"\\ZULConnection.dll", folder_, L"ZULConnection.dll");
        TestSupport::PlaceStandIn(folder_, L"5.3.4.0");
    }

    HostRun Run(const std::wstring& arguments) const {
        DeleteFileW(journal_.c_str());
        const TestSupport::ProgramRun program = TestSupport::RunProgram(host_, arguments, folder_ + L"\\output.txt");
        HostRun run;
        run.exitCode = program.exitCode;
        run.output = program.output;
        for (const std::string& line : TestSupport::Lines(program.output)) {
            const std::size_t space = line.find(' ');
            run.outcomes[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        run.journal = TestSupport::ReadJournal(journal_);
        return run;
    }

private:
    const std::wstring folder_ = scratch_ / L"host";
    std::wstring host_;
};

TEST(FrameworkBoundaryTest, AHostBuiltForTheMicrosoftAbiConnectsTracksAndFreesThePlugin) {
    const MsvcHostInstallation installation(L"");
    const HostRun run = installation.Run(L"");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.Outcome("exports"), "found");
    EXPECT_EQ(run.Outcome("connect"), "0");
    EXPECT_EQ(run.Outcome("session"), "started");
    EXPECT_EQ(run.Outcome("flags"), "15");
    EXPECT_EQ(run.Outcome("pending"), "0");
    EXPECT_EQ(run.Outcome("released"), "yes");
    EXPECT_EQ(run.Outcome("freed"), "yes");
    EXPECT_EQ(run.Outcome("done"), "0");

    // Initialize, the one event with its pair, UnInitialize, and the library
    // finalized when the unload let go of it.
    std::vector<std::string> calls;
    for (const Record& record : run.journal) {
        const std::string call = record.Text("call");
        if (call == "ProcessMessage") {
            calls.push_back(call + " " + record.Text("command"));
        } else if (call == "Finalize") {
            calls.push_back(call);
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"ProcessMessage Initialize", "ProcessMessage TrackEvent",
                                               "ProcessMessage UnInitialize", "Finalize"}));
    const std::vector<std::string> events = run.Requests("TrackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("\"abi\": \"msvc\""), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"component_id\": \"Comp.Msvc\""), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"component_name\": \"MSVC host component\""), std::string::npos) << events[0];
}

TEST(FrameworkBoundaryTest, NothingThrownBehindTheBoundaryReachesTheHost) {
    const MsvcHostInstallation installation(L"\\failure-seam");
    const HostRun run = installation.Run(L"failures");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // Connect allocates nothing behind the boundary: the connector's status, unchanged.
    EXPECT_EQ(run.Outcome("connect"), "5");
    EXPECT_EQ(run.Outcome("connect-failed-allocations"), "0");
    // A session start whose first allocation fails gives an empty id; the next one starts.
    EXPECT_EQ(run.Outcome("session-with-failure"), "(empty)");
    EXPECT_EQ(run.Outcome("session-failed-allocations"), "1");
    EXPECT_EQ(run.Outcome("session"), "started");
    // No memory for a listener: null.
    EXPECT_EQ(run.Outcome("listener-with-failure"), "null");
    EXPECT_EQ(run.Outcome("listener-failed-allocations"), "1");
    // Every allocation of an event's road failed once, each in an event of its own.
    const int rounds = std::stoi(run.Outcome("event-rounds-with-failure"));
    EXPECT_GT(rounds, 10) << "the road of an event allocates more than that";
    EXPECT_EQ(run.Outcome("end-failed-allocations"), "1");
    EXPECT_EQ(run.Outcome("released"), "yes");
    EXPECT_EQ(run.Outcome("freed"), "yes");
    EXPECT_EQ(run.Outcome("done"), "0");

    // What did reach the library is whole: the event before, the one after,
    // and of the failing ones at most those whose failure came after the send.
    const std::vector<std::string> events = run.Requests("TrackEvent");
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(events.front().find("\"abi\": \"before\""), std::string::npos) << events.front();
    EXPECT_NE(events.back().find("\"abi\": \"after\""), std::string::npos) << events.back();
    EXPECT_LE(events.size(), static_cast<std::size_t>(rounds) + 3);  // with the event that did not fail
    for (const std::string& event : events) {
        EXPECT_EQ(event.back(), '}') << event;
    }
    // The library's answers went back to it, whatever failed after they came.
    std::size_t answers = 0;
    std::size_t freed = 0;
    for (const Record& record : run.journal) {
        answers += record.Text("call") == "ProcessMessage" ? 1 : 0;
        freed += record.Text("call") == "FreeMessage" ? 1 : 0;
    }
    EXPECT_EQ(freed, answers);
    // The session whose start failed never got one; the second start and its end did.
    EXPECT_EQ(run.Requests("UnInitialize").size(), 1u);
}

// A host that loads, uses and frees the plug-in again and again: every cycle
// works, and what the process holds after the last cycle is what it held after
// the first, also when the event comes on a thread of the host's that outlives
// every unload. A load that gave nothing back would leave two TLS slots (three
// with a session), two handles and 75 KiB, and a process has about a thousand
// TLS slots: the host would abort near its 350th cycle.
TEST(FrameworkBoundaryTest, AHostThatLoadsUsesAndFreesThePluginAgainAndAgainKeepsNothingOfIt) {
    const struct {
        std::string kind;
        int cycles;
    } runs[] = {{"road", 300}, {"threads", 100}};
    for (const auto& cycles : runs) {
        SCOPED_TRACE(cycles.kind);
        const MsvcHostInstallation installation(L"");
        const HostRun run = installation.Run(L"cycles " + std::to_wstring(cycles.cycles) + L" " +
                                             std::wstring(cycles.kind.begin(), cycles.kind.end()));
        ASSERT_EQ(run.exitCode, 0u) << run.output;
        ASSERT_EQ(run.Outcome("cycles"), std::to_string(cycles.cycles));

        // Each cycle's session, event and end reached the library, which the
        // unload finalized and freed.
        std::map<std::string, int> calls;
        std::set<std::int64_t> sessionThreads;
        std::set<std::int64_t> eventThreads;
        for (const Record& record : run.journal) {
            const std::string call = record.Text("call");
            const std::string command = record.Text("command");
            ++calls[call == "ProcessMessage" ? call + " " + command : call];
            if (call == "detach") {
                EXPECT_FALSE(record.Flag("processExit")) << record.line;
            }
            if (call == "ProcessMessage") {
                (command == "TrackEvent" ? eventThreads : sessionThreads).insert(record.Number("tid"));
            }
        }
        for (const char* call : {"attach", "ProcessMessage Initialize", "ProcessMessage TrackEvent",
                                 "ProcessMessage UnInitialize", "Finalize", "detach"}) {
            EXPECT_EQ(calls[call], cycles.cycles) << call;
        }
        EXPECT_EQ(sessionThreads.size(), 1u);
        EXPECT_EQ(eventThreads.size(), 1u);
        EXPECT_EQ(eventThreads == sessionThreads, cycles.kind == "road") << "the threads kind sends on its worker";

        // Wine answers 0 for the handle count, so the fresh handle's value (the
        // lowest free one) says whether a handle stayed open. The heaps may grow
        // once, as a table of the system's does; a leak of 64 bytes a cycle over
        // the road's cycles would be over the limit.
        const auto figure = [&run](const char* moment, const char* name) {
            return std::stoll(run.Outcome(std::string(moment) + "-" + name));
        };
        for (const char* held : {"free-tls-slots", "free-fls-slots", "fresh-handle", "handle-count"}) {
            EXPECT_EQ(figure("last", held), figure("first", held)) << held << "\n" << run.output;
        }
        EXPECT_LE(figure("last", "heap-bytes") - figure("first", "heap-bytes"), 16 * 1024) << run.output;
        EXPECT_LE(figure("last", "private-bytes") - figure("first", "private-bytes"), 256 * 1024) << run.output;
    }
}

}  // namespace
