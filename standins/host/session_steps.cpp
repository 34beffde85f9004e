#include "base/windows_first.h"

#include "step_handlers.h"

#include "mor/framework_stand_in.h"

namespace MOR::Host {

namespace {

void KeepText(void* context, const char* text) {
    Text& kept = *static_cast<Text*>(context);
    kept.null = text == nullptr;
    kept.bytes = text != nullptr ? text : "";
}

}  // namespace

void RunStartSession(Step& step) {
    std::string keep;
    if (!step.OptionalName("keep", keep)) return;
    Text id;
    if (!MorStandInStartSession(&KeepText, &id)) {
        step.Fail("no session manager is registered with the connector");
        return;
    }
    step.Result("sessionId", TextToJson(id.CStr(), step.allocator));
    if (id.null || id.bytes.empty()) {
        step.Fail("the session manager returned no session id");
        return;
    }
    if (!keep.empty()) {
        step.scope.sessions[keep] = id;
    }
}

void RunEndSession(Step& step) {
    Text id;
    if (step.Member("session") != nullptr) {
        std::string name;
        if (!step.NameArg("session", name)) return;
        const auto it = step.scope.sessions.find(name);
        if (it == step.scope.sessions.end()) {
            step.Fail("no session id is kept under \"" + name + "\"");
            return;
        }
        id = it->second;
    } else if (!step.TextArg("id", id, nullptr)) {
        return;
    }
    if (!MorStandInEndSession(id.CStr())) {
        step.Fail("no session manager is registered with the connector");
    }
}

}  // namespace MOR::Host
