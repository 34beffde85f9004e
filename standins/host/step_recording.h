// What a step's record shows of the world around the plug-in: the connector
// calls it made and the calls that reached the SDK libraries, listed for a
// step of one thread and counted for a repeat block.
#pragma once

#include "object_names.h"
#include "sdk_journal.h"
#include "texts.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <vector>

namespace MOR::Host {

// The connector calls recorded from index from on, each as
// {"call": name, ...its arguments and result}; the objects Initialize
// received are named by names ("factory#1", "sessionManager#1").
rapidjson::Value ConnectorCallsSince(std::size_t from, ObjectNames& names, Allocator& allocator);

// One SDK arrival as {"library", "call", ...what it carried}: "path" of an
// attach, "argument" of InitializeEx, "command", "request" and "answer" of
// ProcessMessage (texts as ill-formed bytes in hex when they are, a null
// answer as null) with "returnCode", the code the plug-in read from the
// answer; "pointerNull" and "known" of FreeMessage, "processExit" of a detach.
rapidjson::Value SdkArrivalToJson(const SdkArrival& arrival, Allocator& allocator);

// Counts of arrivals: per "library.call" into calls, and per command name of
// every ProcessMessage into commands (both JSON objects).
void CountSdkArrivals(const std::vector<SdkArrival>& arrivals, rapidjson::Value& calls, rapidjson::Value& commands,
                      Allocator& allocator);

}  // namespace MOR::Host
