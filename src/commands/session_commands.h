// The commands that carry an analytics session, all sent to the core library:
// "Initialize" opens it, "TrackEvent" sends one event, "FlushEvent" asks the
// SDK to deliver what it holds, "UnInitialize" closes it.
//
// Each function sends over given CommandSenders (the forms over the library
// registry's shared senders are in registry_commands.h). They keep no state and
// take no lock of their own; two threads may send at the same time.
#pragma once

#include "commands/command_senders.h"
#include "facets/facet_base.h"
#include "facets/facet_core.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK {

// Sends the product facet's ToJson (null extra) as "Initialize". On code 0
// sessionId becomes the text of the answer's "session_id" ("" when it is not
// a string, null when absent); on any other code it is left as passed.
// Returns the code.
[[nodiscard]] int Initialize(CommandSenders& senders, const Facet::Base& product, SdkString& sessionId);

// Sends the event's payload (ToJson, null extra) as "TrackEvent" with
// "session_id" set to sessionId's text ("" for null), replacing any the
// payload had, and "_moreData" a copy of additionalData when it is given and
// not empty. The event is not changed. Returns the code.
[[nodiscard]] int TrackEvent(CommandSenders& senders, const SdkString& sessionId, const Facet::Core& event,
                             const JsonValue* additionalData);
// The same request, built from an event that is about to go: its payload
// takes the data the event owns instead of a copy (Core::TakeJson), so the
// event is left without it; borrowed data is copied. Returns the code.
[[nodiscard]] int TrackEvent(CommandSenders& senders, const SdkString& sessionId, Facet::Core&& event,
                             const JsonValue* additionalData);

// 0 without sending when neither the core nor the UI library is loaded (both
// senders are taken, neither loads). Otherwise sends "FlushEvent" to the core
// library: a copy of request (the caller's value is not changed), or the empty
// request text without one. Returns the code.
[[nodiscard]] int FlushEvent(CommandSenders& senders, const JsonValue* request);

// Sends "UnInitialize" with the one pair "session_id" (a null id as "").
// Returns the code.
[[nodiscard]] int UnInitialize(CommandSenders& senders, const SdkString& sessionId);

}  // namespace Quellon::ZULDesktopSDK
