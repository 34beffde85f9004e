#include "base/windows_first.h"

#include "step_handlers.h"

#include "mor/framework_standin.h"

#include <cstdint>

namespace MOR::Host {

using rapidjson::Value;

void RunSet(Step& step) {
    struct TextSetting {
        const char* name;
        void (*apply)(const char*);
    };
    static const TextSetting kTexts[] = {
        {"hostSessionId", MorStandInSetHostZULSessionId},
        {"hostProductId", MorStandInSetHostProductId},
        {"sessionIdForMOR", MorStandInSetZULSessionIdForMOR},
    };
    for (const TextSetting& setting : kTexts) {
        Text text;
        if (step.Member(setting.name) != nullptr) {
            if (!step.TextArg(setting.name, text, nullptr)) return;
            setting.apply(text.CStr());
        }
    }
    if (step.Member("inProcess") != nullptr) {
        bool inProcess = true;
        if (!step.BoolArg("inProcess", inProcess, true)) return;
        MorStandInSetIsInProcess(inProcess);
    }
    if (step.Member("initializeStatus") != nullptr) {
        int status = 0;
        if (!step.IntArg("initializeStatus", status, 0, INT32_MIN, INT32_MAX)) return;
        MorStandInSetInitializeStatus(status);
    }
}

void RunConnect(Step& step) {
    bool flag = true;
    Text first;
    Text second;
    const Text empty;
    if (!step.BoolArg("flag", flag, true) || !step.TextArg("first", first, nullptr) ||
        !step.TextArg("second", second, &empty)) {
        return;
    }
    PluginLibrary& plugin = step.host.Plugin();
    if (!plugin.Loaded()) {
        step.Fail("the plug-in is not loaded");
        return;
    }
    // The framework's strings are made, and the export called, in the framework's ABI.
    const int status = MorStandInConnect(plugin.Connect(), flag, first.CStr(), second.CStr());
    step.Result("status", Value(status));
}

void RunDisconnect(Step& step) {
    PluginLibrary& plugin = step.host.Plugin();
    if (!plugin.Loaded()) {
        step.Fail("the plug-in is not loaded");
        return;
    }
    plugin.Disconnect()();
}

void RunLoad(Step& step) {
    if (!step.detail) {
        step.Fail("the plug-in cannot be loaded inside a repeat block");
        return;
    }
    std::string error;
    if (!step.host.Plugin().Load(error)) step.Fail(error);
}

void RunUnload(Step& step) {
    if (!step.detail) {
        step.Fail("the plug-in cannot be unloaded inside a repeat block");
        return;
    }
    // Listeners made by the plug-in do not outlive its code; the host's own stay.
    std::uint64_t dropped = 0;
    for (auto it = step.scope.listeners.begin(); it != step.scope.listeners.end();) {
        if (it->second.foreign) {
            ++it;
            continue;
        }
        dropped += it->second.pointer != nullptr ? 1 : 0;
        it = step.scope.listeners.erase(it);
    }
    step.Result("listenersDropped", Value(dropped));
    std::string error;
    if (!step.host.Plugin().Unload(error)) {
        step.Fail(error);
        return;
    }
    // The plug-in's objects went with it: a load makes new ones, with new names.
    step.host.Names().ForgetPluginObjects();
}

}  // namespace MOR::Host
