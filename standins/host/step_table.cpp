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

namespace {

std::string KindNames() {
    std::string names;
    for (const StepKind& kind : kStepKinds) names += (names.empty() ? "" : ", ") + std::string(kind.name);
    return names;
}

[[nodiscard]] bool CheckSteps(const rapidjson::Value& steps, const std::string& place, std::string& error) {
    for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
        const rapidjson::Value& step = steps[i];
        const std::string here = place + std::to_string(i + 1);
        if (!step.IsObject() || !step.HasMember("step") || !step["step"].IsString()) {
            error = "step " + here + " is not an object with a \"step\" kind";
            return false;
        }
        const StepKind* kind = FindStepKind(step["step"].GetString());
        if (kind == nullptr) {
            error = "step " + here + " has the unknown kind \"" + std::string(step["step"].GetString()) +
                    "\" (the kinds are " + KindNames() + ")";
            return false;
        }
        // A block without a steps array fails as a step, like any other wrong argument.
        const auto inner = step.FindMember("steps");
        if (kind->runsBlock && inner != step.MemberEnd() && inner->value.IsArray() &&
            !CheckSteps(inner->value, here + ".", error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CheckStepKinds(const rapidjson::Value& steps, std::string& error) { return CheckSteps(steps, "", error); }

}  // namespace MOR::Host
