// A step's expectations: each one checked is recorded with whether it held,
// and an unmet one fails the step with a message that shows what was expected
// and what arrived, the first difference first.
#include "base/windows_first.h"

#include "expectations.h"
#include "host_test_support.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using HostTestSupport::Arrivals;
using HostTestSupport::StepUnderTest;

// Journal lines of one ProcessMessage (its request as given) and its FreeMessage.
std::string Message(const char* command, const char* request = "{}", const char* library = "ZulSDKCore") {
    rapidjson::Document line(rapidjson::kObjectType);
    auto& allocator = line.GetAllocator();
    line.AddMember("call", "ProcessMessage", allocator);
    line.AddMember("library", rapidjson::StringRef(library), allocator);
    line.AddMember("command", rapidjson::StringRef(command), allocator);
    line.AddMember("request", rapidjson::StringRef(request), allocator);
    line.AddMember("answer", "{\"_returnCode\": 0}", allocator);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    line.Accept(writer);
    return text.GetString();
}
const std::string kFree = R"({"call": "FreeMessage", "library": "ZulSDKCore", "pointerNull": false, "known": true})";

// The expectations checked, as "name:held" or "name:not held", in order.
std::vector<std::string> Checks(const MOR::Host::Step& step) {
    std::vector<std::string> out;
    for (const rapidjson::Value& check : step.checks.GetArray()) {
        out.push_back(std::string(check["expectation"].GetString()) + (check["held"].GetBool() ? ":held" : ":not held"));
        EXPECT_EQ(check.HasMember("problem"), !check["held"].GetBool());
    }
    return out;
}

struct ExpectCase {
    const char* name;
    std::string step;                 // the step's definition, with its "expect"
    std::vector<std::string> journal;  // what reached the SDK libraries
    const char* framework;            // the connector calls, as the account lists them
    const char* error;                // the step's error afterwards ("" when every expectation held)
    std::vector<std::string> checks;
};

TEST(ExpectationsTest, AnUnmetExpectationShowsWhatWasExpectedAndWhatArrivedFirstDifferenceFirst) {
    const std::string track = Message("TrackEvent", R"({"_moreData": {"hostSessionID": "h"}, "session_id": "zs-1"})");
    const ExpectCase cases[] = {
        {"calls that held", R"({"step": "event", "expect": {"sdkCalls": ["ZulSDKCore.ProcessMessage", "ZulSDKCore.FreeMessage"]}})",
         {track, kFree}, "[]", "", {"sdkCalls:held"}},
        {"calls in another order", R"({"step": "event", "expect": {"sdkCalls": ["ZulSDKCore.FreeMessage", "ZulSDKCore.ProcessMessage"]}})",
         {track, kFree}, "[]",
         "the calls that reached the SDK libraries differ from \"expect.sdkCalls\": call 1 is ZulSDKCore.ProcessMessage, "
         "expected ZulSDKCore.FreeMessage; expected [ZulSDKCore.FreeMessage, ZulSDKCore.ProcessMessage], arrived "
         "[ZulSDKCore.ProcessMessage, ZulSDKCore.FreeMessage]",
         {"sdkCalls:not held"}},
        {"a call that did not come", R"({"step": "event", "expect": {"sdkCalls": ["ZulSDKCore.ProcessMessage", "ZulSDKCore.FreeMessage"]}})",
         {track}, "[]",
         "the calls that reached the SDK libraries differ from \"expect.sdkCalls\": call 2 (ZulSDKCore.FreeMessage) did "
         "not come; expected [ZulSDKCore.ProcessMessage, ZulSDKCore.FreeMessage], arrived [ZulSDKCore.ProcessMessage]",
         {"sdkCalls:not held"}},
        {"a call that was not expected", R"({"step": "event", "expect": {"sdkCalls": []}})", {track}, "[]",
         "the calls that reached the SDK libraries differ from \"expect.sdkCalls\": call 1 (ZulSDKCore.ProcessMessage) "
         "was not expected; expected [], arrived [ZulSDKCore.ProcessMessage]",
         {"sdkCalls:not held"}},
        {"another command", R"({"step": "event", "expect": {"sdk": [{"command": "Initialize"}]}})", {track, kFree}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore): the command is \"TrackEvent\", expected \"Initialize\"; "
         "expected [{\"command\":\"Initialize\"}], arrived [\"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        {"another library", R"({"step": "event", "expect": {"sdk": [{"library": "ZulSDKUI"}]}})", {track}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore): it reached ZulSDKCore, expected ZulSDKUI; expected "
         "[{\"library\":\"ZulSDKUI\"}], arrived [\"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        {"a member's other value", R"({"step": "event", "expect": {"sdk": [{"members": {"session_id": "zs-2"}}]}})",
         {track}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore): the request's \"session_id\" is \"zs-1\", expected \"zs-2\"; "
         "expected [{\"members\":{\"session_id\":\"zs-2\"}}], arrived [\"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        {"a missing member", R"({"step": "event", "expect": {"sdk": [{"members": {"user_id": "u"}}]}})", {track}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore): the request has no member \"user_id\", expected \"u\"; "
         "expected [{\"members\":{\"user_id\":\"u\"}}], arrived [\"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        {"a member that should be absent", R"({"step": "event", "expect": {"sdk": [{"absent": ["_moreData"]}]}})",
         {track}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore): the request has the member \"_moreData\" "
         "({\"hostSessionID\":\"h\"}), expected none; expected [{\"absent\":[\"_moreData\"]}], arrived [\"TrackEvent\" "
         "to ZulSDKCore]",
         {"sdk:not held"}},
        {"a message that was not expected", R"({"step": "event", "expect": {"sdk": []}})", {track, kFree}, "[]",
         "SDK message 1 (\"TrackEvent\" to ZulSDKCore) was not expected: the SDK received 1, \"expect.sdk\" lists 0; "
         "expected [], arrived [\"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        // The second message differs before the count does.
        {"the first difference first",
         R"({"step": "event", "expect": {"sdk": [{"command": "TrackEvent"}, {"command": "UnInitialize"}, {}]}})",
         {track, kFree, Message("TrackEvent"), kFree}, "[]",
         "SDK message 2 (\"TrackEvent\" to ZulSDKCore): the command is \"TrackEvent\", expected \"UnInitialize\"; "
         "expected [{\"command\":\"TrackEvent\"},{\"command\":\"UnInitialize\"},{}], arrived [\"TrackEvent\" to "
         "ZulSDKCore, \"TrackEvent\" to ZulSDKCore]",
         {"sdk:not held"}},
        {"a message that did not come", R"({"step": "endSession", "expect": {"sdk": [{"command": "UnInitialize"}]}})",
         {}, "[]",
         "SDK message 1 did not come: the SDK received 0, \"expect.sdk\" lists 1; expected "
         "[{\"command\":\"UnInitialize\"}], arrived []",
         {"sdk:not held"}},
        {"connector calls", R"({"step": "connect", "expect": {"framework": ["Initialize"]}})", {}, "[]",
         "the connector calls differ from \"expect.framework\": call 1 (Initialize) did not come; expected "
         "[Initialize], arrived []",
         {"framework:not held"}},
        {"connector calls that held", R"({"step": "disconnect", "expect": {"framework": ["UnInitialize"]}})", {},
         R"([{"call": "UnInitialize"}])", "", {"framework:held"}},
        {"a result member", R"({"step": "connect", "expect": {"status": 2}})", {}, "[]", "\"status\" is 0, expected 2",
         {"status:not held"}},
        {"a result member that is not there", R"({"step": "connect", "expect": {"listenerFlags": 15}})", {}, "[]",
         "the result has no \"listenerFlags\", expected 15", {"listenerFlags:not held"}},
        // Every expectation is checked; the step keeps the first failure.
        {"several", R"({"step": "connect", "expect": {"status": 0, "sdkCalls": [], "framework": ["Initialize"]}})",
         {track}, "[]",
         "the calls that reached the SDK libraries differ from \"expect.sdkCalls\": call 1 (ZulSDKCore.ProcessMessage) "
         "was not expected; expected [], arrived [ZulSDKCore.ProcessMessage]",
         {"status:held", "sdkCalls:not held", "framework:not held"}},
    };
    for (const ExpectCase& c : cases) {
        StepUnderTest step(c.step);
        step->Result("status", rapidjson::Value(0));
        rapidjson::Document framework;
        framework.Parse(c.framework);
        MOR::Host::CheckExpectations(*step, framework, Arrivals(c.journal));
        EXPECT_EQ(step->error, c.error) << c.name;
        EXPECT_EQ(Checks(*step), c.checks) << c.name;
    }
}

struct OutcomeCase {
    const char* expect;
    const char* failure;  // the step's own error before the check ("" when it succeeded)
    const char* error;    // the step's error after it
    bool expectedError;   // the result keeps the expected failure
    const char* checks;
};

TEST(ExpectationsTest, AnExpectedFailureIsCheckedAndRecordedLikeAnyOtherExpectation) {
    const OutcomeCase cases[] = {
        {R"({"fails": true})", "boom", "", true, "fails:held"},
        {R"({"error": "boom"})", "boom", "", true, "error:held"},
        {R"({"error": "other"})", "boom", "the step failed otherwise than expected: boom", false, "error:not held"},
        {R"({"fails": true})", "", "the step was expected to fail", false, "fails:not held"},
        {R"({"fails": false})", "", "", false, "fails:held"},
        {R"({"fails": "yes"})", "boom", "\"expect.fails\" must be true or false", false, "fails:not held"},
    };
    for (const OutcomeCase& c : cases) {
        StepUnderTest step(std::string(R"({"step": "event", "expect": )") + c.expect + "}");
        if (*c.failure != '\0') step->Fail(c.failure);
        MOR::Host::CheckExpectations(*step, rapidjson::Value(rapidjson::kArrayType), {});
        EXPECT_EQ(step->error, c.error) << c.expect;
        EXPECT_EQ(step->result.HasMember("expectedError"), c.expectedError) << c.expect;
        EXPECT_EQ(Checks(*step), std::vector<std::string>{c.checks}) << c.expect;
    }
}

TEST(ExpectationsTest, ACheckRecordsWhatItExpected) {
    StepUnderTest step(R"({"step": "connect", "expect": {"status": 1, "framework": []}})");
    step->Result("status", rapidjson::Value(1));
    MOR::Host::CheckExpectations(*step, rapidjson::Value(rapidjson::kArrayType), {});
    ASSERT_EQ(step->checks.Size(), 2u);
    EXPECT_EQ(step->checks[0]["expected"], rapidjson::Value(1));
    EXPECT_TRUE(step->checks[1]["expected"].IsArray());
    EXPECT_TRUE(step->error.empty()) << step->error;
}

TEST(ExpectationsTest, CallsCannotBeExpectedOfAStepInsideARepeatBlock) {
    StepUnderTest step(R"({"step": "event", "expect": {"framework": [], "sdk": []}})", false);
    MOR::Host::CheckExpectations(*step, rapidjson::Value(rapidjson::kArrayType), {});
    EXPECT_EQ(step->error, "\"expect.framework\" cannot be attributed to a step inside a repeat block");
    EXPECT_EQ(Checks(*step), (std::vector<std::string>{"framework:not held", "sdk:not held"}));
}

}  // namespace
