// The stand-in SDK libraries as a test double: their journal, their script
// and their default answers, driven through their exports.
#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/internal/entry_point_lookup.h"
#include "libraries/entry_points.h"
#include "support/child_process.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The five entry points of one loaded stand-in.
struct StandIn {
    UniqueModule module;
    InitializeFunction initialize = nullptr;
    InitializeExFunction initializeEx = nullptr;
    FinalizeFunction finalize = nullptr;
    ProcessMessageFunction process = nullptr;
    FreeMessageFunction release = nullptr;

    // The answer up to its terminator, or nullopt for a null answer; the answer is freed.
    std::optional<std::string> Send(const char* command, const char* request) const {
        const char* answer = process(command, request);
        if (answer == nullptr) {
            release(answer);
            return std::nullopt;
        }
        std::string text(answer);
        release(answer);
        return text;
    }
};

// Each test gets its own journal and script paths in a scratch folder; the
// environment is set before the stand-in is loaded, since it reads it then.
class SdkStandInTest : public testing::Test {
protected:
    void SetUp() override {
        journal_ = scratch_ / L"journal.jsonl";
        script_ = scratch_ / L"script.json";
    }
    void TearDown() override {
        SetEnvironmentVariableW(kJournalVariable, nullptr);
        SetEnvironmentVariableW(kScriptVariable, nullptr);
    }

    void UseJournal() { SetEnvironmentVariableW(kJournalVariable, journal_.c_str()); }
    void UseScript(const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(script_, text));
        SetEnvironmentVariableW(kScriptVariable, script_.c_str());
    }
    void ChangeScript(const std::string& text) { ASSERT_TRUE(WriteFileBytes(script_, text)); }

    static StandIn Load(const wchar_t* library = L"ZulSDKCore", const wchar_t* variant = L"full") {
        StandIn standIn;
        std::string suffix = "_" + WideToUtf8(library);
        standIn.module.reset(LoadLibraryW(StandInPath(variant, L"5.3.4.0", library).c_str()));
        EXPECT_TRUE(standIn.module) << WideToUtf8(library);
        const HMODULE m = standIn.module.get();
        standIn.initialize = LookUpEntryPoint<InitializeFunction>(m, SuffixedName(kInitializeName, suffix.c_str()));
        standIn.initializeEx = LookUpEntryPoint<InitializeExFunction>(m, SuffixedName(kInitializeExName, suffix.c_str()));
        standIn.finalize = LookUpEntryPoint<FinalizeFunction>(m, SuffixedName(kFinalizeName, suffix.c_str()));
        standIn.process = LookUpEntryPoint<ProcessMessageFunction>(m, SuffixedName(kProcessMessageName, suffix.c_str()));
        standIn.release = LookUpEntryPoint<FreeMessageFunction>(m, SuffixedName(kFreeMessageName, suffix.c_str()));
        return standIn;
    }

    // Every line of the journal, each of which must be one JSON object.
    std::vector<Record> Journal() const { return ReadJournal(journal_); }

    std::vector<Record> JournalOf(const std::string& call) const {
        std::vector<Record> matching;
        for (Record& record : Journal()) {
            if (record.Text("call") == call) matching.push_back(std::move(record));
        }
        return matching;
    }

    ScratchFolder scratch_;
    std::wstring journal_;
    std::wstring script_;
};

std::string ModulePath(HMODULE module) {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD units = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    return WideToUtf8(std::wstring(buffer.data(), units));
}

// ---------------------------------------------------------------- defaults

TEST_F(SdkStandInTest, WithoutAScriptInitializeGetsAFreshSessionIdAndOthersSucceed) {
    const StandIn standIn = Load();
    EXPECT_EQ(standIn.initialize(), 0);
    EXPECT_EQ(standIn.initializeEx(""), 0);
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string> answer = standIn.Send("Initialize", "{}");
        ASSERT_TRUE(answer);
        JsonValue parsed;
        ASSERT_TRUE(ParseJsonText(*answer, parsed)) << *answer;
        EXPECT_EQ(Size(parsed), 2u) << *answer;
        EXPECT_TRUE(HasMember(parsed, "_returnCode"));
        EXPECT_EQ(AsInt(FindMember(parsed, "_returnCode")), 0);
        const std::string id = Text(FindMember(parsed, "session_id")).ToStdString();
        EXPECT_EQ(id.size(), 36u) << *answer;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u) << "every Initialize answers a fresh id";
    EXPECT_EQ(standIn.Send("TrackEvent", "{}"), std::optional<std::string>("{\"_returnCode\": 0}"));
    EXPECT_EQ(standIn.Send("initialize", ""), std::optional<std::string>("{\"_returnCode\": 0}"));
    EXPECT_EQ(standIn.Send(nullptr, nullptr), std::optional<std::string>("{\"_returnCode\": 0}"));
    EXPECT_EQ(standIn.finalize(), 0);
}

TEST_F(SdkStandInTest, CallsKeepTheCallersLastError) {
    const StandIn standIn = Load();
    SetLastError(1234);
    standIn.Send("TrackEvent", "{}");
    standIn.initialize();
    EXPECT_EQ(GetLastError(), 1234u);
}

// ----------------------------------------------------------------- journal

TEST_F(SdkStandInTest, JournalRecordsEveryCallWithItsArgumentsAndOrigin) {
    UseJournal();
    std::string path;
    {
        const StandIn standIn = Load();
        path = ModulePath(standIn.module.get());
        standIn.initializeEx("");
        standIn.initializeEx(nullptr);
        standIn.initializeEx("with argument");
        standIn.initialize();
        const char* answer = standIn.process("TrackEvent", "{\"a\": 1}");
        standIn.release(answer);
        standIn.release(nullptr);
        standIn.finalize();
    }
    const std::vector<Record> records = Journal();
    const std::vector<std::string> calls = {"attach", "InitializeEx", "InitializeEx", "InitializeEx", "Initialize",
                                            "ProcessMessage", "FreeMessage", "FreeMessage", "Finalize", "detach"};
    ASSERT_EQ(records.size(), calls.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        EXPECT_EQ(record.Text("call"), calls[i]) << record.line;
        EXPECT_EQ(record.Text("library"), "ZulSDKCore") << record.line;
        EXPECT_EQ(record.Text("path"), path) << record.line;
        EXPECT_EQ(record.Number("pid"), static_cast<std::int64_t>(GetCurrentProcessId())) << record.line;
        EXPECT_EQ(record.Number("tid"), static_cast<std::int64_t>(GetCurrentThreadId())) << record.line;
        EXPECT_TRUE(record.Has("afterDetach")) << record.line;
        EXPECT_FALSE(record.Flag("afterDetach")) << record.line;
    }
    EXPECT_TRUE(records[1].Has("argument"));
    EXPECT_EQ(records[1].Text("argument"), "");
    EXPECT_FALSE(records[1].IsNullMember("argument")) << records[1].line;
    EXPECT_TRUE(records[2].IsNullMember("argument")) << records[2].line;
    EXPECT_EQ(records[3].Text("argument"), "with argument");
    EXPECT_FALSE(records[4].Has("argument")) << records[4].line;
    EXPECT_EQ(records[5].Text("command"), "TrackEvent");
    EXPECT_EQ(records[5].Text("request"), "{\"a\": 1}");
    EXPECT_FALSE(records[6].Flag("pointerNull"));
    EXPECT_TRUE(records[6].Flag("known"));
    EXPECT_TRUE(records[7].Flag("pointerNull"));
    EXPECT_FALSE(records[7].Flag("known"));
    EXPECT_FALSE(records[9].Flag("processExit"));
}

TEST_F(SdkStandInTest, JournalKeepsEveryRequestRecoverableByteForByte) {
    UseJournal();
    const std::string requests[] = {
        "",
        "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"text\": \"tab\\there \\\"quoted\\\" back\\\\slash\"\n}",
        "caf\xC3\xA9 \xF0\x9F\x98\x80 \x01\x1F\x7F",
        "\xFF\xFE{\"a\": \x80}",
        "\xC0\xAF overlong, \xED\xA0\x80 surrogate, \xF4\x90\x80\x80 beyond, \xE2\x82 cut",
    };
    {
        const StandIn standIn = Load();
        for (const std::string& request : requests) {
            standIn.Send(request.c_str(), request.c_str());
        }
    }
    const std::vector<Record> records = JournalOf("ProcessMessage");
    ASSERT_EQ(records.size(), std::size(requests));
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        for (const char* member : {"command", "request"}) {
            const std::string hexMember = std::string(member) + "Hex";
            const std::string recovered =
                record.Has(hexMember.c_str()) ? FromHex(record.Text(hexMember.c_str())) : record.Text(member);
            EXPECT_EQ(Hex(recovered), Hex(requests[i])) << record.line;
        }
    }
    // Well-formed text is written as it is, without the hex copy.
    EXPECT_FALSE(records[2].Has("requestHex")) << records[2].line;
    EXPECT_TRUE(records[3].Has("requestHex")) << records[3].line;
    EXPECT_TRUE(records[4].Has("requestHex")) << records[4].line;
}

TEST_F(SdkStandInTest, JournalRecordsNullPointersAsNull) {
    UseJournal();
    {
        const StandIn standIn = Load();
        standIn.Send(nullptr, nullptr);
    }
    const std::vector<Record> records = JournalOf("ProcessMessage");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].IsNullMember("command")) << records[0].line;
    EXPECT_TRUE(records[0].IsNullMember("request")) << records[0].line;
}

// A scripted answer and what its record shows: the text (nullopt: null), and
// for ill-formed text the exact bytes in hex.
struct JournalledAnswer {
    const char* entry;
    std::optional<std::string> answer;
    const char* answerHex;
};

TEST_F(SdkStandInTest, JournalRecordsEachAnswerAsTheCallerReadsIt) {
    const JournalledAnswer cases[] = {
        {R"({"json": {"_returnCode": 7,  "x": "\u00e9"}})", std::string(R"({"_returnCode": 7,  "x": "\u00e9"})"), nullptr},
        {R"({"text": "caf\u00e9\nline"})", std::string("caf\xC3\xA9\nline"), nullptr},
        {R"({"text": ""})", std::string(), nullptr},
        {R"({"null": true})", std::nullopt, nullptr},
        // The caller reads up to the first NUL, and so does the journal.
        {R"({"hex": "7b 7d 00 41"})", std::string("{}"), nullptr},
        {R"({"hex": "7b ff 7d"})", std::string("{\xEF\xBF\xBD}"), "7bff7d"},
        {R"({})", std::string("{\"_returnCode\": 0}"), nullptr},
    };
    UseJournal();
    for (const JournalledAnswer& c : cases) {
        ASSERT_TRUE(DeleteFileW(journal_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
        UseScript(std::string(R"({"ZulSDKCore": {"commands": {"Probe": )") + c.entry + "}}}");
        std::optional<std::string> got;
        {
            const StandIn standIn = Load();
            got = standIn.Send("Probe", "");
        }
        const std::vector<Record> records = JournalOf("ProcessMessage");
        ASSERT_EQ(records.size(), 1u) << c.entry;
        const Record& record = records[0];
        ASSERT_TRUE(record.Has("answer")) << record.line;
        if (!c.answer) {
            EXPECT_FALSE(got) << c.entry;
            EXPECT_TRUE(record.IsNullMember("answer")) << record.line;
        } else {
            EXPECT_EQ(got, std::optional<std::string>(FromHex(c.answerHex ? c.answerHex : Hex(*c.answer))))
                << c.entry;
            EXPECT_EQ(record.Text("answer"), *c.answer) << record.line;
        }
        EXPECT_EQ(record.Has("answerHex"), c.answerHex != nullptr) << record.line;
        if (c.answerHex != nullptr) {
            EXPECT_EQ(record.Text("answerHex"), c.answerHex) << record.line;
        }
        // The request and command are kept beside it.
        EXPECT_EQ(record.Text("command"), "Probe") << record.line;
        EXPECT_EQ(record.Text("request"), "") << record.line;
    }
}

TEST_F(SdkStandInTest, JournalRecordsTheDefaultAnswerWithItsFreshSessionId) {
    UseJournal();
    std::optional<std::string> initialize;
    std::optional<std::string> other;
    {
        const StandIn standIn = Load();
        initialize = standIn.Send("Initialize", "{}");
        other = standIn.Send("TrackEvent", "{}");
    }
    ASSERT_TRUE(initialize);
    const std::vector<Record> records = JournalOf("ProcessMessage");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Text("answer"), *initialize) << records[0].line;
    EXPECT_NE(initialize->find("\"session_id\""), std::string::npos) << *initialize;
    EXPECT_EQ(records[1].Text("answer"), "{\"_returnCode\": 0}") << records[1].line;
    EXPECT_EQ(other, std::optional<std::string>("{\"_returnCode\": 0}"));
}

TEST_F(SdkStandInTest, AScriptErrorIsJournalledAfterTheCallThatReadTheScript) {
    UseJournal();
    UseScript("{");
    {
        const StandIn standIn = Load();
        standIn.Send("C", "");
    }
    const std::vector<std::string> calls = Calls(Journal());
    EXPECT_EQ(calls, (std::vector<std::string>{"attach", "ProcessMessage", "scriptError", "FreeMessage", "detach"}));
}

TEST_F(SdkStandInTest, JournalLosesNoRecordFromSixteenThreadsAtOnce) {
    UseJournal();
    constexpr int kThreads = 16;
    constexpr int kCalls = 100;
    std::vector<DWORD> threadIds(kThreads, 0);
    {
        const StandIn standIn = Load();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                threadIds[t] = GetCurrentThreadId();
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                for (int c = 0; c < kCalls; ++c) {
                    const std::string request = "thread " + std::to_string(t) + " call " + std::to_string(c);
                    standIn.Send("TrackEvent", request.c_str());
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    std::map<std::string, std::int64_t> threadOfRequest;
    for (const Record& record : JournalOf("ProcessMessage")) {
        EXPECT_TRUE(threadOfRequest.emplace(record.Text("request"), record.Number("tid")).second)
            << "recorded twice: " << record.line;
    }
    ASSERT_EQ(threadOfRequest.size(), static_cast<size_t>(kThreads * kCalls));
    for (int t = 0; t < kThreads; ++t) {
        for (int c = 0; c < kCalls; ++c) {
            const auto found = threadOfRequest.find("thread " + std::to_string(t) + " call " + std::to_string(c));
            ASSERT_NE(found, threadOfRequest.end()) << "lost: thread " << t << " call " << c;
            EXPECT_EQ(found->second, static_cast<std::int64_t>(threadIds[t]));
        }
    }
    EXPECT_EQ(JournalOf("FreeMessage").size(), static_cast<size_t>(kThreads * kCalls));
}

// Starts the caller program with its arguments; the process handle, or none.
UniqueHandle StartCaller(const std::wstring& arguments) {
    return StartProgram(TestProgramFolder() + L"\\sdk_standin_caller.exe", arguments);
}

// Several callers share the machine at once, so each may take up to two minutes.
constexpr DWORD kCallerTimeoutMs = 120000;

TEST_F(SdkStandInTest, JournalLosesNoRecordFromSeveralProcessesAtOnce) {
    UseJournal();
    constexpr int kProcesses = 4;
    constexpr int kCalls = 100;
    const std::wstring dll = StandInPath(L"full", L"5.3.4.0", L"ZulSDKUI");
    std::vector<UniqueHandle> processes;
    for (int p = 0; p < kProcesses; ++p) {
        processes.push_back(StartCaller(L"calls \"" + dll + L"\" _ZulSDKUI " + std::to_wstring(kCalls) +
                                        L" process-" + std::to_wstring(p)));
        ASSERT_TRUE(processes.back());
    }
    {
        const StandIn standIn = Load(L"ZulSDKUI");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int c = 0; c < kCalls; ++c) {
                    standIn.Send("Caller", ("thread-" + std::to_string(t) + " " + std::to_string(c)).c_str());
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    for (const UniqueHandle& process : processes) {
        EXPECT_EQ(ExitCodeOf(process, kCallerTimeoutMs), 0u);
    }
    std::set<std::string> requests;
    std::map<std::int64_t, int> recordsPerProcess;
    for (const Record& record : JournalOf("ProcessMessage")) {
        EXPECT_TRUE(requests.insert(record.Text("request")).second) << "recorded twice: " << record.line;
        ++recordsPerProcess[record.Number("pid")];
    }
    EXPECT_EQ(requests.size(), static_cast<size_t>((kProcesses + 4) * kCalls));
    for (int p = 0; p < kProcesses; ++p) {
        for (int c = 0; c < kCalls; ++c) {
            EXPECT_EQ(requests.count("process-" + std::to_string(p) + " " + std::to_string(c)), 1u);
        }
    }
    EXPECT_EQ(recordsPerProcess.size(), static_cast<size_t>(kProcesses + 1));
    EXPECT_EQ(JournalOf("attach").size(), static_cast<size_t>(kProcesses + 1));
    EXPECT_EQ(JournalOf("detach").size(), static_cast<size_t>(kProcesses + 1));
}

TEST_F(SdkStandInTest, ACallAfterTheLibrarysDetachIsRecordedAsSuch) {
    UseJournal();
    const std::wstring dll = StandInPath(L"full", L"5.3.4.0", L"BeaconCore");
    const UniqueHandle process =
        StartCaller(L"late \"" + dll + L"\" _BeaconCore \"" + TestProgramFolder() + L"\\sdk_standin_late_caller.dll\"");
    ASSERT_TRUE(process);
    ASSERT_EQ(ExitCodeOf(process, kCallerTimeoutMs), 0u);
    const std::vector<Record> records = Journal();
    std::vector<std::string> calls;
    for (const Record& record : records) calls.push_back(record.Text("call"));
    ASSERT_EQ(calls, (std::vector<std::string>{"attach", "detach", "Finalize"}));
    EXPECT_TRUE(records[1].Flag("processExit")) << records[1].line;
    EXPECT_FALSE(records[1].Flag("afterDetach")) << records[1].line;
    EXPECT_TRUE(records[2].Flag("afterDetach")) << records[2].line;
    EXPECT_EQ(records[2].Text("library"), "BeaconCore");
    EXPECT_EQ(records[2].Number("pid"), records[0].Number("pid"));
}

// ------------------------------------------------------------------ script

TEST_F(SdkStandInTest, ScriptSetsTheInitialisationStatus) {
    for (const int status : {0, 1, 5, 8, 12, -7, 2147483647}) {
        UseScript("{\"ZulSDKCore\": {\"initializeStatus\": " + std::to_string(status) + "}}");
        const StandIn standIn = Load();
        EXPECT_EQ(standIn.initialize(), status);
        EXPECT_EQ(standIn.initializeEx(""), status);
    }
}

TEST_F(SdkStandInTest, EachLibraryReadsItsOwnSectionElseTheSharedOne) {
    UseScript(R"({"ZulSDKUI": {"initializeStatus": 12}, "*": {"initializeStatus": 5}})");
    EXPECT_EQ(Load(L"ZulSDKUI").initialize(), 12);
    EXPECT_EQ(Load(L"ZulSDKCore").initialize(), 5);
    EXPECT_EQ(Load(L"BeaconCore").initialize(), 5);
    UseScript(R"({"ZulSDKUI": {"initializeStatus": 12}})");
    EXPECT_EQ(Load(L"ZulSDKCore").initialize(), 0);
    EXPECT_EQ(Load(L"ZulSDKCore").Send("TrackEvent", ""), std::optional<std::string>("{\"_returnCode\": 0}"));
}

// The bytes of a literal, embedded NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// An answer form and the bytes it gives (nullopt: a null pointer).
struct AnswerCase {
    const char* entry;
    std::optional<std::string> bytes;
};

TEST_F(SdkStandInTest, ScriptAnswersInEveryForm) {
    const AnswerCase cases[] = {
        {R"({"json": {"_returnCode": 7,   "list": [1, 2.5e3, "\u00e9"]}})",
         std::string(R"({"_returnCode": 7,   "list": [1, 2.5e3, "\u00e9"]})")},
        {R"({"json": 42})", std::string("42")},
        {R"({"text": "{\"a\": \"caf\u00e9 \ud83d\ude00\"}"})", std::string("{\"a\": \"caf\xC3\xA9 \xF0\x9F\x98\x80\"}")},
        {R"({"text": ""})", std::string()},
        {R"({"hex": "7b ff 00 41 7d"})", Bytes("\x7b\xff\x00\x41\x7d")},
        {R"({"hex": "C0AFe282"})", std::string("\xC0\xAF\xE2\x82")},
        {R"({"null": true})", std::nullopt},
        {R"({"parts": [{"text": "[", "repeat": 3}, {"hex": "00"}, {"json": {"k": 1}, "repeat": 2}, {"text": "]]]"}]})",
         Bytes("[[[\0{\"k\": 1}{\"k\": 1}]]]")},
        {R"({"parts": []})", std::string()},
        {R"({})", std::string("{\"_returnCode\": 0}")},
    };
    for (const AnswerCase& c : cases) {
        UseScript(std::string(R"({"ZulSDKCore": {"commands": {"Probe": )") + c.entry + "}}}");
        const StandIn standIn = Load();
        const char* answer = standIn.process("Probe", "");
        if (!c.bytes) {
            EXPECT_EQ(answer, nullptr) << c.entry;
        } else if (answer == nullptr) {
            ADD_FAILURE() << "null answer for " << c.entry;
        } else {
            // The given bytes, embedded NULs included, then a terminator.
            EXPECT_EQ(Hex(std::string(answer, c.bytes->size() + 1)), Hex(*c.bytes + '\0')) << c.entry;
        }
        standIn.release(answer);
    }
}

TEST_F(SdkStandInTest, ScriptGivesHugeAndDeeplyNestedAnswers) {
    constexpr int kDepth = 200000;
    UseScript(R"({"*": {"commands": {"Deep": {"parts": [{"text": "[", "repeat": 200000}, {"text": "]", "repeat": 200000}]},
                                     "Huge": {"parts": [{"text": "{\"_returnCode\": 0, \"x\": \""},
                                                        {"text": "abcdefgh", "repeat": 4194304}, {"text": "\"}"}]}}}})");
    const StandIn standIn = Load();
    const std::optional<std::string> deep = standIn.Send("Deep", "");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->size(), 2u * kDepth);
    EXPECT_EQ(deep->find_first_not_of('['), static_cast<size_t>(kDepth));
    const std::optional<std::string> huge = standIn.Send("Huge", "");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->size(), 25u + 8u * 4194304u + 2u);
}

TEST_F(SdkStandInTest, ScriptMatchesCommandNamesExactlyWithAStarForTheRest) {
    UseScript(R"({"ZulSDKCore": {"commands": {"TrackEvent": {"json": {"_returnCode": 1}},
                                               "*": {"json": {"_returnCode": 2}}}}})");
    const StandIn standIn = Load();
    EXPECT_EQ(standIn.Send("TrackEvent", ""), std::optional<std::string>("{\"_returnCode\": 1}"));
    EXPECT_EQ(standIn.Send("trackevent", ""), std::optional<std::string>("{\"_returnCode\": 2}"));
    EXPECT_EQ(standIn.Send("TrackEvents", ""), std::optional<std::string>("{\"_returnCode\": 2}"));
    EXPECT_EQ(standIn.Send("", ""), std::optional<std::string>("{\"_returnCode\": 2}"));
}

TEST_F(SdkStandInTest, ScriptMakesTheNextAnswersDiffer) {
    UseScript(R"({"ZulSDKCore": {"commands": {
        "TrackEvent": {"json": {"_returnCode": 0},
                       "next": [{"times": 2, "json": {"_returnCode": 7}}, {"times": 0, "json": 9}, {"null": true}, {}]},
        "Initialize": {"next": [{"json": {"_returnCode": 3}}]}}}})");
    const StandIn standIn = Load();
    const std::optional<std::string> expected[] = {"{\"_returnCode\": 7}", "{\"_returnCode\": 7}", std::nullopt,
                                                   "{\"_returnCode\": 0}", "{\"_returnCode\": 0}", "{\"_returnCode\": 0}"};
    for (const std::optional<std::string>& answer : expected) {
        EXPECT_EQ(standIn.Send("TrackEvent", ""), answer);
    }
    // A command's own count: the first Initialize gets the scripted answer, later ones the default.
    EXPECT_EQ(standIn.Send("Initialize", ""), std::optional<std::string>("{\"_returnCode\": 3}"));
    const std::optional<std::string> later = standIn.Send("Initialize", "");
    ASSERT_TRUE(later);
    EXPECT_NE(later->find("\"session_id\""), std::string::npos) << *later;
}

TEST_F(SdkStandInTest, AChangedScriptTakesEffectAtTheNextCallAndStartsItsCountsAfresh) {
    UseScript(R"({"ZulSDKCore": {"initializeStatus": 1, "commands": {"C": {"json": 1, "next": [{"json": 0}]}}}})");
    const StandIn standIn = Load();
    EXPECT_EQ(standIn.initialize(), 1);
    EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("0"));
    EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("1"));
    // Same size, written at once: the content decides, not the file time.
    ChangeScript(R"({"ZulSDKCore": {"initializeStatus": 2, "commands": {"C": {"json": 2, "next": [{"json": 0}]}}}})");
    EXPECT_EQ(standIn.initialize(), 2);
    EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("0"));
    EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("2"));
    ASSERT_TRUE(DeleteFileW(script_.c_str()));
    EXPECT_EQ(standIn.initialize(), 0);
    EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("{\"_returnCode\": 0}"));
}

TEST_F(SdkStandInTest, ScriptedSleepHoldsProcessMessageWhileOthersGoOn) {
    UseJournal();
    UseScript(R"({"*": {"commands": {"Slow": {"sleepMs": 2500, "json": {"_returnCode": 4}}}}})");
    const StandIn standIn = Load();
    std::atomic<bool> returned{false};
    std::optional<std::string> slowAnswer;
    const ULONGLONG start = GetTickCount64();
    std::thread slow([&] {
        slowAnswer = standIn.Send("Slow", "");
        returned = true;
    });
    // While the slow call sleeps, the call is in the journal and others are answered.
    bool recorded = false;
    while (!recorded && GetTickCount64() - start < 2000) {
        recorded = !JournalOf("ProcessMessage").empty();
        if (!recorded) Sleep(1);
    }
    EXPECT_TRUE(recorded);
    EXPECT_EQ(standIn.Send("Fast", ""), std::optional<std::string>("{\"_returnCode\": 0}"));
    EXPECT_FALSE(returned.load());
    slow.join();
    EXPECT_GE(GetTickCount64() - start, 2450u);  // less the tick counter's granularity
    EXPECT_EQ(slowAnswer, std::optional<std::string>("{\"_returnCode\": 4}"));
}

TEST_F(SdkStandInTest, AScriptThatCannotBeUsedGivesTheDefaultsAndOneJournalRecord) {
    const char* scripts[] = {
        "{",
        "[]",
        R"({"ZulSDKCore": {"initialiseStatus": 3}})",
        R"({"ZulSDKCore": {"initializeStatus": 3.5}})",
        R"({"ZulSDKCore": {"commands": {"C": {"json": 1, "text": "2"}}}})",
        R"({"ZulSDKCore": {"commands": {"C": {"hex": "7"}}}})",
        R"({"ZulSDKCore": {"commands": {"C": {"text": "\ud800"}}}})",
        R"({"ZulSDKCore": {"commands": {"C": {"null": false}}}})",
        R"({"ZulSDKCore": {"initializeStatus": 3}} trailing)",
    };
    UseJournal();
    for (const char* script : scripts) {
        ASSERT_TRUE(DeleteFileW(journal_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
        UseScript(script);
        {
            const StandIn standIn = Load();
            EXPECT_EQ(standIn.initialize(), 0) << script;
            EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("{\"_returnCode\": 0}")) << script;
            EXPECT_EQ(standIn.initialize(), 0) << script;
        }
        const std::vector<Record> errors = JournalOf("scriptError");
        ASSERT_EQ(errors.size(), 1u) << script;
        EXPECT_FALSE(errors[0].Text("message").empty()) << errors[0].line;
        EXPECT_TRUE(errors[0].Has("offset")) << errors[0].line;
    }
}

TEST_F(SdkStandInTest, AMissingScriptFileGivesTheDefaults) {
    UseJournal();
    SetEnvironmentVariableW(kScriptVariable, (scratch_ / L"absent.json").c_str());
    {
        const StandIn standIn = Load();
        EXPECT_EQ(standIn.initialize(), 0);
        EXPECT_EQ(standIn.Send("C", ""), std::optional<std::string>("{\"_returnCode\": 0}"));
    }
    EXPECT_TRUE(JournalOf("scriptError").empty());
}

TEST_F(SdkStandInTest, FreeMessageLeavesPointersItDidNotHandOutAlone) {
    UseJournal();
    {
        const StandIn standIn = Load();
        static const char notAnAnswer[64] = "{\"_returnCode\": 0}";
        standIn.release(notAnAnswer + 32);
        const char* answer = standIn.process("C", "");
        standIn.release(answer);
    }
    const std::vector<Record> frees = JournalOf("FreeMessage");
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_FALSE(frees[0].Flag("known")) << frees[0].line;
    EXPECT_TRUE(frees[1].Flag("known")) << frees[1].line;
}

}  // namespace
