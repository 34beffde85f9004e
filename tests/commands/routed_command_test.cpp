// Routed commands: how a target names its library and command, and the send
// whose answer replaces the request.
#include "commands/routed_command.h"

#include "commands_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;

TEST(RoutedCommandTest, TargetNamesTheLibraryBeforeTheFirstStop) {
    struct Case {
        const char* target;
        bool served;
        SdkLibrary library;
        const char* command;
    };
    const Case cases[] = {
        {"ZulSDKCore.InternalMessageEnableBeacon", true, SdkLibrary::Core, "InternalMessageEnableBeacon"},
        {"ZulSDKUI.DisplayQNDialog", true, SdkLibrary::Ui, "DisplayQNDialog"},
        {"BeaconCore.QueryBeaconService", true, SdkLibrary::Beacon, "QueryBeaconService"},
        {"HeartBeat", true, SdkLibrary::Core, "HeartBeat"},
        {"", true, SdkLibrary::Core, ""},
        {"ZulSDKUI.Name.With.Stops", true, SdkLibrary::Ui, "Name.With.Stops"},
        {"ZulSDKCore.", true, SdkLibrary::Core, ""},
        {"zulsdkui.DisplayQNDialog", false, SdkLibrary::Core, ""},
        {"ZulSDKCore.dll.Command", true, SdkLibrary::Core, "dll.Command"},
        {"ZulSDK.Command", false, SdkLibrary::Core, ""},
        {".Command", false, SdkLibrary::Core, ""},
        {"ZulSDKCore .Command", false, SdkLibrary::Core, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        SdkLibrary library = SdkLibrary::Beacon;
        std::string command = "unchanged";
        ASSERT_EQ(SplitRoutedTarget(c.target, library, command), c.served);
        if (c.served) {
            EXPECT_EQ(library, c.library);
            EXPECT_EQ(command, c.command);
        } else {
            EXPECT_EQ(library, SdkLibrary::Beacon);
            EXPECT_EQ(command, "unchanged");
        }
    }
}

TEST(RoutedCommandTest, SendsToTheNamedLibraryAndTheAnswerReplacesTheRequest) {
    struct Case {
        const char* target;
        SdkLibrary library;
        const char* command;
    };
    const Case cases[] = {
        {"ZulSDKCore.Ping", SdkLibrary::Core, "Ping"},
        {"ZulSDKUI.Ping", SdkLibrary::Ui, "Ping"},
        {"BeaconCore.Ping", SdkLibrary::Beacon, "Ping"},
        {"Ping", SdkLibrary::Core, "Ping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        FakeSenders senders;
        senders.Answer("Ping", std::string(R"({"_returnCode": 7, "pong": 1})"));
        JsonValue request = Parsed(R"({"ping": 1})");
        EXPECT_EQ(SendRoutedCommand(senders, c.target, request), 7);
        EXPECT_EQ(senders.CompactExchanges(),
                  (std::vector<Exchange>{Sent(c.library, c.command, R"({"_sdk_api_version":"5.3.4.0","ping":1})")}));
        EXPECT_EQ(Compact(request), R"({"_returnCode":7,"pong":1})");
    }
}

TEST(RoutedCommandTest, AnUnknownLibraryGivesTwoWithoutTakingASender) {
    for (const char* target : {"ZULSDKCORE.Ping", "Other.Ping", "zulSDKUI.Ping", "Beacon.Ping"}) {
        SCOPED_TRACE(target);
        FakeSenders senders;
        JsonValue request = Parsed(R"({"ping": 1})");
        EXPECT_EQ(SendRoutedCommand(senders, target, request), 2);
        EXPECT_TRUE(senders.Taken().empty());
        EXPECT_EQ(Compact(request), R"({"ping":1})");
    }
}

TEST(RoutedCommandTest, ALibraryThatCannotLoadLeavesTheRequest) {
    FakeSenders senders;
    senders.FailLoading(1);
    JsonValue request = Parsed(R"({"ping": 1})");
    EXPECT_EQ(SendRoutedCommand(senders, "ZulSDKUI.Ping", request), 1);
    // Only the version stamp was added before the load failed.
    EXPECT_EQ(Compact(request), R"({"_sdk_api_version":"5.3.4.0","ping":1})");
    EXPECT_TRUE(senders.Exchanges().empty());
}

}  // namespace
