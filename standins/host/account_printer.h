// The readable form of a run's account (the --json form is the account itself).
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

// account: {"scenario", "description", "plugin", "pluginAbi": {"abi", "exports",
// "hostNeeds"}, "sdkJournal", "steps": [records], "failed"}; each record shows its connector calls and what reached the SDK
// libraries, a request as its lines.
std::string AccountText(const rapidjson::Value& account);

// The account as one JSON document, pretty-printed.
std::string AccountJson(const rapidjson::Value& account);

}  // namespace MOR::Host
