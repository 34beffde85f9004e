#include "base/windows_first.h"

#include "step_handlers.h"

#include "mor/framework_stand_in.h"

namespace MOR::Host {

void RunStartSession(Step& step) {
    std::string keep;
    if (!step.OptionalName("keep", keep)) return;
    IZULSessionManager* manager = StandIn::RegisteredSessionManager();
    if (manager == nullptr) {
        step.Fail("no session manager is registered with the connector");
        return;
    }
    const UTF8String id = manager->StartSession();
    step.Result("sessionId", TextToJson(id.Value(), step.allocator));
    if (id.IsEmpty()) {
        step.Fail("the session manager returned no session id");
        return;
    }
    if (!keep.empty()) {
        step.scope.sessions[keep] = Text{false, id.Value()};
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
    IZULSessionManager* manager = StandIn::RegisteredSessionManager();
    if (manager == nullptr) {
        step.Fail("no session manager is registered with the connector");
        return;
    }
    manager->EndSession(UTF8String(id.CStr()));
}

}  // namespace MOR::Host
