// The step kinds a scenario may use: one row per kind, naming its handler.
#pragma once

#include "step.h"

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

struct StepKind {
    const char* name;
    void (*run)(Step& step);
    // Runs other steps on several threads: the connector calls and SDK arrivals
    // of its time are counted in its result instead of listed in its record.
    bool runsBlock;
};

// The kind of that name, or null for a name no row has.
[[nodiscard]] const StepKind* FindStepKind(const char* name);

// Whether every step of steps (a JSON array), and of the repeat blocks'
// "steps" arrays among them, is an object whose "step" names a kind: a
// scenario with any other cannot run. False with a message that names the
// first other one by its place ("step 12.2": the second step of step 12's block).
[[nodiscard]] bool CheckStepKinds(const rapidjson::Value& steps, std::string& error);

}  // namespace MOR::Host
