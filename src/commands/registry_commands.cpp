// Every command over the library registry's shared senders: its form over
// CommandSenders, given a RegistrySenders made for the call (it holds nothing,
// so making one costs nothing). No Windows call of its own; Windows only
// because the registry is.
#include "commands/registry_commands.h"

#include "commands/command_catalogue.h"
#include "commands/registry_senders.h"
#include "commands/routed_command.h"
#include "commands/session_commands.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

// command(senders, arguments...) over a RegistrySenders made for the call.
// Taking &Command picks the form over CommandSenders by its first parameter.
template <typename Result, typename... Parameters, typename... Arguments>
Result OverRegistry(Result (*command)(CommandSenders&, Parameters...), Arguments&&... arguments) {
    RegistrySenders senders;
    return command(senders, std::forward<Arguments>(arguments)...);
}

}  // namespace

// ---------------------------------------------------------------- session commands

int Initialize(const Facet::Base& product, SdkString& sessionId) {
    return OverRegistry(&Initialize, product, sessionId);
}

// TrackEvent has two forms over CommandSenders, which &TrackEvent cannot tell apart.
int TrackEvent(const SdkString& sessionId, const Facet::Core& event, const JsonValue* additionalData) {
    RegistrySenders senders;
    return TrackEvent(senders, sessionId, event, additionalData);
}

int TrackEvent(const SdkString& sessionId, Facet::Core&& event, const JsonValue* additionalData) {
    RegistrySenders senders;
    return TrackEvent(senders, sessionId, std::move(event), additionalData);
}

int FlushEvent(const JsonValue* request) { return OverRegistry(&FlushEvent, request); }

int UnInitialize(const SdkString& sessionId) { return OverRegistry(&UnInitialize, sessionId); }

// ---------------------------------------------------------------- routed commands

int SendRoutedCommand(const std::string& target, JsonValue& request) {
    return OverRegistry(&SendRoutedCommand, target, request);
}

// ---------------------------------------------------------------- catalogue

int DisableZUL() { return OverRegistry(&DisableZUL); }

int DisplayQNDialog(const SdkString& locale, bool isActiveNotification, WindowHandle mainWindow) {
    return OverRegistry(&DisplayQNDialog, locale, isActiveNotification, mainWindow);
}

int DisplayWebDialog(const JsonValue& request, WindowHandle parentWindow) {
    return OverRegistry(&DisplayWebDialog, request, parentWindow);
}

int EnableBeacon(const SdkString& sessionId, bool enable, const JsonValue* moreData) {
    return OverRegistry(&EnableBeacon, sessionId, enable, moreData);
}

int GetWEXDeviceID(SdkString& deviceId) { return OverRegistry(&GetWEXDeviceID, deviceId); }

int GetQNDialogStrings(const SdkString& locale, JsonValue& answer) {
    return OverRegistry(&GetQNDialogStrings, locale, answer);
}

int GetDeviceID(SdkString& deviceId) { return OverRegistry(&GetDeviceID, deviceId); }

int GetSHA256Hash(const void* data, std::uint32_t size, SdkString& sha256) {
    return OverRegistry(&GetSHA256Hash, data, size, sha256);
}

std::int64_t GetVersion(std::int32_t type, const char* moduleName, bool bFromZULSDKFolder) {
    return OverRegistry(&GetVersion, type, moduleName, bFromZULSDKFolder);
}

int HeartBeat(const SdkString& sessionId, std::int32_t type) { return OverRegistry(&HeartBeat, sessionId, type); }

bool IsZULDisabled() { return OverRegistry(&IsZULDisabled); }

int IsQNDialogShown() { return OverRegistry(&IsQNDialogShown); }

int IsDialogStringsAvailable(const SdkString& locale) { return OverRegistry(&IsDialogStringsAvailable, locale); }

int IsCollectionEnabled(const SdkString& sessionId, const SdkString& key, const SdkString& value,
                        const JsonValue* moreData) {
    return OverRegistry(&IsCollectionEnabled, sessionId, key, value, moreData);
}

int IsOptedIn(JsonValue* preferences) { return OverRegistry(&IsOptedIn, preferences); }

int OnCrash(const SdkString& sessionId, std::uint32_t crashCount, std::int64_t uptime, std::int64_t calendarUptime,
            const SdkString& userGuid) {
    return OverRegistry(&OnCrash, sessionId, crashCount, uptime, calendarUptime, userGuid);
}

int QueryBeaconService(const SdkString& sessionId, const JsonValue& query, JsonValue& answer) {
    return OverRegistry(&QueryBeaconService, sessionId, query, answer);
}

int RegisterBeaconCallback(const SdkString& sessionId, CommandCallback callback, const void* callerData) {
    return OverRegistry(&RegisterBeaconCallback, sessionId, callback, callerData);
}

int SetQNDialogShown(bool shown, const JsonValue& preferences) {
    return OverRegistry(&SetQNDialogShown, shown, preferences);
}

int SetGroupInformation(const SdkString& sessionId, const Facet::Base& group) {
    return OverRegistry(&SetGroupInformation, sessionId, group);
}

bool SetHostProduct(const SdkString& sessionId) { return OverRegistry(&SetHostProduct, sessionId); }

int SetInstallerMode() { return OverRegistry(&SetInstallerMode); }

int SetOptedIn(const JsonValue& value) { return OverRegistry(&SetOptedIn, value); }

int SetTestingCallback(const SdkString& productId, CommandCallback callback, const void* userData) {
    return OverRegistry(&SetTestingCallback, productId, callback, userData);
}

int SetTestingFlags(const SdkString& productId, const JsonValue& flags) {
    return OverRegistry(&SetTestingFlags, productId, flags);
}

int SetUserInformation(const Facet::Base& user) { return OverRegistry(&SetUserInformation, user); }

int UpdateLiData(std::int32_t type, const JsonValue* data) { return OverRegistry(&UpdateLiData, type, data); }

int UpdateLiFlow(std::int32_t type, const JsonValue* data) { return OverRegistry(&UpdateLiFlow, type, data); }

}  // namespace Quellon::ZULDesktopSDK
