// The step kinds a scenario may use: one row per kind, naming its handler.
#pragma once

#include "step.h"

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

}  // namespace MOR::Host
