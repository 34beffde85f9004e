// Runs a scenario's steps against the plug-in and the stand-in framework, and
// records what happened as JSON: one record per step with its arguments, its
// result, the connector calls the plug-in made during it and its error.
#pragma once

#include "plugin_library.h"
#include "texts.h"

#include "mor/translation_event_listener.h"

#include <rapidjson/document.h>

#include <map>
#include <set>
#include <string>

namespace MOR::Host {

// Names the steps keep: session ids and listeners.
struct Scope {
    std::map<std::string, Text> sessions;
    std::map<std::string, ITranslationEventListener*> listeners;
    // Listeners a repeat block borrowed from its outer scope: usable, never released there.
    std::set<std::string> borrowed;
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(PluginLibrary& plugin) : plugin_(plugin) {}

    // Runs steps (a JSON array) in order and appends one record per step to
    // records (a JSON array). detail: also record each step's connector calls,
    // which only a single thread can attribute to its step. Returns the number of
    // failed steps; a failed step does not stop the run.
    [[nodiscard]] int RunSteps(const rapidjson::Value& steps, Scope& scope, rapidjson::Value& records, Allocator& allocator,
                 bool detail, int depth = 0);

private:
    struct Step;
    rapidjson::Value RunStep(const rapidjson::Value& step, size_t index, Scope& scope, Allocator& allocator,
                             bool detail, int depth, bool& failed);
    void Dispatch(Step& step, int depth);
    void Set(Step& step);
    void Connect(Step& step);
    void Disconnect(Step& step);
    void StartSession(Step& step);
    void EndSession(Step& step);
    void CreateListener(Step& step);
    void Event(Step& step);
    void ReleaseListener(Step& step);
    void Load(Step& step);
    void Unload(Step& step);
    void Repeat(Step& step, int depth);
    void CheckExpectations(Step& step, const rapidjson::Value& framework);

    PluginLibrary& plugin_;
};

}  // namespace MOR::Host
