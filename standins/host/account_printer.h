// The readable form of a run's account (the --json form is the account itself).
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

// account: {"scenario", "description", "plugin", "pluginVersion", "pluginAbi": {"abi", "exports",
// "hostNeeds"}, "sdkJournal", "steps": [records], "failed"}; each record shows
// its connector calls (with why, where the record gives it), what reached the
// SDK libraries (a request and an answer as their lines, with the code the
// plug-in read) and each expectation checked.
std::string AccountText(const rapidjson::Value& account);

// The account as one JSON document, pretty-printed.
std::string AccountJson(const rapidjson::Value& account);

}  // namespace MOR::Host
