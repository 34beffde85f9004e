#include "step_table.h"

#include "repeat_step.h"
#include "step_handlers.h"

#include <cstring>

namespace MOR::Host {

namespace {

using Shape = MemberShape;


constexpr StepMember kCommon[] = {
    {"step", Shape::String}, {"expect", Shape::Expect}, {"failsOnPurpose", Shape::String}};
constexpr StepMember kSet[] = {{"hostSessionId", Shape::Text},   {"hostProductId", Shape::Text},
                               {"sessionIdForMOR", Shape::Text}, {"inProcess", Shape::Bool},
                               {"initializeStatus", Shape::WholeNumber}};
constexpr StepMember kConnect[] = {{"flag", Shape::Bool}, {"first", Shape::Text}, {"second", Shape::Text}};
constexpr StepMember kStartSession[] = {{"keep", Shape::String}};
constexpr StepMember kEndSession[] = {{"session", Shape::String}, {"id", Shape::Text}};
constexpr StepMember kCreateListener[] = {
    {"componentId", Shape::Text}, {"keep", Shape::String}, {"foreign", Shape::Bool}};
constexpr StepMember kEvent[] = {{"listener", Shape::String}, {"componentName", Shape::Text}, {"pairs", Shape::Pairs},
                                 {"null", Shape::Bool}};
constexpr StepMember kNotify[] = {{"listener", Shape::String}, {"operation", Shape::String}, {"text", Shape::Text},
                                  {"number", Shape::WholeNumber}};
constexpr StepMember kReleaseListener[] = {{"listener", Shape::String}};
constexpr StepMember kSdkScript[] = {{"script", Shape::ScriptOrNull}};
constexpr StepMember kRepeat[] = {
    {"times", Shape::WholeNumber}, {"threads", Shape::WholeNumber}, {"steps", Shape::Steps}};

constexpr StepKind kStepKinds[] = {
    {"set", RunSet, false, Members(kSet)},
    {"connect", RunConnect, false, Members(kConnect)},
    {"disconnect", RunDisconnect, false, kNoMembers},
    {"startSession", RunStartSession, false, Members(kStartSession)},
    {"endSession", RunEndSession, false, Members(kEndSession)},
    {"createListener", RunCreateListener, false, Members(kCreateListener)},
    {"event", RunEvent, false, Members(kEvent)},
    {"notify", RunNotify, false, Members(kNotify)},
    {"releaseListener", RunReleaseListener, false, Members(kReleaseListener)},
    {"sdkScript", RunSdkScript, false, Members(kSdkScript)},
    {"load", RunLoad, false, kNoMembers},
    {"unload", RunUnload, false, kNoMembers},
    {"repeat", RunRepeat, true, Members(kRepeat)},
};

}  // namespace

const StepKind* FindStepKind(const char* name) {
    for (const StepKind& kind : kStepKinds) {
        if (std::strcmp(kind.name, name) == 0) return &kind;
    }
    return nullptr;
}

std::string StepKindNames() {
    std::string names;
    for (const StepKind& kind : kStepKinds) names += (names.empty() ? "" : ", ") + std::string(kind.name);
    return names;
}

StepMembers CommonStepMembers() { return Members(kCommon); }

}  // namespace MOR::Host
