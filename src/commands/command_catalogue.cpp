#include "commands/command_catalogue.h"

#include "commands/key_value_command.h"
#include "commands/internal/more_data.h"
#include "commands/pointer_text.h"
#include "commands/routed_command.h"
#include "libraries/return_codes.h"
#include "libraries/sdk_api_version.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

namespace {

// The catalogue: each command's name and the library it goes to.
struct CatalogueCommand {
    const char* name;
    SdkLibrary library;
};

constexpr CatalogueCommand kDisableZUL{"DisableZUL", SdkLibrary::Core};
constexpr CatalogueCommand kDisplayQNDialog{"DisplayQNDialog", SdkLibrary::Ui};
constexpr CatalogueCommand kDisplayWebDialog{"DisplayWebDialog", SdkLibrary::Ui};
constexpr CatalogueCommand kEnableBeacon{"EnableBeacon", SdkLibrary::Beacon};
constexpr CatalogueCommand kGetWEXDeviceID{"GetWEXDeviceID", SdkLibrary::Core};
constexpr CatalogueCommand kGetQNDialogStrings{"GetQNDialogStrings", SdkLibrary::Core};
constexpr CatalogueCommand kGetDeviceID{"GetDeviceID", SdkLibrary::Core};
constexpr CatalogueCommand kGetSHA256Hash{"GetSHA256Hash", SdkLibrary::Core};
constexpr CatalogueCommand kGetVersion{"GetVersion", SdkLibrary::Core};
constexpr CatalogueCommand kHeartBeat{"HeartBeat", SdkLibrary::Core};
constexpr CatalogueCommand kIsZULDisabled{"IsZULDisabled", SdkLibrary::Core};
constexpr CatalogueCommand kIsQNDialogShown{"IsQNDialogShown", SdkLibrary::Core};
constexpr CatalogueCommand kIsDialogStringsAvailable{"IsDialogStringsAvailable", SdkLibrary::Core};
constexpr CatalogueCommand kIsCollectionEnabled{"IsCollectionEnabled", SdkLibrary::Core};
constexpr CatalogueCommand kIsOptedIn{"IsOptedIn", SdkLibrary::Core};
constexpr CatalogueCommand kOnCrash{"OnCrash", SdkLibrary::Core};
constexpr CatalogueCommand kQueryBeaconService{"QueryBeaconService", SdkLibrary::Beacon};
constexpr CatalogueCommand kRegisterBeaconCallback{"RegisterBeaconCallback", SdkLibrary::Beacon};
constexpr CatalogueCommand kSetQNDialogShown{"SetQNDialogShown", SdkLibrary::Core};
constexpr CatalogueCommand kSetGroupInformation{"SetGroupInformation", SdkLibrary::Core};
constexpr CatalogueCommand kSetHostProduct{"SetHostProduct", SdkLibrary::Core};
constexpr CatalogueCommand kSetInstallerMode{"SetInstallerMode", SdkLibrary::Core};
constexpr CatalogueCommand kSetOptedIn{"SetOptedIn", SdkLibrary::Core};
constexpr CatalogueCommand kSetTestingCallback{"SetTestingCallback", SdkLibrary::Core};
constexpr CatalogueCommand kSetTestingFlags{"SetTestingFlags", SdkLibrary::Core};
constexpr CatalogueCommand kSetUserInformation{"SetUserInformation", SdkLibrary::Core};
constexpr CatalogueCommand kUpdateLiData{"UpdateLiData", SdkLibrary::Core};
constexpr CatalogueCommand kUpdateLiFlow{"UpdateLiFlow", SdkLibrary::Core};

// Where EnableBeacon's request goes after the beacon library took it.
constexpr char kEnableBeaconCoreTarget[] = "ZulSDKCore.InternalMessageEnableBeacon";

// The "_type" texts of the typed commands, by type; other types are refused.
constexpr const char* kHeartBeatTypes[] = {"machine", "user"};
constexpr const char* kLiDataTypes[] = {"auth_call", "modal_start", "modal_end", "data"};
constexpr const char* kLiFlowTypes[] = {"flow_start", "flow_end", "not_required"};

template <std::size_t N>
const char* TypeText(const char* const (&texts)[N], std::int32_t type) {
    return type >= 0 && static_cast<std::size_t>(type) < N ? texts[type] : nullptr;
}

// The parts of the client's own version, read from the version it stamps.
constexpr std::int64_t VersionPart(const char* text, int index) {
    std::int64_t value = 0;
    for (int part = 0; *text != '\0'; ++text) {
        if (*text == '.') {
            ++part;
        } else if (part == index) {
            value = value * 10 + (*text - '0');
        }
    }
    return value;
}
constexpr std::int64_t kVersionParts[] = {VersionPart(kSdkApiVersion, 0), VersionPart(kSdkApiVersion, 1),
                                          VersionPart(kSdkApiVersion, 2), VersionPart(kSdkApiVersion, 3)};
constexpr std::int64_t kPackedVersion =
    kVersionParts[0] << 48 | kVersionParts[1] << 32 | kVersionParts[2] << 16 | kVersionParts[3];
static_assert(kPackedVersion == 0x0005000300040000, "the client's version is 5.3.4.0");

int Send(CommandSenders& senders, const CatalogueCommand& command, JsonValue& request, JsonValue& answer) {
    return senders.LoadAndSend(command.library, command.name, request, answer);
}

int SendPairs(CommandSenders& senders, const CatalogueCommand& command, JsonValue& answer,
              std::initializer_list<KeyValuePair> pairs) {
    return SendKeyValueCommand(senders, command.library, command.name, answer, pairs);
}

int SendUnread(CommandSenders& senders, const CatalogueCommand& command, JsonValue& request) {
    JsonValue answer;
    return Send(senders, command, request, answer);
}

int SendPairsUnread(CommandSenders& senders, const CatalogueCommand& command,
                    std::initializer_list<KeyValuePair> pairs) {
    JsonValue answer;
    return SendPairs(senders, command, answer, pairs);
}

// The text of a member read from an answer: "" when it is not a string, null
// when the answer (or the member) holds nothing.
SdkString AnswerText(const JsonValue& answer, const char* member) { return Text(FindMember(answer, member)); }

void SetText(JsonValue& request, const char* member, const SdkString& text) {
    Member(request, member) = JsonValue::FromText(text.TextOrEmpty());
}

// The typed commands' shared form: a copy of data (when given) plus "_type".
int SendTyped(CommandSenders& senders, const CatalogueCommand& command, const char* typeText, const JsonValue* data) {
    if (typeText == nullptr) {
        return kArgumentsRefused;
    }
    JsonValue request = data != nullptr ? *data : JsonValue();
    Member(request, "_type") = JsonValue::FromText(typeText);
    return SendUnread(senders, command, request);
}

}  // namespace

int DisableZUL(CommandSenders& senders) { return SendPairsUnread(senders, kDisableZUL, {}); }

int DisplayQNDialog(CommandSenders& senders, const SdkString& locale, bool isActiveNotification,
                    WindowHandle mainWindow) {
    JsonValue request;
    SetText(request, "locale", locale);
    Member(request, "isActiveNotification") = JsonValue::FromBool(isActiveNotification);
    Member(request, "mainWindow") = JsonValue::FromNumber(mainWindow);
    return SendUnread(senders, kDisplayQNDialog, request);
}

int DisplayWebDialog(CommandSenders& senders, const JsonValue& request, WindowHandle parentWindow) {
    JsonValue copy = request;
    Member(copy, "parentWindow") = JsonValue::FromNumber(parentWindow);
    return SendUnread(senders, kDisplayWebDialog, copy);
}

int EnableBeacon(CommandSenders& senders, const SdkString& sessionId, bool enable, const JsonValue* moreData) {
    JsonValue request;
    SetText(request, "session_id", sessionId);
    Member(request, "enable") = JsonValue::FromBool(enable);
    AddMoreData(request, moreData);
    const int code = SendUnread(senders, kEnableBeacon, request);
    if (code == kCommandSucceeded) {
        // The caller gets the beacon library's code; the core library's is not reported.
        static_cast<void>(SendRoutedCommand(senders, kEnableBeaconCoreTarget, request));
    }
    return code;
}

int GetWEXDeviceID(CommandSenders& senders, SdkString& deviceId) {
    JsonValue answer;
    const int code = SendPairs(senders, kGetWEXDeviceID, answer, {});
    deviceId = AnswerText(answer, "deviceID");
    return code;
}

int GetQNDialogStrings(CommandSenders& senders, const SdkString& locale, JsonValue& answer) {
    return SendPairs(senders, kGetQNDialogStrings, answer, {{"locale", locale.CStr()}});
}

int GetDeviceID(CommandSenders& senders, SdkString& deviceId) {
    JsonValue answer;
    const int code = SendPairs(senders, kGetDeviceID, answer, {});
    deviceId = AnswerText(answer, "deviceID");
    return code;
}

int GetSHA256Hash(CommandSenders& senders, const void* data, std::uint32_t size, SdkString& sha256) {
    // Only the address travels: the library reads the bytes in this process.
    JsonValue request;
    Member(request, "size") = JsonValue::FromNumber(size);
    Member(request, "data") = JsonValue::FromText(PointerText(data).c_str());
    JsonValue answer;
    const int code = Send(senders, kGetSHA256Hash, request, answer);
    sha256 = AnswerText(answer, "sha256");
    return code;
}

std::int64_t GetVersion(CommandSenders& senders, std::int32_t type, const char* moduleName, bool bFromZULSDKFolder) {
    const bool noModule = moduleName == nullptr || *moduleName == '\0';
    if (noModule && type == 0) {
        return kPackedVersion;
    }
    if (noModule && type >= 1 && type <= 4) {
        return kVersionParts[type - 1];
    }
    JsonValue request;
    Member(request, "type") = JsonValue::FromNumber(type);
    Member(request, "module") = JsonValue::FromText(moduleName);
    Member(request, "bFromZULSDKFolder") = JsonValue::FromBool(bFromZULSDKFolder);
    JsonValue answer;
    static_cast<void>(Send(senders, kGetVersion, request, answer));  // failures show as version 0
    return AsInt64(FindMember(answer, "version"));
}

int HeartBeat(CommandSenders& senders, const SdkString& sessionId, std::int32_t type) {
    const char* typeText = TypeText(kHeartBeatTypes, type);
    if (typeText == nullptr) {
        return kArgumentsRefused;
    }
    return SendPairsUnread(senders, kHeartBeat, {{"session_id", sessionId.CStr()}, {"_type", typeText}});
}

bool IsZULDisabled(CommandSenders& senders) {
    return IsBlockingStatus(SendPairsUnread(senders, kIsZULDisabled, {}));
}

int IsQNDialogShown(CommandSenders& senders) { return SendPairsUnread(senders, kIsQNDialogShown, {}); }

int IsDialogStringsAvailable(CommandSenders& senders, const SdkString& locale) {
    return SendPairsUnread(senders, kIsDialogStringsAvailable, {{"locale", locale.CStr()}});
}

int IsCollectionEnabled(CommandSenders& senders, const SdkString& sessionId, const SdkString& key,
                        const SdkString& value, const JsonValue* moreData) {
    JsonValue request;
    AddMoreData(request, moreData);
    SetText(request, "session_id", sessionId);
    // Made here when no copy was: this command always sends "_moreData".
    Member(Member(request, kMoreDataMember), key) = JsonValue::FromText(value.TextOrEmpty());
    return SendUnread(senders, kIsCollectionEnabled, request);
}

int IsOptedIn(CommandSenders& senders, JsonValue* preferences) {
    JsonValue none;
    JsonValue& request = preferences != nullptr ? *preferences : none;
    if (preferences != nullptr && preferences->IsNull()) {
        *preferences = JsonValue::FromBool(true);
    }
    JsonValue answer;
    const int code = Send(senders, kIsOptedIn, request, answer);
    if (preferences != nullptr) {
        *preferences = FindMember(answer, "preferences");
    }
    return code;
}

int OnCrash(CommandSenders& senders, const SdkString& sessionId, std::uint32_t crashCount, std::int64_t uptime,
            std::int64_t calendarUptime, const SdkString& userGuid) {
    const std::string count = std::to_string(crashCount);
    const std::string up = std::to_string(uptime);
    const std::string calendarUp = std::to_string(calendarUptime);
    return SendPairsUnread(senders, kOnCrash,
                           {{"session_id", sessionId.CStr()},
                            {"_crashCount", count.c_str()},
                            {"_uptime", up.c_str()},
                            {"_calUptime", calendarUp.c_str()},
                            {"_userGUID", userGuid.CStr()}});
}

int QueryBeaconService(CommandSenders& senders, const SdkString& sessionId, const JsonValue& query,
                       JsonValue& answer) {
    JsonValue request = query;
    SetText(request, "session_id", sessionId);
    return Send(senders, kQueryBeaconService, request, answer);
}

int RegisterBeaconCallback(CommandSenders& senders, const SdkString& sessionId, CommandCallback callback,
                           const void* callerData) {
    JsonValue request;
    SetText(request, "session_id", sessionId);
    // Spelled as the library reads it.
    Member(request, "callbackFuntion") = JsonValue::FromText(FunctionPointerText(callback).c_str());
    if (callerData != nullptr) {
        Member(request, "pCallerData") = JsonValue::FromText(PointerText(callerData).c_str());
    }
    return SendUnread(senders, kRegisterBeaconCallback, request);
}

int SetQNDialogShown(CommandSenders& senders, bool shown, const JsonValue& preferences) {
    JsonValue request;
    Member(request, "DialogShown") = JsonValue::FromBool(shown);
    if (!preferences.IsNull()) {
        Member(request, "preferences") = preferences;
    }
    return SendUnread(senders, kSetQNDialogShown, request);
}

int SetGroupInformation(CommandSenders& senders, const SdkString& sessionId, const Facet::Base& group) {
    JsonValue request = group.ToJson(SharedNull);
    SetText(request, "session_id", sessionId);
    return SendUnread(senders, kSetGroupInformation, request);
}

bool SetHostProduct(CommandSenders& senders, const SdkString& sessionId) {
    return SendPairsUnread(senders, kSetHostProduct, {{"session_id", sessionId.CStr()}}) == kCommandSucceeded;
}

int SetInstallerMode(CommandSenders& senders) { return SendPairsUnread(senders, kSetInstallerMode, {}); }

int SetOptedIn(CommandSenders& senders, const JsonValue& value) {
    // A plain value (true, 1, "yes", null, false, 0) becomes the object the library reads.
    JsonValue request = value;
    if (Size(request) == 0) {
        Member(request, "OptIN") = JsonValue::FromBool(IsTrue(value));
    }
    return SendUnread(senders, kSetOptedIn, request);
}

int SetTestingCallback(CommandSenders& senders, const SdkString& productId, CommandCallback callback,
                       const void* userData) {
    JsonValue request;
    SetText(request, "product_id", productId);
    Member(request, "callback") = JsonValue::FromText(FunctionPointerText(callback).c_str());
    Member(request, "pUserData") = JsonValue::FromText(PointerText(userData).c_str());
    return SendUnread(senders, kSetTestingCallback, request);
}

int SetTestingFlags(CommandSenders& senders, const SdkString& productId, const JsonValue& flags) {
    JsonValue request = flags;
    SetText(request, "product_id", productId);
    return SendUnread(senders, kSetTestingFlags, request);
}

int SetUserInformation(CommandSenders& senders, const Facet::Base& user) {
    JsonValue request = user.ToJson(SharedNull);
    return SendUnread(senders, kSetUserInformation, request);
}

int UpdateLiData(CommandSenders& senders, std::int32_t type, const JsonValue* data) {
    return SendTyped(senders, kUpdateLiData, TypeText(kLiDataTypes, type), data);
}

int UpdateLiFlow(CommandSenders& senders, std::int32_t type, const JsonValue* data) {
    return SendTyped(senders, kUpdateLiFlow, TypeText(kLiFlowTypes, type), data);
}

}  // namespace Quellon::ZULDesktopSDK
