// A scenario that cannot run is refused before any of it runs: a step of no
// known kind, a member the host does not know (a misspelt one would be left
// out unseen) or a member of the wrong JSON type. The message names the
// first such member or step by its place.
#include "scenario_check.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct CheckCase {
    const char* json;
    const char* error;  // nullptr: it can run
};

void ExpectChecks(bool (*check)(const rapidjson::Value&, std::string&), const CheckCase& c) {
    rapidjson::Document document;
    document.Parse(c.json);
    ASSERT_FALSE(document.HasParseError()) << c.json;
    std::string error;
    EXPECT_EQ(check(document, error), c.error == nullptr) << c.json;
    EXPECT_EQ(error, c.error != nullptr ? c.error : "") << c.json;
}

constexpr char kKinds[] =
    "(the kinds are set, connect, disconnect, startSession, endSession, createListener, event, notify, "
    "releaseListener, sdkScript, load, unload, repeat)";

TEST(ScenarioCheckTest, CheckStepsNamesTheFirstStepOfNoKnownKind) {
    const std::string unknownKind = std::string("step 2 has the unknown kind \"conect\" ") + kKinds;
    const std::string unknownInner = std::string("step 1.2.1 has the unknown kind \"Connect\" ") + kKinds;
    const CheckCase cases[] = {
        {R"([])", nullptr},
        {R"([{"step": "connect"}, {"step": "repeat", "steps": [{"step": "event"}, {"step": "repeat", "steps": []}]}])",
         nullptr},
        // A block without steps fails as a step when it runs, as a missing argument does.
        {R"([{"step": "repeat"}])", nullptr},
        {R"([{"step": "connect"}, {"step": "conect"}])", unknownKind.c_str()},
        {R"([{"step": "repeat", "steps": [{"step": "set"}, {"step": "repeat", "steps": [{"step": "Connect"}]}]}])",
         unknownInner.c_str()},
        {R"([{"step": "set"}, "connect"])", "step 2 is not an object with a \"step\" kind"},
        {R"([{"kind": "set"}])", "step 1 is not an object with a \"step\" kind"},
        {R"([{"step": 3}])", "step 1 is not an object with a \"step\" kind"},
    };
    for (const CheckCase& c : cases) ExpectChecks(&MOR::Host::CheckSteps, c);
}

TEST(ScenarioCheckTest, CheckStepsNamesAMemberTheHostDoesNotKnowAndWhere) {
    const CheckCase cases[] = {
        {R"([{"step": "connect", "frist": "MOR"}])",
         "step 1 (connect) has the unknown member \"frist\" (a connect step may carry flag, first and second, beside "
         "step, expect and failsOnPurpose)"},
        {R"([{"step": "load"}, {"step": "repeat", "steps": [{"step": "unload", "now": true}]}])",
         "step 2.1 (unload) has the unknown member \"now\" (an unload step carries only step, expect and "
         "failsOnPurpose)"},
        {R"([{"step": "event", "listener": "a", "expect": {"sdk": [{"command": "TrackEvent"}, {"comand": "X"}]}}])",
         "step 1 (event) has the unknown member \"expect.sdk[2].comand\" (an \"expect.sdk\" message may carry "
         "library, command, request, members and absent)"},
        {R"([{"step": "repeat", "steps": [], "expect": {"sdkEach": {"cuont": 1}}}])",
         "step 1 (repeat) has the unknown member \"expect.sdkEach.cuont\" (\"expect.sdkEach\" may carry command, "
         "count, threadMember, perThread, equalMembers, distinct, members and absent)"},
        // Other names in "expect" are members of the step's result.
        {R"([{"step": "connect", "first": "MOR", "expect": {"status": 0, "anyResultMember": [1]}}])", nullptr},
    };
    for (const CheckCase& c : cases) ExpectChecks(&MOR::Host::CheckSteps, c);
}

TEST(ScenarioCheckTest, CheckStepsRefusesAMemberOfTheWrongType) {
    const CheckCase cases[] = {
        {R"([{"step": "connect", "flag": "yes"}])", "step 1 (connect): \"flag\" must be true or false"},
        {R"([{"step": "connect", "first": {"hexx": "41"}}])",
         "step 1 (connect): \"first\" must be a text: a string, null, or an object of one member, \"hex\", "
         "\"session\" or \"format\", that is a string"},
        {R"([{"step": "connect", "first": {"hex": 41}}])",
         "step 1 (connect): \"first\" must be a text: a string, null, or an object of one member, \"hex\", "
         "\"session\" or \"format\", that is a string"},
        {R"([{"step": "repeat", "times": 2.5, "steps": []}])", "step 1 (repeat): \"times\" must be a whole number"},
        {R"([{"step": "repeat", "steps": 3}])", "step 1 (repeat): \"steps\" must be an array of steps"},
        {R"([{"step": "event", "listener": "a", "pairs": [["a", "b"], ["c"]]}])",
         "step 1 (event): \"pairs[2]\" must be [name, value], two texts"},
        {R"([{"step": "event", "listener": "a", "pairs": {"a": "b"}}])",
         "step 1 (event): \"pairs\" must be an array of [name, value] pairs"},
        {R"([{"step": "releaseListener", "listener": 1}])", "step 1 (releaseListener): \"listener\" must be a string"},
        {R"([{"step": "sdkScript", "script": 3}])",
         "step 1 (sdkScript): \"script\" must be an SDK script (an object) or null"},
        {R"([{"step": "sdkScript", "script": null}])", nullptr},
        {R"([{"step": "unload", "failsOnPurpose": true}])", "step 1 (unload): \"failsOnPurpose\" must be a string"},
        {R"([{"step": "unload", "expect": []}])", "step 1 (unload): \"expect\" must be an object"},
        {R"([{"step": "unload", "expect": {"fails": "yes"}}])",
         "step 1 (unload): \"expect.fails\" must be true or false"},
        {R"([{"step": "event", "expect": {"sdk": [{"request": ["{", 3]}]}}])",
         "step 1 (event): \"expect.sdk[1].request\" must be a text, or an array of strings (the request's lines)"},
        {R"([{"step": "event", "expect": {"sdk": ["TrackEvent"]}}])",
         "step 1 (event): \"expect.sdk[1]\" must be an object"},
        {R"([{"step": "repeat", "steps": [{"step": "notify", "number": "2"}]}])",
         "step 1.1 (notify): \"number\" must be a whole number"},
    };
    for (const CheckCase& c : cases) ExpectChecks(&MOR::Host::CheckSteps, c);
}

TEST(ScenarioCheckTest, EveryMemberOfEveryKindIsKnown) {
    const CheckCase everything = {R"([
        {"step": "set", "hostSessionId": "h", "hostProductId": null, "sessionIdForMOR": {"hex": "41"},
         "inProcess": false, "initializeStatus": 3},
        {"step": "connect", "flag": true, "first": "MOR", "second": "10.0", "expect": {"status": 0}},
        {"step": "disconnect"},
        {"step": "startSession", "keep": "s"},
        {"step": "endSession", "session": "s", "id": {"session": "s"}},
        {"step": "createListener", "componentId": "C", "keep": "a", "foreign": false},
        {"step": "event", "listener": "a", "componentName": {"format": "w{thread}"}, "pairs": [["n", {"hex": "0041"}]],
         "null": false, "expect": {"sdk": [{"library": "ZulSDKCore", "command": "TrackEvent", "request": ["{", "}"],
                                            "members": {}, "absent": ["x"]}], "sdkCalls": [], "framework": []}},
        {"step": "notify", "listener": "a", "operation": "pendingWork", "text": "t", "number": 1},
        {"step": "releaseListener", "listener": "a", "failsOnPurpose": "why", "expect": {"fails": true}},
        {"step": "sdkScript", "script": {}},
        {"step": "unload"}, {"step": "load", "expect": {"error": "e"}},
        {"step": "repeat", "times": 1, "threads": 2, "steps": [],
         "expect": {"sdkEach": {"command": "TrackEvent", "count": 1, "threadMember": "/w", "perThread": 1,
                                "equalMembers": [], "distinct": ["/d"], "members": {}, "absent": []}}}
    ])", nullptr};
    ExpectChecks(&MOR::Host::CheckSteps, everything);
}

TEST(ScenarioCheckTest, CheckScenarioNamesWhatIsWrongAtTheTopLevel) {
    const std::string badStep = std::string("step 1 has the unknown kind \"conect\" ") + kKinds;
    const CheckCase cases[] = {
        {R"({"description": "d", "sdkScript": {"*": {}}, "steps": [{"step": "load"}]})", nullptr},
        {R"([{"step": "load"}])", "it is not an object with a \"steps\" array"},
        {R"({"description": "d"})", "it has no \"steps\" array"},
        {R"({"stpes": []})",
         "it has the unknown member \"stpes\" at the top level (a scenario may carry description, sdkScript and "
         "steps)"},
        {R"({"description": 3, "steps": []})", "its \"description\" must be a string"},
        {R"({"sdkScript": null, "steps": []})", "its \"sdkScript\" must be an object"},
        {R"({"steps": {}})", "its \"steps\" must be an array of steps"},
        // The rest of the file is judged before its steps.
        {R"({"steps": [{"step": "conect"}], "descripton": "d"})",
         "it has the unknown member \"descripton\" at the top level (a scenario may carry description, sdkScript "
         "and steps)"},
        {R"({"steps": [{"step": "conect"}]})", badStep.c_str()},
    };
    for (const CheckCase& c : cases) ExpectChecks(&MOR::Host::CheckScenario, c);
}

}  // namespace
