// What a step's record shows of a call that reached an SDK library: for
// "ProcessMessage" its answer and the return code the plug-in read from it.
#include "base/windows_first.h"

#include "host_test_support.h"
#include "step_recording.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using HostTestSupport::Arrivals;

struct RecordCase {
    const char* line;
    const char* answer;  // the record's "answer" as JSON text; nullptr: no answer member
    int returnCode;
};

TEST(StepRecordingTest, AMessageShowsItsAnswerAndTheCodeThePluginReadFromIt) {
    const RecordCase cases[] = {
        {R"({"call": "ProcessMessage", "library": "ZulSDKCore", "command": "Initialize", "request": "{}",
             "answer": "{\"_returnCode\": 0, \"session_id\": \"s-1\"}"})",
         R"("{\"_returnCode\": 0, \"session_id\": \"s-1\"}")", 0},
        {R"({"call": "ProcessMessage", "library": "ZulSDKCore", "command": "Initialize", "request": "{}",
             "answer": "{\"_returnCode\": 12}"})",
         R"("{\"_returnCode\": 12}")", 12},
        {R"({"call": "ProcessMessage", "library": "ZulSDKCore", "command": "TrackEvent", "request": "{}", "answer": null})",
         "null", 2},
        // Ill-formed text: its exact bytes, from the journal's hex copy.
        {R"({"call": "ProcessMessage", "library": "ZulSDKCore", "command": "TrackEvent", "request": "{}",
             "answer": "{\ufffd}", "answerHex": "7bff7d"})",
         R"({"hex": "7b ff 7d"})", 2},
    };
    for (const RecordCase& c : cases) {
        rapidjson::Document account;
        const rapidjson::Value shown = MOR::Host::SdkArrivalToJson(Arrivals({c.line})[0], account.GetAllocator());
        rapidjson::Document expected;
        expected.Parse(c.answer);
        ASSERT_TRUE(shown.HasMember("answer")) << c.line;
        EXPECT_EQ(shown["answer"], expected) << c.line;
        ASSERT_TRUE(shown.HasMember("returnCode")) << c.line;
        EXPECT_EQ(shown["returnCode"].GetInt(), c.returnCode) << c.line;
        EXPECT_STREQ(shown["request"].GetString(), "{}") << c.line;
    }
}

TEST(StepRecordingTest, ARecordWithoutAnAnswerShowsNone) {
    for (const char* line : {R"({"call": "ProcessMessage", "library": "ZulSDKCore", "command": "C", "request": ""})",
                             R"({"call": "FreeMessage", "library": "ZulSDKCore", "pointerNull": false, "known": true})"}) {
        rapidjson::Document account;
        const rapidjson::Value shown = MOR::Host::SdkArrivalToJson(Arrivals({line})[0], account.GetAllocator());
        EXPECT_FALSE(shown.HasMember("answer")) << line;
        EXPECT_FALSE(shown.HasMember("returnCode")) << line;
    }
}

}  // namespace
