// The readable account: what the framework and the SDK libraries saw in each
// step, with answers, reasons and the expectations checked.
#include "account_printer.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Printed(const char* account) {
    rapidjson::Document parsed;
    parsed.Parse(account);
    EXPECT_FALSE(parsed.HasParseError());
    return MOR::Host::AccountText(parsed);
}

bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr char kAccount[] = R"({
    "scenario": "Z:\\s.json", "plugin": "Z:\\ZULConnection.dll", "sdkJournal": "Z:\\sdk-journal.jsonl", "failed": 1,
    "steps": [
        {"index": 1, "step": "connect", "args": {"first": "MOR"}, "result": {"status": 0},
         "framework": [{"call": "Initialize", "first": "MOR", "factory": "factory#1", "sessionManager": "sessionManager#1", "status": 0}],
         "sdk": [],
         "expectations": [{"expectation": "status", "expected": 0, "held": true},
                          {"expectation": "framework", "expected": ["Initialize"], "held": true}],
         "ok": true, "error": null},
        {"index": 2, "step": "startSession", "args": {}, "result": {"sessionId": null}, "framework": [],
         "sdk": [{"library": "ZulSDKCore", "call": "ProcessMessage", "command": "Initialize", "request": "{\n    \"a\": 1\n}",
                  "answer": "{\"_returnCode\": 12}", "returnCode": 12},
                 {"library": "ZulSDKCore", "call": "ProcessMessage", "command": "TrackEvent", "request": "",
                  "answer": null, "returnCode": 2}],
         "expectations": [{"expectation": "sdkCalls", "expected": [], "held": false, "problem": "call 1 was not expected"},
                          {"expectation": "framework", "expected": ["X"], "held": false, "problem": "call 1 did not come"},
                          {"expectation": "fails", "expected": true, "held": true},
                          {"expectation": "error", "expected": "boom", "held": true}],
         "failsOnPurpose": "no call is expected", "ok": false, "error": "call 1 was not expected"},
        {"index": 3, "step": "unload", "args": {}, "result": {},
         "framework": [{"call": "UnInitialize", "why": "unloading lets go once more"}], "sdk": [],
         "ok": true, "error": null}
    ]})";

TEST(AccountPrinterTest, ThePluginsVersionFollowsItsPathOrIsSaidToBeUnknown) {
    const std::string versioned = Printed(R"({"scenario": "s", "plugin": "Z:\\p.dll", "pluginVersion": "1.2.3.0",
                                               "sdkJournal": "j", "failed": 0, "steps": []})");
    EXPECT_TRUE(Shows(versioned, "plug-in:  Z:\\p.dll\n  version 1.2.3.0\n")) << versioned;
    const std::string unversioned = Printed(R"({"scenario": "s", "plugin": "Z:\\p.dll", "pluginVersion": "",
                                                 "sdkJournal": "j", "failed": 0, "steps": []})");
    EXPECT_TRUE(Shows(unversioned, "  version unknown: the DLL has no version resource\n")) << unversioned;
}

TEST(AccountPrinterTest, EachExpectationSaysWhatItCheckedAndWhetherItHeld) {
    const std::string text = Printed(kAccount);
    EXPECT_TRUE(Shows(text, "\n    expected status 0: held\n    expected framework [\"Initialize\"]: held\n")) << text;
    // The problem that is the step's error is told once, on the ERROR line.
    EXPECT_TRUE(Shows(text, "\n    expected sdkCalls []: NOT held (the ERROR below)\n")) << text;
    EXPECT_TRUE(Shows(text, "\n    expected framework [\"X\"]: NOT held: call 1 did not come\n")) << text;
    EXPECT_TRUE(Shows(text, "\n    expected the step to fail: held\n")) << text;
    EXPECT_TRUE(Shows(text, "\n    expected the error \"boom\": held\n")) << text;
    EXPECT_TRUE(Shows(text, "\n    ERROR: call 1 was not expected\n")) << text;
}

TEST(AccountPrinterTest, AStepWrittenToFailSaysWhyBeforeItsError) {
    const std::string text = Printed(kAccount);
    EXPECT_TRUE(Shows(text, "\n    fails on purpose: no call is expected\n    ERROR: call 1 was not expected\n")) << text;
    EXPECT_FALSE(Shows(text.substr(text.find("[3] unload")), "fails on purpose")) << text;
}

TEST(AccountPrinterTest, EachAnswerFollowsItsRequestWithTheCodeThePluginRead) {
    const std::string text = Printed(kAccount);
    EXPECT_TRUE(Shows(text, "    sdk: ZulSDKCore ProcessMessage(\"Initialize\")\n        {\n            \"a\": 1\n        }\n"
                            "      answer, read as return code 12:\n        {\"_returnCode\": 12}\n"))
        << text;
    EXPECT_TRUE(Shows(text, "    sdk: ZulSDKCore ProcessMessage(\"TrackEvent\")\n        \n"
                            "      answer: a null pointer, read as return code 2\n"))
        << text;
}

TEST(AccountPrinterTest, ObjectsGoByTheirNamesAndAConnectorCallSaysWhyWhereTheRecordTellsIt) {
    const std::string text = Printed(kAccount);
    EXPECT_TRUE(Shows(text, "framework: Initialize(first=\"MOR\", factory=\"factory#1\", sessionManager=\"sessionManager#1\", "
                            "status=0)\n"))
        << text;
    EXPECT_TRUE(Shows(text, "    framework: UnInitialize()\n      why: unloading lets go once more\n")) << text;
    EXPECT_TRUE(Shows(text, "\n3 steps, 1 failed\n")) << text;
}

}  // namespace
