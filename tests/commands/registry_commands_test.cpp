// The commands over the library registry's shared senders, through the
// stand-in SDK libraries, each case in a probe process of its own: every
// command reaching its library, every command when no library can be found,
// EnableBeacon's second send, routed commands, and FlushEvent as the first
// command.
#include "commands_probe_support.h"

#include "storage/data_folders.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace CommandsProbeSupport;
using TestSupport::Record;
using Outcomes = std::map<std::string, std::string>;

// ---------------------------------------------------------------- catalogue

const std::string kStampedSession = "{\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"session_id\": \"s1\"\n}";

TEST(CatalogueRegistryTest, EveryCommandReachesItsLibraryThroughTheRegistry) {
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    folder.UseScript(R"({"*": {"commands": {
        "GetDeviceID": {"json": {"_returnCode": 0, "deviceID": "dev-1"}},
        "GetSHA256Hash": {"json": {"_returnCode": 0, "sha256": 42}},
        "GetVersion": {"json": {"_returnCode": 0, "version": 77}},
        "IsOptedIn": {"json": {"_returnCode": 0, "preferences": {"optedIn": true}}},
        "QueryBeaconService": {"json": {"_returnCode": 6, "beacons": []}},
        "IsQNDialogShown": {"json": {"_returnCode": 5}}}}})");
    const ProbeRun run = folder.Run("every-command");
    ASSERT_EQ(run.exitCode, 0u);
    const Outcomes expected = {
        {"Initialize", "0 sessionId=text"},
        {"TrackEvent", "0"},
        {"FlushEvent", "0"},
        {"UnInitialize", "0"},
        {"DisableZUL", "0"},
        {"DisplayQNDialog", "0"},
        {"DisplayWebDialog", "0"},
        {"EnableBeacon", "0"},
        {"GetWEXDeviceID", "0 deviceId=null"},
        {"GetQNDialogStrings", R"(0 answer={"_returnCode":0})"},
        {"GetDeviceID", R"(0 deviceId="dev-1")"},
        {"GetSHA256Hash", R"(0 sha256="")"},
        {"GetVersion-own", "1407387768717312"},
        {"GetVersion", "77"},
        {"HeartBeat", "0"},
        {"HeartBeat-refused", "3"},
        {"IsZULDisabled", "false"},
        {"IsQNDialogShown", "5"},
        {"IsDialogStringsAvailable", "0"},
        {"IsCollectionEnabled", "0"},
        {"IsOptedIn", R"(0 preferences={"optedIn":true})"},
        {"OnCrash", "0"},
        {"QueryBeaconService", R"(6 answer={"_returnCode":6,"beacons":{}})"},
        {"RegisterBeaconCallback", "0"},
        {"SetQNDialogShown", "0"},
        {"SetGroupInformation", "0"},
        {"SetHostProduct", "true"},
        {"SetInstallerMode", "0"},
        {"SetOptedIn", "0"},
        {"SetTestingCallback", "0"},
        {"SetTestingFlags", "0"},
        {"SetUserInformation", "0"},
        {"UpdateLiData", "0"},
        {"UpdateLiData-refused", "3"},
        {"UpdateLiFlow", "0"},
        {"UpdateLiFlow-refused", "3"},
    };
    EXPECT_EQ(run.outcomes, expected);

    const std::vector<std::pair<std::string, std::string>> reached = {
        {"ZulSDKCore", "Initialize"},
        {"ZulSDKCore", "TrackEvent"},
        {"ZulSDKCore", "FlushEvent"},
        {"ZulSDKCore", "UnInitialize"},
        {"ZulSDKCore", "DisableZUL"},
        {"ZulSDKUI", "DisplayQNDialog"},
        {"ZulSDKUI", "DisplayWebDialog"},
        {"BeaconCore", "EnableBeacon"},
        {"ZulSDKCore", "InternalMessageEnableBeacon"},
        {"ZulSDKCore", "GetWEXDeviceID"},
        {"ZulSDKCore", "GetQNDialogStrings"},
        {"ZulSDKCore", "GetDeviceID"},
        {"ZulSDKCore", "GetSHA256Hash"},
        {"ZulSDKCore", "GetVersion"},
        {"ZulSDKCore", "HeartBeat"},
        {"ZulSDKCore", "IsZULDisabled"},
        {"ZulSDKCore", "IsQNDialogShown"},
        {"ZulSDKCore", "IsDialogStringsAvailable"},
        {"ZulSDKCore", "IsCollectionEnabled"},
        {"ZulSDKCore", "IsOptedIn"},
        {"ZulSDKCore", "OnCrash"},
        {"BeaconCore", "QueryBeaconService"},
        {"BeaconCore", "RegisterBeaconCallback"},
        {"ZulSDKCore", "SetQNDialogShown"},
        {"ZulSDKCore", "SetGroupInformation"},
        {"ZulSDKCore", "SetHostProduct"},
        {"ZulSDKCore", "SetInstallerMode"},
        {"ZulSDKCore", "SetOptedIn"},
        {"ZulSDKCore", "SetTestingCallback"},
        {"ZulSDKCore", "SetTestingFlags"},
        {"ZulSDKCore", "SetUserInformation"},
        {"ZulSDKCore", "UpdateLiData"},
        {"ZulSDKCore", "UpdateLiFlow"},
    };
    std::vector<std::pair<std::string, std::string>> messages;
    std::map<std::string, std::string> requests;
    for (const Record* message : run.Messages()) {
        messages.emplace_back(message->Text("library"), message->Text("command"));
        requests[message->Text("command")] = message->Text("request");
    }
    EXPECT_EQ(messages, reached);
    // A command without pairs sends the empty text, not null; the envelope's texts are exact.
    EXPECT_EQ(requests["DisableZUL"], "");
    EXPECT_EQ(requests["UnInitialize"], kStampedSession);
    EXPECT_EQ(requests["SetHostProduct"], kStampedSession);
    EXPECT_EQ(requests["IsOptedIn"], "true");
}

// What every command gives when its library cannot be used, code standing for
// the load's code: nothing is sent, so nothing is read.
Outcomes NotLoadedOutcomes(int code) {
    const std::string c = std::to_string(code);
    return {
        {"Initialize", c + " sessionId=null"},
        {"TrackEvent", c},
        {"FlushEvent", "0"},  // nothing loaded: FlushEvent sends nothing
        {"UnInitialize", c},
        {"DisableZUL", c},
        {"DisplayQNDialog", c},
        {"DisplayWebDialog", c},
        {"EnableBeacon", c},
        {"GetWEXDeviceID", c + " deviceId=null"},
        {"GetQNDialogStrings", c + R"( answer={"old":"1"})"},
        {"GetDeviceID", c + " deviceId=null"},
        {"GetSHA256Hash", c + " sha256=null"},
        {"GetVersion-own", "1407387768717312"},
        {"GetVersion", "0"},
        {"HeartBeat", c},
        {"HeartBeat-refused", "3"},
        {"IsZULDisabled", "true"},
        {"IsQNDialogShown", c},
        {"IsDialogStringsAvailable", c},
        {"IsCollectionEnabled", c},
        {"IsOptedIn", c + " preferences=none"},
        {"OnCrash", c},
        {"QueryBeaconService", c + R"( answer={"old":"1"})"},
        {"RegisterBeaconCallback", c},
        {"SetQNDialogShown", c},
        {"SetGroupInformation", c},
        {"SetHostProduct", "false"},
        {"SetInstallerMode", c},
        {"SetOptedIn", c},
        {"SetTestingCallback", c},
        {"SetTestingFlags", c},
        {"SetUserInformation", c},
        {"UpdateLiData", c},
        {"UpdateLiData-refused", "3"},
        {"UpdateLiFlow", c},
        {"UpdateLiFlow-refused", "3"},
    };
}

TEST(CatalogueRegistryTest, EveryCommandReturnsOneWhenNoLibraryCanBeFound) {
    using namespace Quellon::ZULDesktopSDK;
    // The registry's senders also search the prefix's SDK bin folders.
    for (const std::wstring& copy : {SdkBinFolder(L"ZulSDKCore.dll"), SdkBinFolder(L"ZulSDKUI.dll"),
                                     BeaconBinFolder(L"BeaconCore.dll")}) {
        ASSERT_EQ(GetFileAttributesW(copy.c_str()), INVALID_FILE_ATTRIBUTES)
            << "another test left an SDK library in the prefix: " << WideToUtf8(copy);
    }
    const ProbeFolder folder({});
    const ProbeRun run = folder.Run("every-command");
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.outcomes, NotLoadedOutcomes(1));
    EXPECT_TRUE(run.journal.empty());
}

TEST(CatalogueRegistryTest, EveryCommandPassesUpARefusedInitialisationAndSendsNothing) {
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    folder.UseScript(R"({"*": {"initializeStatus": 12}})");
    const ProbeRun run = folder.Run("every-command");
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.outcomes, NotLoadedOutcomes(12));
    EXPECT_TRUE(run.Messages().empty());
    // Each library was tried once, on its first command, and never again.
    EXPECT_EQ(run.Loaded(), (std::vector<std::string>{"ZulSDKCore", "ZulSDKUI", "BeaconCore"}));
}

TEST(CatalogueRegistryTest, EnableBeaconSendsTheSameRequestOnToTheCoreLibraryOnlyAfterSuccess) {
    struct Case {
        const char* name;
        const char* script;
        const char* outcome;
        std::vector<std::pair<std::string, std::string>> reached;
    };
    const Case cases[] = {
        {"beacon accepts",
         R"({"ZulSDKCore": {"commands": {"InternalMessageEnableBeacon": {"json": {"_returnCode": 9}}}}})",
         "0", {{"BeaconCore", "EnableBeacon"}, {"ZulSDKCore", "InternalMessageEnableBeacon"}}},
        {"beacon refuses", R"({"BeaconCore": {"commands": {"EnableBeacon": {"json": {"_returnCode": 4}}}}})", "4",
         {{"BeaconCore", "EnableBeacon"}}},
    };
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.UseScript(c.script);
        const ProbeRun run = folder.Run("enable-beacon");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.outcomes.at("EnableBeacon"), c.outcome);
        std::vector<std::pair<std::string, std::string>> reached;
        for (const Record* message : run.Messages()) {
            reached.emplace_back(message->Text("library"), message->Text("command"));
        }
        EXPECT_EQ(reached, c.reached);
        const std::vector<const Record*> messages = run.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0]->Text("request"),
                  "{\n    \"_moreData\": {\n        \"k\": \"v\"\n    },\n    \"_sdk_api_version\": \"5.3.4.0\",\n"
                  "    \"enable\": true,\n    \"session_id\": \"s1\"\n}");
        if (messages.size() == 2) {
            EXPECT_EQ(messages[1]->Text("request"), messages[0]->Text("request"));
        }
    }
}

// ---------------------------------------------------------------- routed commands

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

// ---------------------------------------------------------------- session commands

TEST(SessionCommandsRegistryTest, FlushEventAsTheFirstCommandSendsAndLoadsNothing) {
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    const ProbeRun run = folder.Run("flush-first");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.outcomes.at("FlushEvent"), "0");
    // Both senders exist now, neither loaded its library.
    EXPECT_EQ(run.outcomes.at("core"), "Idle");
    EXPECT_EQ(run.outcomes.at("UI"), "Idle");
    EXPECT_TRUE(run.journal.empty()) << run.journal.size() << " journal records";
}

}  // namespace
