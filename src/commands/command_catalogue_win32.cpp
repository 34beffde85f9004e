#include "commands/command_catalogue.h"

#include "commands/registry_senders.h"

namespace Quellon::ZULDesktopSDK {

int DisableZUL() {
    RegistrySenders senders;
    return DisableZUL(senders);
}

int DisplayQNDialog(const SdkString& locale, bool isActiveNotification, WindowHandle mainWindow) {
    RegistrySenders senders;
    return DisplayQNDialog(senders, locale, isActiveNotification, mainWindow);
}

int DisplayWebDialog(const JsonValue& request, WindowHandle parentWindow) {
    RegistrySenders senders;
    return DisplayWebDialog(senders, request, parentWindow);
}

int EnableBeacon(const SdkString& sessionId, bool enable, const JsonValue* moreData) {
    RegistrySenders senders;
    return EnableBeacon(senders, sessionId, enable, moreData);
}

int GetWEXDeviceID(SdkString& deviceId) {
    RegistrySenders senders;
    return GetWEXDeviceID(senders, deviceId);
}

int GetQNDialogStrings(const SdkString& locale, JsonValue& answer) {
    RegistrySenders senders;
    return GetQNDialogStrings(senders, locale, answer);
}

int GetDeviceID(SdkString& deviceId) {
    RegistrySenders senders;
    return GetDeviceID(senders, deviceId);
}

int GetSHA256Hash(const void* data, std::uint32_t size, SdkString& sha256) {
    RegistrySenders senders;
    return GetSHA256Hash(senders, data, size, sha256);
}

std::int64_t GetVersion(std::int32_t type, const char* moduleName, bool bFromZULSDKFolder) {
    RegistrySenders senders;
    return GetVersion(senders, type, moduleName, bFromZULSDKFolder);
}

int HeartBeat(const SdkString& sessionId, std::int32_t type) {
    RegistrySenders senders;
    return HeartBeat(senders, sessionId, type);
}

bool IsZULDisabled() {
    RegistrySenders senders;
    return IsZULDisabled(senders);
}

int IsQNDialogShown() {
    RegistrySenders senders;
    return IsQNDialogShown(senders);
}

int IsDialogStringsAvailable(const SdkString& locale) {
    RegistrySenders senders;
    return IsDialogStringsAvailable(senders, locale);
}

int IsCollectionEnabled(const SdkString& sessionId, const SdkString& key, const SdkString& value,
                        const JsonValue* moreData) {
    RegistrySenders senders;
    return IsCollectionEnabled(senders, sessionId, key, value, moreData);
}

int IsOptedIn(JsonValue* preferences) {
    RegistrySenders senders;
    return IsOptedIn(senders, preferences);
}

int OnCrash(const SdkString& sessionId, std::uint32_t crashCount, std::int64_t uptime, std::int64_t calendarUptime,
            const SdkString& userGuid) {
    RegistrySenders senders;
    return OnCrash(senders, sessionId, crashCount, uptime, calendarUptime, userGuid);
}

int QueryBeaconService(const SdkString& sessionId, const JsonValue& query, JsonValue& answer) {
    RegistrySenders senders;
    return QueryBeaconService(senders, sessionId, query, answer);
}

int RegisterBeaconCallback(const SdkString& sessionId, CommandCallback callback, const void* callerData) {
    RegistrySenders senders;
    return RegisterBeaconCallback(senders, sessionId, callback, callerData);
}

int SetQNDialogShown(bool shown, const JsonValue& preferences) {
    RegistrySenders senders;
    return SetQNDialogShown(senders, shown, preferences);
}

int SetGroupInformation(const SdkString& sessionId, const Facet::Base& group) {
    RegistrySenders senders;
    return SetGroupInformation(senders, sessionId, group);
}

bool SetHostProduct(const SdkString& sessionId) {
    RegistrySenders senders;
    return SetHostProduct(senders, sessionId);
}

int SetInstallerMode() {
    RegistrySenders senders;
    return SetInstallerMode(senders);
}

int SetOptedIn(const JsonValue& value) {
    RegistrySenders senders;
    return SetOptedIn(senders, value);
}

int SetTestingCallback(const SdkString& productId, CommandCallback callback, const void* userData) {
    RegistrySenders senders;
    return SetTestingCallback(senders, productId, callback, userData);
}

int SetTestingFlags(const SdkString& productId, const JsonValue& flags) {
    RegistrySenders senders;
    return SetTestingFlags(senders, productId, flags);
}

int SetUserInformation(const Facet::Base& user) {
    RegistrySenders senders;
    return SetUserInformation(senders, user);
}

int UpdateLiData(std::int32_t type, const JsonValue* data) {
    RegistrySenders senders;
    return UpdateLiData(senders, type, data);
}

int UpdateLiFlow(std::int32_t type, const JsonValue* data) {
    RegistrySenders senders;
    return UpdateLiFlow(senders, type, data);
}

}  // namespace Quellon::ZULDesktopSDK
