#include "step_table.h"

#include "repeat_step.h"
#include "step_handlers.h"

#include <cstring>

namespace MOR::Host {

namespace {

constexpr StepKind kStepKinds[] = {
    {"set", RunSet, false},
    {"connect", RunConnect, false},
    {"disconnect", RunDisconnect, false},
    {"startSession", RunStartSession, false},
    {"endSession", RunEndSession, false},
    {"createListener", RunCreateListener, false},
    {"event", RunEvent, false},
    {"notify", RunNotify, false},
    {"releaseListener", RunReleaseListener, false},
    {"sdkScript", RunSdkScript, false},
    {"load", RunLoad, false},
    {"unload", RunUnload, false},
    {"repeat", RunRepeat, true},
};

}  // namespace

const StepKind* FindStepKind(const char* name) {
    for (const StepKind& kind : kStepKinds) {
        if (std::strcmp(kind.name, name) == 0) return &kind;
    }
    return nullptr;
}

}  // namespace MOR::Host
