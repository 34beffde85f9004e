#include "step_handlers.h"

#include "sdk_journal.h"

namespace MOR::Host {

void RunSdkScript(Step& step) {
    // The libraries read the script on every call: another thread could read it half written.
    if (!step.detail) {
        step.Fail("the SDK script cannot be changed inside a repeat block");
        return;
    }
    const rapidjson::Value* script = step.Member("script");
    if (script == nullptr || !(script->IsNull() || script->IsObject())) {
        step.Fail("\"script\" must be an SDK script (an object) or null");
        return;
    }
    step.Arg("script", rapidjson::Value(*script, step.allocator));
    std::string error;
    if (!step.host.Journal().WriteScript(script->IsNull() ? nullptr : script, error)) step.Fail(error);
}

}  // namespace MOR::Host
