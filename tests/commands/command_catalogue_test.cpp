// The catalogue, one row per command over test libraries: the call, the
// library it reached, the exact request, and what the function returned and
// wrote for a given answer; then every command when no library can be used,
// the answers that carry no usable code, and the commands with rules of their own.
#include "commands/command_catalogue.h"

#include "commands_test_support.h"
#include "facets/named_facets.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace CommandsTestSupport;

constexpr SdkLibrary kCore = SdkLibrary::Core;
constexpr SdkLibrary kUi = SdkLibrary::Ui;
constexpr SdkLibrary kBeacon = SdkLibrary::Beacon;
// The JSON objects that the rows expect to be sent carry this member; requests that are empty or a
// bare value do not. Compact requests list their keys in byte order, capitals before the
// underscore and the underscore before small letters, so the place of the stamp depends on its
// neighbours: after DialogShown and _moreData, before _type and locale.
const std::string kStamp = R"("_sdk_api_version":"5.3.4.0")";

// What counts is the address of this function and of callerData, which the rows expect as
// hexadecimal text in the request.
void TestCallback() {}
int callerData = 0;

using Answers = std::map<std::string, std::optional<std::string>>;

// One call with all that is expected of it. Two tests run the rows: with libraries that answer,
// the result is held against sent and outcome; with libraries that cannot be used, against
// notLoaded, and nothing may be sent. So call has to set up its own inputs each time and put
// whatever is to be checked into the text it returns.
struct CatalogueRow {
    std::string name;
    std::function<std::string(CommandSenders&)> call;  // what it returned and wrote, as text
    Answers answers;                                    // others answer {"_returnCode": 0}
    std::vector<Exchange> sent;                         // compact requests
    // The return value comes first, then what the call left in its arguments, if the row shows
    // them.
    std::string outcome;
    std::string notLoaded;  // the outcome when no library can be used; '#' stands for the code
};

std::string Code(int code) { return std::to_string(code); }
std::string Flag(bool value) { return value ? "true" : "false"; }

// Works on its own copy of the pattern and searches from the front again after each replacement,
// which ends because the text of a number holds no '#'. With code 8, "# deviceId=null" becomes "8
// deviceId=null"; a pattern without '#', such as "false", comes back unchanged and so expects the
// same result for each code.
std::string Filled(std::string pattern, int code) {
    for (std::size_t at = pattern.find('#'); at != std::string::npos; at = pattern.find('#')) {
        pattern.replace(at, 1, std::to_string(code));
    }
    return pattern;
}

// Gives a facet with a single text member. A default Facet::User differs from it in having no data
// at all, and the row that sends one expects an empty request.
Facet::User UserFacet(const char* key, const char* value) {
    Facet::User user;
    user.SetValue(SdkString::FromCString(key), JsonValue::FromText(value));
    return user;
}

// A function and not a constant table, because some expected requests contain addresses that are
// known only at run time. Two rows for one command usually differ in a null or empty argument, and
// show whether that leaves a member out, sends it empty or changes the request altogether.
std::vector<CatalogueRow> CatalogueRows() {
    // Static, so that a lambda without captures can name it and passes the same address that the
    // expected request was built from.
    static const unsigned char bytes[] = {1, 2, 3};
    // A function pointer does not convert to an object pointer by itself, so its address goes
    // through an integer.
    const std::string callback = HexAddress(reinterpret_cast<std::uintptr_t>(&TestCallback));
    const std::string data = HexAddress(&callerData);
    const SdkString s1 = SdkString::FromCString("s1");
    return {
        {"DisableZUL", [](CommandSenders& s) { return Code(DisableZUL(s)); },
         {{"DisableZUL", R"({"_returnCode": 7})"}}, {Sent(kCore, "DisableZUL", "")}, "7", "#"},
        {"DisplayQNDialog",
         [](CommandSenders& s) { return Code(DisplayQNDialog(s, SdkString::FromCString("fr-FR"), true, 0x1234)); },
         {},
         {Sent(kUi, "DisplayQNDialog",
               "{" + kStamp + R"(,"isActiveNotification":true,"locale":"fr-FR","mainWindow":4660})")},
         "0", "#"},
        {"DisplayQNDialog null locale, inactive",
         [](CommandSenders& s) { return Code(DisplayQNDialog(s, SdkString(), false, 0)); }, {},
         {Sent(kUi, "DisplayQNDialog", "{" + kStamp + R"(,"isActiveNotification":false,"locale":"","mainWindow":0})")},
         "0", "#"},
        {"DisplayWebDialog",
         [](CommandSenders& s) {
             // The caller's parentWindow is "old" and the window argument is 77. The request must
             // carry 77, while the caller's value, shown after the call, still says "old": the
             // command may not write into the JSON it was given.
             const JsonValue request = Parsed(R"({"url": "https://x", "parentWindow": "old"})");
             const int code = DisplayWebDialog(s, request, 77);
             return Code(code) + " request=" + Compact(request);
         },
         {{"DisplayWebDialog", R"({"_returnCode": 6})"}},
         {Sent(kUi, "DisplayWebDialog", "{" + kStamp + R"(,"parentWindow":77,"url":"https://x"})")},
         R"(6 request={"parentWindow":"old","url":"https://x"})",
         R"(# request={"parentWindow":"old","url":"https://x"})"},
        {"EnableBeacon, routed again to the core library",
         [](CommandSenders& s) {
             // The beacon library has no set answer and so returns code 0, upon which the same
             // request goes to the core library under another command name. The core library's 9
             // must not show in the result.
             const JsonValue more = Parsed(R"({"k": "v"})");
             return Code(EnableBeacon(s, SdkString::FromCString("s1"), true, &more));
         },
         {{"InternalMessageEnableBeacon", R"({"_returnCode": 9})"}},
         {Sent(kBeacon, "EnableBeacon", R"({"_moreData":{"k":"v"},)" + kStamp + R"(,"enable":true,"session_id":"s1"})"),
          Sent(kCore, "InternalMessageEnableBeacon",
               R"({"_moreData":{"k":"v"},)" + kStamp + R"(,"enable":true,"session_id":"s1"})")},
         "0", "#"},
        {"EnableBeacon refused by the beacon library",
         [](CommandSenders& s) { return Code(EnableBeacon(s, SdkString(), false, nullptr)); },
         {{"EnableBeacon", R"({"_returnCode": 4})"}},
         {Sent(kBeacon, "EnableBeacon", "{" + kStamp + R"(,"enable":false,"session_id":""})")}, "4", "#"},
        {"EnableBeacon with empty extra data",
         [](CommandSenders& s) {
             // An empty object counts as no extra data, so _moreData is left out. The beacon
             // library's code 4 ends the command, which is why no second exchange is expected.
             const JsonValue more = Parsed("{}");
             return Code(EnableBeacon(s, SdkString::FromCString("s1"), true, &more));
         },
         {{"EnableBeacon", R"({"_returnCode": 4})"}},
         {Sent(kBeacon, "EnableBeacon", "{" + kStamp + R"(,"enable":true,"session_id":"s1"})")}, "4", "#"},
        {"GetWEXDeviceID",
         [](CommandSenders& s) {
             // The old text tells an id that was overwritten from one left alone. When no library
             // can be used the id becomes null, so a stale id cannot be taken for an answer.
             SdkString id = SdkString::FromCString("old");
             const int code = GetWEXDeviceID(s, id);
             return Code(code) + " deviceId=" + Shown(id);
         },
         {{"GetWEXDeviceID", R"({"_returnCode": 0, "deviceID": "wex-1"})"}}, {Sent(kCore, "GetWEXDeviceID", "")},
         R"(0 deviceId="wex-1")", "# deviceId=null"},
        {"GetQNDialogStrings",
         [](CommandSenders& s) {
             // Here the caller receives the whole answer, _returnCode included. Unlike the text
             // outputs, this value keeps its old content when no library can be used, so only the
             // returned code tells the two cases apart.
             JsonValue answer = Parsed(R"({"old": 1})");
             const int code = GetQNDialogStrings(s, SdkString::FromCString("de"), answer);
             return Code(code) + " answer=" + Shown(answer);
         },
         {{"GetQNDialogStrings", R"({"_returnCode": 0, "strings": {"title": "T"}})"}},
         {Sent(kCore, "GetQNDialogStrings", "{" + kStamp + R"(,"locale":"de"})")},
         R"(0 answer={"_returnCode":0,"strings":{"title":"T"}})", R"(# answer={"old":1})"},
        {"GetDeviceID",
         [](CommandSenders& s) {
             // The answer pairs code 3 with an id, and both must arrive: a code other than 0 does
             // not stop the member from being read.
             SdkString id = SdkString::FromCString("old");
             const int code = GetDeviceID(s, id);
             return Code(code) + " deviceId=" + Shown(id);
         },
         {{"GetDeviceID", R"({"_returnCode": 3, "deviceID": "dev-9"})"}}, {Sent(kCore, "GetDeviceID", "")},
         R"(3 deviceId="dev-9")", "# deviceId=null"},
        {"GetSHA256Hash sends the buffer's address, not its bytes",
         [](CommandSenders& s) {
             // The hash comes from the prepared answer and is not computed from the three bytes;
             // the row checks that the address and the size are sent and the text is handed back.
             SdkString hash = SdkString::FromCString("old");
             const int code = GetSHA256Hash(s, bytes, sizeof(bytes), hash);
             return Code(code) + " sha256=" + Shown(hash);
         },
         {{"GetSHA256Hash", R"({"_returnCode": 0, "sha256": "ab12"})"}},
         {Sent(kCore, "GetSHA256Hash", "{" + kStamp + R"(,"data":")" + HexAddress(bytes) + R"(","size":3})")},
         R"(0 sha256="ab12")", "# sha256=null"},
        {"GetVersion of another type",
         [](CommandSenders& s) { return std::to_string(GetVersion(s, 9, nullptr, true)); },
         {{"GetVersion", R"({"_returnCode": 0, "version": 1234567890123.9})"}},
         {Sent(kCore, "GetVersion", "{" + kStamp + R"(,"bFromZULSDKFolder":true,"module":"","type":9})")},
         "1234567890123", "0"},
        {"GetVersion of a module reads the version whatever the code",
         [](CommandSenders& s) { return std::to_string(GetVersion(s, 0, "ZulSDKUI.dll", false)); },
         {{"GetVersion", R"({"_returnCode": 5, "version": -3})"}},
         {Sent(kCore, "GetVersion", "{" + kStamp + R"(,"bFromZULSDKFolder":false,"module":"ZulSDKUI.dll","type":0})")},
         "-3", "0"},
        {"GetVersion without a version in the answer",
         [](CommandSenders& s) { return std::to_string(GetVersion(s, -1, "", false)); }, {},
         {Sent(kCore, "GetVersion", "{" + kStamp + R"(,"bFromZULSDKFolder":false,"module":"","type":-1})")}, "0",
         "0"},
        {"HeartBeat machine",
         [](CommandSenders& s) { return Code(HeartBeat(s, SdkString::FromCString("s1"), 0)); }, {},
         {Sent(kCore, "HeartBeat", "{" + kStamp + R"(,"_type":"machine","session_id":"s1"})")}, "0", "#"},
        {"HeartBeat user", [](CommandSenders& s) { return Code(HeartBeat(s, SdkString(), 1)); }, {},
         {Sent(kCore, "HeartBeat", "{" + kStamp + R"(,"_type":"user","session_id":""})")}, "0", "#"},
        {"IsZULDisabled on code 0", [](CommandSenders& s) { return Flag(IsZULDisabled(s)); }, {},
         {Sent(kCore, "IsZULDisabled", "")}, "false", "true"},
        {"IsQNDialogShown", [](CommandSenders& s) { return Code(IsQNDialogShown(s)); },
         {{"IsQNDialogShown", R"({"_returnCode": 1})"}}, {Sent(kCore, "IsQNDialogShown", "")}, "1", "#"},
        {"IsDialogStringsAvailable",
         [](CommandSenders& s) { return Code(IsDialogStringsAvailable(s, SdkString::FromCString("en"))); }, {},
         {Sent(kCore, "IsDialogStringsAvailable", "{" + kStamp + R"(,"locale":"en"})")}, "0", "#"},
        {"IsCollectionEnabled with extra data",
         [](CommandSenders& s) {
             // The name and value pair is put into _moreData beside the caller's members:
             // {"a":"b"} with feature and "on" gives {"a":"b","feature":"on"}.
             const JsonValue more = Parsed(R"({"a": "b"})");
             return Code(IsCollectionEnabled(s, SdkString::FromCString("s1"), SdkString::FromCString("feature"),
                                             SdkString::FromCString("on"), &more));
         },
         {},
         {Sent(kCore, "IsCollectionEnabled",
               R"({"_moreData":{"a":"b","feature":"on"},)" + kStamp + R"(,"session_id":"s1"})")},
         "0", "#"},
        {"IsCollectionEnabled without extra data",
         [](CommandSenders& s) {
             // Without extra data _moreData is still sent, holding just the pair; the null value
             // and the null session id both go out as empty text.
             return Code(IsCollectionEnabled(s, SdkString(), SdkString::FromCString("feature"), SdkString(), nullptr));
         },
         {},
         {Sent(kCore, "IsCollectionEnabled", R"({"_moreData":{"feature":""},)" + kStamp + R"(,"session_id":""})")},
         "0", "#"},
        {"IsOptedIn with a null value asks with true",
         [](CommandSenders& s) {
             // A null handle stands for no preferences given and sends true. The same argument
             // then receives the preferences member of the answer, here {"x":1}.
             JsonValue preferences;
             const int code = IsOptedIn(s, &preferences);
             return Code(code) + " preferences=" + Shown(preferences);
         },
         {{"IsOptedIn", R"({"_returnCode": 0, "preferences": {"x": 1}})"}}, {Sent(kCore, "IsOptedIn", "true")},
         R"(0 preferences={"x":1})", "# preferences=none"},
        {"IsOptedIn with preferences sends them",
         [](CommandSenders& s) {
             // The argument is input and output at once. The answer has no preferences member, so
             // the caller's {"p":1} is gone afterwards, and it is gone as well when no library can
             // be used.
             JsonValue preferences = Parsed(R"({"p": 1})");
             const int code = IsOptedIn(s, &preferences);
             return Code(code) + " preferences=" + Shown(preferences);
         },
         {{"IsOptedIn", R"({"_returnCode": 2})"}}, {Sent(kCore, "IsOptedIn", "{" + kStamp + R"(,"p":1})")},
         "2 preferences=none", "# preferences=none"},
        {"IsOptedIn without preferences", [](CommandSenders& s) { return Code(IsOptedIn(s, nullptr)); }, {},
         {Sent(kCore, "IsOptedIn", "")}, "0", "#"},
        {"OnCrash",
         [](CommandSenders& s) {
             // The three numbers travel as decimal text, each at or near an edge of its range.
             // Text keeps 9223372036854775807 exact, where a reader that holds JSON numbers as
             // doubles would round it to 9223372036854775808.
             return Code(OnCrash(s, SdkString::FromCString("s1"), 4294967295u, -5, INT64_MAX,
                                 SdkString::FromCString("guid")));
         },
         {},
         {Sent(kCore, "OnCrash",
               R"({"_calUptime":"9223372036854775807","_crashCount":"4294967295",)" + kStamp +
                   R"(,"_uptime":"-5","_userGUID":"guid","session_id":"s1"})")},
         "0", "#"},
        {"OnCrash with null texts and the smallest uptime",
         [](CommandSenders& s) { return Code(OnCrash(s, SdkString(), 0, INT64_MIN, 0, SdkString())); }, {},
         {Sent(kCore, "OnCrash",
               R"({"_calUptime":"0","_crashCount":"0",)" + kStamp +
                   R"(,"_uptime":"-9223372036854775808","_userGUID":"","session_id":""})")},
         "0", "#"},
        {"QueryBeaconService",
         [](CommandSenders& s) {
             // The members of the query and the session id end up side by side at the top level of
             // the request; the query is not nested under a key of its own.
             JsonValue answer = Parsed(R"({"old": 1})");
             const int code = QueryBeaconService(s, SdkString::FromCString("s1"), Parsed(R"({"q": 1})"), answer);
             return Code(code) + " answer=" + Shown(answer);
         },
         {{"QueryBeaconService", R"({"_returnCode": 0, "beacons": [1, 2]})"}},
         {Sent(kBeacon, "QueryBeaconService", "{" + kStamp + R"(,"q":1,"session_id":"s1"})")},
         R"(0 answer={"_returnCode":0,"beacons":[1,2]})", R"(# answer={"old":1})"},
        {"QueryBeaconService with a null query",
         [](CommandSenders& s) {
             // A null query adds no members, so the session id and the stamp remain. An answer
             // that cannot be parsed gives code 2 and a JSON null, shown as "null"; when no
             // library can be used the handle is not touched and stays empty, shown as "none".
             JsonValue answer;
             const int code = QueryBeaconService(s, SdkString(), JsonValue(), answer);
             return Code(code) + " answer=" + Shown(answer);
         },
         {{"QueryBeaconService", "not JSON"}},
         {Sent(kBeacon, "QueryBeaconService", "{" + kStamp + R"(,"session_id":""})")},
         "2 answer=null", "# answer=none"},
        {"RegisterBeaconCallback with caller data",
         [](CommandSenders& s) {
             // Both addresses are sent as text. The key callbackFuntion is compared letter for
             // letter, so it has to stay spelled this way here and in the command.
             return Code(RegisterBeaconCallback(s, SdkString::FromCString("s1"), &TestCallback, &callerData));
         },
         {},
         {Sent(kBeacon, "RegisterBeaconCallback",
               "{" + kStamp + R"(,"callbackFuntion":")" + callback + R"(","pCallerData":")" + data +
                   R"(","session_id":"s1"})")},
         "0", "#"},
        {"RegisterBeaconCallback without caller data",
         [](CommandSenders& s) {
             // A null data pointer leaves pCallerData out of the request.
             return Code(RegisterBeaconCallback(s, SdkString::FromCString("s1"), &TestCallback, nullptr));
         },
         {},
         {Sent(kBeacon, "RegisterBeaconCallback",
               "{" + kStamp + R"(,"callbackFuntion":")" + callback + R"(","session_id":"s1"})")},
         "0", "#"},
        {"SetQNDialogShown with preferences",
         [](CommandSenders& s) { return Code(SetQNDialogShown(s, true, Parsed(R"({"a": 1})"))); }, {},
         {Sent(kCore, "SetQNDialogShown", R"({"DialogShown":true,)" + kStamp + R"(,"preferences":{"a":1}})")}, "0",
         "#"},
        {"SetQNDialogShown without preferences",
         [](CommandSenders& s) { return Code(SetQNDialogShown(s, false, JsonValue())); }, {},
         {Sent(kCore, "SetQNDialogShown", R"({"DialogShown":false,)" + kStamp + "}")}, "0", "#"},
        {"SetGroupInformation leaves the facet as it was",
         [](CommandSenders& s) {
             // The session id is added to what is sent, yet the facet shown after the call has
             // only its user_group, so the command must not add members to the caller's data.
             const Facet::User group = UserFacet("user_group", "g");
             const int code = SetGroupInformation(s, SdkString::FromCString("s1"), group);
             return Code(code) + " facet=" + Shown(group.Data());
         },
         {},
         {Sent(kCore, "SetGroupInformation", "{" + kStamp + R"(,"session_id":"s1","user_group":"g"})")},
         R"(0 facet={"user_group":"g"})", R"(# facet={"user_group":"g"})"},
        {"SetHostProduct on code 0",
         [](CommandSenders& s) { return Flag(SetHostProduct(s, SdkString::FromCString("s1"))); },
         {}, {Sent(kCore, "SetHostProduct", "{" + kStamp + R"(,"session_id":"s1"})")}, "true", "false"},
        {"SetHostProduct on another code", [](CommandSenders& s) { return Flag(SetHostProduct(s, SdkString())); },
         {{"SetHostProduct", R"({"_returnCode": 5})"}},
         {Sent(kCore, "SetHostProduct", "{" + kStamp + R"(,"session_id":""})")}, "false", "false"},
        {"SetInstallerMode", [](CommandSenders& s) { return Code(SetInstallerMode(s)); }, {},
         {Sent(kCore, "SetInstallerMode", "")}, "0", "#"},
        {"SetOptedIn of an object sends it unchanged",
         [](CommandSenders& s) { return Code(SetOptedIn(s, Parsed(R"({"OptIN": false})"))); }, {},
         {Sent(kCore, "SetOptedIn", R"({"OptIN":false,)" + kStamp + "}")}, "0", "#"},
        {"SetTestingCallback without user data",
         [](CommandSenders& s) {
             // Unlike RegisterBeaconCallback, this command sends a null pointer as sixteen zeros
             // and does not leave the member out; the next row shows the same for a null callback.
             return Code(SetTestingCallback(s, SdkString::FromCString("p1"), &TestCallback, nullptr));
         },
         {},
         {Sent(kCore, "SetTestingCallback",
               "{" + kStamp + R"(,"callback":")" + callback +
                   R"(","pUserData":"0000000000000000","product_id":"p1"})")},
         "0", "#"},
        {"SetTestingCallback with user data",
         [](CommandSenders& s) { return Code(SetTestingCallback(s, SdkString(), nullptr, &callerData)); }, {},
         {Sent(kCore, "SetTestingCallback",
               "{" + kStamp + R"(,"callback":"0000000000000000","pUserData":")" + data + R"(","product_id":""})")},
         "0", "#"},
        {"SetTestingFlags",
         [](CommandSenders& s) {
             // The flags are laid out at the top level beside product_id, so null flags simply
             // leave product_id and the stamp.
             return Code(SetTestingFlags(s, SdkString::FromCString("p1"), Parsed(R"({"f": true})")));
         },
         {}, {Sent(kCore, "SetTestingFlags", "{" + kStamp + R"(,"f":true,"product_id":"p1"})")}, "0", "#"},
        {"SetTestingFlags of null flags",
         [](CommandSenders& s) { return Code(SetTestingFlags(s, SdkString::FromCString("p1"), JsonValue())); }, {},
         {Sent(kCore, "SetTestingFlags", "{" + kStamp + R"(,"product_id":"p1"})")}, "0", "#"},
        {"SetUserInformation carries no session id",
         [](CommandSenders& s) { return Code(SetUserInformation(s, UserFacet("user_id", "u"))); }, {},
         {Sent(kCore, "SetUserInformation", "{" + kStamp + R"(,"user_id":"u"})")}, "0", "#"},
        {"SetUserInformation of a facet without data sends the empty request",
         [](CommandSenders& s) { return Code(SetUserInformation(s, Facet::User())); }, {},
         {Sent(kCore, "SetUserInformation", "")}, "0", "#"},
        {"UpdateLiData without data",
         [](CommandSenders& s) { return Code(UpdateLiData(s, 1, nullptr)); }, {},
         {Sent(kCore, "UpdateLiData", "{" + kStamp + R"(,"_type":"modal_start"})")}, "0", "#"},
        {"UpdateLiData with data",
         [](CommandSenders& s) {
             // The caller's data has a _type of its own, "mine". The name for type 3, "data", must
             // win, so it has to be set after the caller's members are taken over or replace
             // theirs.
             const JsonValue data = Parsed(R"({"d": 1, "_type": "mine"})");
             return Code(UpdateLiData(s, 3, &data));
         },
         {}, {Sent(kCore, "UpdateLiData", "{" + kStamp + R"(,"_type":"data","d":1})")}, "0", "#"},
        {"UpdateLiFlow",
         [](CommandSenders& s) {
             const JsonValue data = Parsed(R"({"x": "y"})");
             // Type 2 is sent by its name, "not_required", and the caller's members stand beside
             // it.
             return Code(UpdateLiFlow(s, 2, &data));
         },
         {}, {Sent(kCore, "UpdateLiFlow", "{" + kStamp + R"(,"_type":"not_required","x":"y"})")}, "0", "#"},
    };
}

// Holds no state: each test makes new FakeSenders for every case, so answers and recorded
// exchanges cannot leak from one case into the next.
class CatalogueTest : public ::testing::Test {};

TEST_F(CatalogueTest, EachCommandSendsItsRequestToItsLibraryAndReadsItsAnswer) {
    for (const CatalogueRow& row : CatalogueRows()) {
        SCOPED_TRACE(row.name);
        FakeSenders senders;
        for (const auto& [command, text] : row.answers) {
            senders.Answer(command, text);
        }
        // The call has to come first, because the two checks after it look at what it left behind
        // in senders.
        EXPECT_EQ(row.call(senders), row.outcome);
        // Compares library, command, request text and order in one go, so an exchange too many
        // fails as surely as a wrong one.
        EXPECT_EQ(senders.CompactExchanges(), row.sent);
        // Each answer that a command received must have been given back by the time it returns.
        EXPECT_EQ(senders.Unfreed(), 0);
    }
}

// Runs the full catalogue once per kind of failure. Commands that return a code must pass on the
// one they met; those that return something else have a fixed result, such as 0 for GetVersion and
// false for SetHostProduct.
TEST_F(CatalogueTest, EveryCommandPassesUpTheCodeOfALibraryThatCannotBeUsedAndSendsNothing) {
    struct Failure {
        const char* name;
        // The code to expect in place of '#'. It is also the code given to the failing load,
        // except where noProcessFunction is set.
        int code;
        bool noProcessFunction;
    };
    const Failure failures[] = {
        {"no library found", 1, false},
        {"stored status 8", 8, false},
        {"initialisation refused", 12, false},
        {"no message function", 8, true},
    };
    for (const Failure& failure : failures) {
        for (const CatalogueRow& row : CatalogueRows()) {
            SCOPED_TRACE(std::string(failure.name) + ": " + row.name);
            FakeSenders senders;
            if (failure.noProcessFunction) {
                // No code is injected here: the libraries load but lack their message function,
                // and the commands must arrive at 8 by themselves.
                senders.RemoveProcessFunctions();
            } else {
                senders.FailLoading(failure.code);
            }
            EXPECT_EQ(row.call(senders), Filled(row.notLoaded, failure.code));
            // Looks at the messages only. Asking for a library is allowed here, since that is how
            // a command learns that it cannot be used.
            EXPECT_TRUE(senders.Exchanges().empty());
        }
    }
}

// The types tried are the first one beyond each end of a command's range and, for the two UpdateLi
// commands, an extreme 32-bit value. UpdateLiData knows 0 to 3, for example, so 4 and -1 are
// refused.
TEST_F(CatalogueTest, OutOfRangeTypesAreRefusedBeforeAnySenderIsTaken) {
    // Some of the refusals capture this by reference, so it must be declared before them and
    // outlive them.
    const JsonValue data = Parsed(R"({"d": 1})");
    struct Refusal {
        const char* name;
        std::function<int(CommandSenders&)> call;
    };
    const Refusal refusals[] = {
        {"HeartBeat 2", [](CommandSenders& s) { return HeartBeat(s, SdkString::FromCString("s1"), 2); }},
        {"HeartBeat -1", [](CommandSenders& s) { return HeartBeat(s, SdkString(), -1); }},
        {"UpdateLiData 4", [&](CommandSenders& s) { return UpdateLiData(s, 4, &data); }},
        {"UpdateLiData -1", [&](CommandSenders& s) { return UpdateLiData(s, -1, &data); }},
        {"UpdateLiData lowest", [](CommandSenders& s) { return UpdateLiData(s, INT32_MIN, nullptr); }},
        {"UpdateLiFlow 3", [&](CommandSenders& s) { return UpdateLiFlow(s, 3, &data); }},
        {"UpdateLiFlow -1", [](CommandSenders& s) { return UpdateLiFlow(s, -1, nullptr); }},
        {"UpdateLiFlow highest", [](CommandSenders& s) { return UpdateLiFlow(s, INT32_MAX, nullptr); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        FakeSenders senders;
        // The senders would answer with code 0, so the 3 can only come from the command's own
        // check of the type.
        EXPECT_EQ(refusal.call(senders), 3);
        // Stricter than finding no exchanges: the command may not even have asked for a library.
        EXPECT_TRUE(senders.Taken().empty());
    }
}

TEST_F(CatalogueTest, TypedCommandsNameEveryTypeInRange) {
    struct Typed {
        std::function<int(CommandSenders&, std::int32_t)> call;
        const char* command;
        // The position in the list is the type number, so the order matters: for HeartBeat, 0 is
        // "machine" and 1 is "user". A new type goes at the end and also moves the first refused
        // value in the test above.
        std::vector<const char*> names;
    };
    const Typed typed[] = {
        {[](CommandSenders& s, std::int32_t type) { return HeartBeat(s, SdkString::FromCString("s"), type); },
         "HeartBeat", {"machine", "user"}},
        {[](CommandSenders& s, std::int32_t type) { return UpdateLiData(s, type, nullptr); }, "UpdateLiData",
         {"auth_call", "modal_start", "modal_end", "data"}},
        {[](CommandSenders& s, std::int32_t type) { return UpdateLiFlow(s, type, nullptr); }, "UpdateLiFlow",
         {"flow_start", "flow_end", "not_required"}},
    };
    for (const Typed& command : typed) {
        for (std::size_t type = 0; type < command.names.size(); ++type) {
            SCOPED_TRACE(std::string(command.command) + " " + std::to_string(type));
            FakeSenders senders;
            EXPECT_EQ(command.call(senders, static_cast<std::int32_t>(type)), 0);
            const std::vector<Exchange> sent = senders.CompactExchanges();
            // Must be fatal, because the next lines read the first element.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].command, command.command);
            // Only _type is compared; the rest of the request is covered by the catalogue rows.
            EXPECT_EQ(Text(FindMember(Parsed(sent[0].request), "_type")).ToStdString(), command.names[type]);
        }
    }
}

// Types 0 to 4 without a module, given as null or as empty text, are answered by the client
// itself. The catalogue rows show the other side: type 0 with a module name, and types 9 and -1,
// do go to the core library.
TEST_F(CatalogueTest, GetVersionAnswersTheClientsOwnVersionWithoutASend) {
    struct Own {
        std::int32_t type;
        const char* moduleName;
        std::int64_t version;
    };
    // Type 0 packs four 16-bit parts into one number, highest first: 0x0005, 0x0003, 0x0004 and
    // 0x0000 are 5, 3, 4 and 0, the same version as in the stamp. Types 1 to 4 return these parts
    // one at a time.
    const Own own[] = {
        {0, nullptr, 0x0005000300040000}, {0, "", 0x0005000300040000}, {1, nullptr, 5},
        {2, "", 3},                       {3, nullptr, 4},             {4, nullptr, 0},
    };
    for (const Own& c : own) {
        SCOPED_TRACE(c.type);
        FakeSenders senders;
        // With loading refused, a command that did turn to the library would return 0 and fail the
        // comparison.
        senders.FailLoading(1);
        EXPECT_EQ(GetVersion(senders, c.type, c.moduleName, true), c.version);
        // Type 4 needs this check most: its right answer is 0, which is also what a failed load
        // gives, so the version alone would not show that a library was asked for.
        EXPECT_TRUE(senders.Taken().empty());
    }
}

TEST_F(CatalogueTest, IsZULDisabledIsTrueExactlyForTheCodesOfAnUnusableLibrary) {
    struct Case {
        const char* answer;
        bool disabled;
    };
    // The codes 1, 8 and 12 are those that the failure test above uses for libraries that cannot
    // be used. Other codes mean not disabled, even -1; an answer without a code, or an empty one,
    // reads as 2 and so gives false too.
    const Case cases[] = {
        {R"({"_returnCode": 1})", true},  {R"({"_returnCode": 8})", true},  {R"({"_returnCode": 12})", true},
        {R"({"_returnCode": 0})", false}, {R"({"_returnCode": 2})", false}, {R"({"_returnCode": 3})", false},
        {R"({"_returnCode": -1})", false}, {R"({"x": 1})", false},          {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeSenders senders;
        // The explicit string makes "" an answer of empty text; a null pointer answer would be
        // std::nullopt.
        senders.Answer("IsZULDisabled", std::string(c.answer));
        EXPECT_EQ(IsZULDisabled(senders), c.disabled);
    }
}

// The answers that carry no usable code, read through a command that also
// reads a member: the member is taken whatever the code.
TEST_F(CatalogueTest, AnswerCodesAndMembersAreReadAsTheEnvelopeDefines) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int code;
        const char* deviceId;  // as Shown
    };
    // A _returnCode that is present but not a number reads as 0, while a missing one, or an answer
    // that is not a JSON object, gives 2. The id follows a similar split: 42 is present but not
    // text and gives an empty string, whereas a null or missing member gives a null string.
    const Case cases[] = {
        {"number", R"({"_returnCode": 5, "deviceID": "d"})", 5, "\"d\""},
        {"text code reads as 0", R"({"_returnCode": "5", "deviceID": "d"})", 0, "\"d\""},
        {"null code reads as 0", R"({"_returnCode": null})", 0, "null"},
        {"no code", R"({"deviceID": "d"})", 2, "\"d\""},
        {"empty answer", std::string(), 2, "null"},
        {"not JSON", std::string("{\"deviceID\": "), 2, "null"},
        {"null pointer", std::nullopt, 2, "null"},
        {"member not a string", R"({"_returnCode": 0, "deviceID": 42})", 0, "\"\""},
        {"member null", R"({"_returnCode": 0, "deviceID": null})", 0, "null"},
        {"answer not an object", R"("text")", 2, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("GetDeviceID", c.answer);
        // No case expects "old", so the id has to be overwritten even when the answer is useless.
        SdkString id = SdkString::FromCString("old");
        EXPECT_EQ(GetDeviceID(senders, id), c.code);
        EXPECT_EQ(Shown(id), c.deviceId);
        EXPECT_EQ(senders.Unfreed(), 0);
    }
}

TEST_F(CatalogueTest, EnableBeaconReportsTheBeaconCodeWhateverTheCoreLibraryDoes) {
    struct Case {
        const char* name;
        // Applies to the core library alone, 0 meaning that it loads; the beacon library works and
        // answers 0 in each case.
        int coreLoadCode;
        const char* coreAnswer;
    };
    const Case cases[] = {
        {"core refuses", 0, R"({"_returnCode": 9})"},
        {"core answers nothing usable", 0, ""},
        {"core cannot be loaded", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Of(kCore).loadCode = c.coreLoadCode;
        if (c.coreAnswer != nullptr) {
            senders.Answer("InternalMessageEnableBeacon", std::string(c.coreAnswer));
        }
        // Had the core library's result been passed up, the three cases would have given 9, 2 and
        // 1 instead of 0.
        EXPECT_EQ(EnableBeacon(senders, SdkString::FromCString("s"), true, nullptr), 0);
        const std::vector<SdkLibrary> taken = senders.Taken();
        // The order counts as well: the core library is asked for after the beacon library, and is
        // asked for even when it cannot be loaded.
        EXPECT_EQ(taken, (std::vector<SdkLibrary>{kBeacon, kCore}));
    }
}

TEST_F(CatalogueTest, SetOptedInTurnsAPlainValueIntoTheOptInObject) {
    struct Case {
        const char* value;  // JSON; null: a null handle
        const char* request;
    };
    // The cases keep bare pointers into these two strings, so both must be declared first and stay
    // unchanged while the cases are in use.
    const std::string optedIn = R"({"OptIN":true,)" + kStamp + "}";
    const std::string optedOut = R"({"OptIN":false,)" + kStamp + "}";
    // A plain value counts as true unless it is null, false, 0 or empty text, so the text "0" opts
    // in. Empty objects and arrays opt out; those with content are not judged but sent as the
    // request itself.
    const Case cases[] = {
        {"true", optedIn.c_str()},   {"1", optedIn.c_str()},      {R"("yes")", optedIn.c_str()},
        {R"("0")", optedIn.c_str()}, {nullptr, optedOut.c_str()}, {"null", optedOut.c_str()},
        {"false", optedOut.c_str()}, {"0", optedOut.c_str()},     {R"("")", optedOut.c_str()},
        {"{}", optedOut.c_str()},    {"[]", optedOut.c_str()},
        // Members or elements go as they are; an array gets no version stamp.
        {R"({"OptIN": true, "more": 1})", R"({"OptIN":true,"_sdk_api_version":"5.3.4.0","more":1})"},
        {"[1]", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "null handle");
        FakeSenders senders;
        // Parsed("null") yields a Null node and JsonValue() a null handle. Both opt out here, but
        // IsOptedIn in the next test tells them apart.
        const JsonValue value = c.value != nullptr ? Parsed(c.value) : JsonValue();
        EXPECT_EQ(SetOptedIn(senders, value), 0);
        EXPECT_EQ(senders.CompactExchanges(), (std::vector<Exchange>{Sent(kCore, "SetOptedIn", c.request)}));
    }
}

TEST_F(CatalogueTest, IsOptedInReplacesThePreferencesWithTheAnswersCopy) {
    struct Case {
        const char* name;
        const char* preferences;  // JSON; null: a null handle
        std::optional<std::string> answer;
        const char* request;
        const char* after;
    };
    // Only a null handle is replaced by true in the request; a Null node and false are sent as
    // they stand. Afterwards the argument holds whatever the answer's preferences member was, of
    // any JSON type, or is a null handle if there was none: the caller's true does not survive an
    // answer without preferences.
    const Case cases[] = {
        {"a Null node is sent as it is", "null", R"({"_returnCode": 0, "preferences": true})", "null", "true"},
        {"a false value stays false", "false", R"({"_returnCode": 0, "preferences": [1, 2]})", "false", "[1,2]"},
        {"an answer without preferences", "true", R"({"_returnCode": 0})", "true", "none"},
        {"a null pointer answer", nullptr, std::nullopt, "true", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSenders senders;
        senders.Answer("IsOptedIn", c.answer);
        JsonValue preferences = c.preferences != nullptr ? Parsed(c.preferences) : JsonValue();
        static_cast<void>(IsOptedIn(senders, &preferences));  // the code is another test's
        EXPECT_EQ(senders.CompactExchanges(), (std::vector<Exchange>{Sent(kCore, "IsOptedIn", c.request)}));
        EXPECT_EQ(Shown(preferences), c.after);
    }
}

}  // namespace
