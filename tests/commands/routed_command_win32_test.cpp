// Routed commands through the library registry and the stand-in SDK
// libraries, each case in a probe process of its own.
#include "commands_probe_support.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CommandsProbeSupport;
using TestSupport::Record;

TEST(RoutedCommandRegistryTest, ReachesTheNamedLibraryAndLoadsNoOther) {
    struct Case {
        const char* target;
        const char* library;
    };
    const Case cases[] = {
        {"ZulSDKCore.Ping", "ZulSDKCore"},
        {"ZulSDKUI.Ping", "ZulSDKUI"},
        {"BeaconCore.Ping", "BeaconCore"},
        {"Ping", "ZulSDKCore"},
    };
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    folder.UseScript(R"({"*": {"commands": {"Ping": {"json": {"_returnCode": 0, "pong": true}}}}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const ProbeRun run = folder.Run("routed", c.target);
        EXPECT_EQ(run.exitCode, 0u);
        // The answer replaced the request in the same handle.
        EXPECT_EQ(run.outcomes.at("SendRoutedCommand"), R"(0 handle={"_returnCode":0,"pong":true})");
        EXPECT_EQ(run.Loaded(), std::vector<std::string>{c.library});
        const std::vector<const Record*> messages = run.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0]->Text("library"), c.library);
        EXPECT_EQ(messages[0]->Text("command"), "Ping");
        EXPECT_EQ(messages[0]->Text("request"),
                  "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"probe\": \"1\"\n}");
    }
}

TEST(RoutedCommandRegistryTest, AnUnknownLibraryNameLoadsNothing) {
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    for (const char* target : {"Other.Ping", "zulsdkcore.Ping", "ZulSDKCore.dll.Ping", "BeaconCore .Ping"}) {
        SCOPED_TRACE(target);
        const ProbeRun run = folder.Run("routed", target);
        EXPECT_EQ(run.exitCode, 0u);
        const bool servedLibrary = std::string(target) == "ZulSDKCore.dll.Ping";
        if (servedLibrary) {
            // The library name ends at the first stop: "ZulSDKCore", with the command "dll.Ping".
            EXPECT_EQ(run.outcomes.at("SendRoutedCommand"), R"(0 handle={"_returnCode":0})");
            ASSERT_EQ(run.Messages().size(), 1u);
            EXPECT_EQ(run.Messages()[0]->Text("command"), "dll.Ping");
            continue;
        }
        EXPECT_EQ(run.outcomes.at("SendRoutedCommand"), R"(2 handle={"probe":"1"})");
        EXPECT_TRUE(run.journal.empty()) << run.journal.size() << " journal records";
    }
}

}  // namespace
