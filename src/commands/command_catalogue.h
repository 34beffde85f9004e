// One function for each SDK command beyond the session commands: opt-in state
// and preferences, the QN dialog and its strings, device ids, hashing,
// versions, heartbeats, crash reports, testing hooks, group and user
// information, the beacon service and the UI library's dialogs.
//
// Every function sends over given CommandSenders (the forms over the library
// registry's shared senders are in registry_commands.h). Each returns the
// command's code unless its comment says otherwise; text arguments go out as
// their text ("" for a null handle); out-arguments read from one answer member
// are replaced whatever the code (null when nothing was sent). No state, no
// lock of their own.
#pragma once

#include "commands/command_senders.h"
#include "facets/facet_base.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

#include <cstdint>

namespace Quellon::ZULDesktopSDK {

// A window handle, as its value.
using WindowHandle = std::uint64_t;
// A function the SDK library calls back. Its signature is the library's own;
// the client only passes its address, and never calls it.
using CommandCallback = void (*)();

// "DisableZUL" to the core library, empty request.
[[nodiscard]] int DisableZUL(CommandSenders& senders);
// "DisplayQNDialog" to the UI library: "locale", "isActiveNotification" and
// "mainWindow" (the handle's value as a number).
[[nodiscard]] int DisplayQNDialog(CommandSenders& senders, const SdkString& locale, bool isActiveNotification,
                                  WindowHandle mainWindow);
// "DisplayWebDialog" to the UI library: a copy of request whose
// "parentWindow" becomes the handle's value as a number.
[[nodiscard]] int DisplayWebDialog(CommandSenders& senders, const JsonValue& request, WindowHandle parentWindow);
// "EnableBeacon" to the beacon library: "session_id", "enable" and, when
// moreData is given and not empty, "_moreData". On code 0 the same request, as
// that send left it, goes to the core library as "InternalMessageEnableBeacon"
// (routed; its code is ignored). Returns the beacon library's code.
[[nodiscard]] int EnableBeacon(CommandSenders& senders, const SdkString& sessionId, bool enable,
                               const JsonValue* moreData);
// "GetWEXDeviceID" to the core library, empty request; deviceId becomes the
// answer's "deviceID" text.
[[nodiscard]] int GetWEXDeviceID(CommandSenders& senders, SdkString& deviceId);
// "GetQNDialogStrings" to the core library with the pair "locale"; answer
// receives the whole answer (left untouched when nothing was sent).
[[nodiscard]] int GetQNDialogStrings(CommandSenders& senders, const SdkString& locale, JsonValue& answer);
// "GetDeviceID" to the core library, empty request; deviceId becomes the
// answer's "deviceID" text.
[[nodiscard]] int GetDeviceID(CommandSenders& senders, SdkString& deviceId);
// "GetSHA256Hash" to the core library: "size" and "data", the buffer's address
// as text (PointerText); the library reads the bytes there, in this process.
// sha256 becomes the answer's "sha256" text.
[[nodiscard]] int GetSHA256Hash(CommandSenders& senders, const void* data, std::uint32_t size, SdkString& sha256);
// The version of type: with a null or empty module name and type 0 to 4 the
// client's own 5.3.4.0 without any send (0: packed major << 48 | minor << 32 |
// build << 16 | revision; 1 to 4: one part). Otherwise "GetVersion" to the
// core library ("type", "module", "bFromZULSDKFolder") and the answer's
// "version" truncated to 64 bits, 0 when absent. The code is not reported.
[[nodiscard]] std::int64_t GetVersion(CommandSenders& senders, std::int32_t type, const char* moduleName,
                                      bool bFromZULSDKFolder);
// "HeartBeat" to the core library with the pairs "session_id" and "_type"
// ("machine" for 0, "user" for 1). Any other type: 3, no sender taken.
[[nodiscard]] int HeartBeat(CommandSenders& senders, const SdkString& sessionId, std::int32_t type);
// "IsZULDisabled" to the core library, empty request. True exactly when the
// code is 1, 8 or 12.
[[nodiscard]] bool IsZULDisabled(CommandSenders& senders);
// "IsQNDialogShown" to the core library, empty request.
[[nodiscard]] int IsQNDialogShown(CommandSenders& senders);
// "IsDialogStringsAvailable" to the core library with the pair "locale".
[[nodiscard]] int IsDialogStringsAvailable(CommandSenders& senders, const SdkString& locale);
// "IsCollectionEnabled" to the core library: "session_id" and "_moreData" (a
// copy of moreData when given and not empty) holding the member key with
// value's text.
[[nodiscard]] int IsCollectionEnabled(CommandSenders& senders, const SdkString& sessionId, const SdkString& key,
                                      const SdkString& value, const JsonValue* moreData);
// "IsOptedIn" to the core library with the caller's preferences as the
// request (a null value is first set to true; no pointer: empty request).
// Afterwards preferences, when given, becomes a copy of the answer's
// "preferences" (null when absent).
[[nodiscard]] int IsOptedIn(CommandSenders& senders, JsonValue* preferences);
// "OnCrash" to the core library with the pairs "session_id", "_crashCount",
// "_uptime", "_calUptime" (decimal texts) and "_userGUID".
[[nodiscard]] int OnCrash(CommandSenders& senders, const SdkString& sessionId, std::uint32_t crashCount,
                          std::int64_t uptime, std::int64_t calendarUptime, const SdkString& userGuid);
// "QueryBeaconService" to the beacon library: a copy of query plus
// "session_id"; answer receives the whole answer (left untouched when nothing
// was sent).
[[nodiscard]] int QueryBeaconService(CommandSenders& senders, const SdkString& sessionId, const JsonValue& query,
                                     JsonValue& answer);
// "RegisterBeaconCallback" to the beacon library: "session_id",
// "callbackFuntion" (the callback's address) and, only for a non-null
// callerData, "pCallerData" (its address).
[[nodiscard]] int RegisterBeaconCallback(CommandSenders& senders, const SdkString& sessionId, CommandCallback callback,
                                         const void* callerData);
// "SetQNDialogShown" to the core library: "DialogShown" and, when preferences
// is not null, "preferences" (a copy).
[[nodiscard]] int SetQNDialogShown(CommandSenders& senders, bool shown, const JsonValue& preferences);
// "SetGroupInformation" to the core library: the group facet's ToJson (null
// extra) plus "session_id". The facet is not changed.
[[nodiscard]] int SetGroupInformation(CommandSenders& senders, const SdkString& sessionId, const Facet::Base& group);
// "SetHostProduct" to the core library with the pair "session_id". True
// exactly when the code is 0.
[[nodiscard]] bool SetHostProduct(CommandSenders& senders, const SdkString& sessionId);
// "SetInstallerMode" to the core library, empty request.
[[nodiscard]] int SetInstallerMode(CommandSenders& senders);
// "SetOptedIn" to the core library: a copy of value; one without members or
// elements becomes {"OptIN": IsTrue(value)}.
[[nodiscard]] int SetOptedIn(CommandSenders& senders, const JsonValue& value);
// "SetTestingCallback" to the core library: "product_id", "callback" and
// "pUserData" (addresses; a null user data as sixteen zeros).
[[nodiscard]] int SetTestingCallback(CommandSenders& senders, const SdkString& productId, CommandCallback callback,
                                     const void* userData);
// "SetTestingFlags" to the core library: a copy of flags plus "product_id".
[[nodiscard]] int SetTestingFlags(CommandSenders& senders, const SdkString& productId, const JsonValue& flags);
// "SetUserInformation" to the core library: the user facet's ToJson (null
// extra), no session id. The facet is not changed.
[[nodiscard]] int SetUserInformation(CommandSenders& senders, const Facet::Base& user);
// "UpdateLiData" to the core library: a copy of data (when given) plus
// "_type" ("auth_call", "modal_start", "modal_end", "data" for 0 to 3). Any
// other type: 3, no sender taken.
[[nodiscard]] int UpdateLiData(CommandSenders& senders, std::int32_t type, const JsonValue* data);
// "UpdateLiFlow" to the core library: a copy of data (when given) plus
// "_type" ("flow_start", "flow_end", "not_required" for 0 to 2). Any other
// type: 3, no sender taken.
[[nodiscard]] int UpdateLiFlow(CommandSenders& senders, std::int32_t type, const JsonValue* data);

}  // namespace Quellon::ZULDesktopSDK
