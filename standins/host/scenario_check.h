// Whether a scenario can run, judged before any of it runs: the members it
// and each of its steps carry (also those inside repeat blocks, and those of
// a step's "expect") must be ones the host knows, of the JSON type each
// takes, and each step of a known kind. A misspelt member would otherwise be
// left out unseen, and a step would run without it.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

// False with a message that names the first member or step that cannot run,
// by its place ("step 12.2": the second step of step 12's block).
[[nodiscard]] bool CheckScenario(const rapidjson::Value& scenario, std::string& error);

// The same for a list of steps (a JSON array) alone.
[[nodiscard]] bool CheckSteps(const rapidjson::Value& steps, std::string& error);

}  // namespace MOR::Host
