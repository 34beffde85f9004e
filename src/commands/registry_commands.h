// Every command over the library registry's shared senders: the same request,
// answer and code as its form over CommandSenders (session_commands.h,
// routed_command.h, command_catalogue.h say what each sends), with the
// registry's senders made for the call. Windows only, as the registry is. No
// state, no lock of their own; any thread may call them.
#pragma once

#include "commands/command_catalogue.h"
#include "commands/routed_command.h"
#include "commands/session_commands.h"
#include "facets/facet_base.h"
#include "facets/facet_core.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// Session commands.
[[nodiscard]] int Initialize(const Facet::Base& product, SdkString& sessionId);
[[nodiscard]] int TrackEvent(const SdkString& sessionId, const Facet::Core& event, const JsonValue* additionalData);
[[nodiscard]] int TrackEvent(const SdkString& sessionId, Facet::Core&& event, const JsonValue* additionalData);
[[nodiscard]] int FlushEvent(const JsonValue* request);
[[nodiscard]] int UnInitialize(const SdkString& sessionId);

// A command addressed by text ("ZulSDKUI.Command").
[[nodiscard]] int SendRoutedCommand(const std::string& target, JsonValue& request);

// The catalogue.
[[nodiscard]] int DisableZUL();
[[nodiscard]] int DisplayQNDialog(const SdkString& locale, bool isActiveNotification, WindowHandle mainWindow);
[[nodiscard]] int DisplayWebDialog(const JsonValue& request, WindowHandle parentWindow);
[[nodiscard]] int EnableBeacon(const SdkString& sessionId, bool enable, const JsonValue* moreData);
[[nodiscard]] int GetWEXDeviceID(SdkString& deviceId);
[[nodiscard]] int GetQNDialogStrings(const SdkString& locale, JsonValue& answer);
[[nodiscard]] int GetDeviceID(SdkString& deviceId);
[[nodiscard]] int GetSHA256Hash(const void* data, std::uint32_t size, SdkString& sha256);
[[nodiscard]] std::int64_t GetVersion(std::int32_t type, const char* moduleName, bool bFromZULSDKFolder);
[[nodiscard]] int HeartBeat(const SdkString& sessionId, std::int32_t type);
[[nodiscard]] bool IsZULDisabled();
[[nodiscard]] int IsQNDialogShown();
[[nodiscard]] int IsDialogStringsAvailable(const SdkString& locale);
[[nodiscard]] int IsCollectionEnabled(const SdkString& sessionId, const SdkString& key, const SdkString& value,
                                      const JsonValue* moreData);
[[nodiscard]] int IsOptedIn(JsonValue* preferences);
[[nodiscard]] int OnCrash(const SdkString& sessionId, std::uint32_t crashCount, std::int64_t uptime,
                          std::int64_t calendarUptime, const SdkString& userGuid);
[[nodiscard]] int QueryBeaconService(const SdkString& sessionId, const JsonValue& query, JsonValue& answer);
[[nodiscard]] int RegisterBeaconCallback(const SdkString& sessionId, CommandCallback callback, const void* callerData);
[[nodiscard]] int SetQNDialogShown(bool shown, const JsonValue& preferences);
[[nodiscard]] int SetGroupInformation(const SdkString& sessionId, const Facet::Base& group);
[[nodiscard]] bool SetHostProduct(const SdkString& sessionId);
[[nodiscard]] int SetInstallerMode();
[[nodiscard]] int SetOptedIn(const JsonValue& value);
[[nodiscard]] int SetTestingCallback(const SdkString& productId, CommandCallback callback, const void* userData);
[[nodiscard]] int SetTestingFlags(const SdkString& productId, const JsonValue& flags);
[[nodiscard]] int SetUserInformation(const Facet::Base& user);
[[nodiscard]] int UpdateLiData(std::int32_t type, const JsonValue* data);
[[nodiscard]] int UpdateLiFlow(std::int32_t type, const JsonValue* data);

}  // namespace Quellon::ZULDesktopSDK
