// Runs a scenario's steps against the plug-in, the stand-in framework and the
// stand-in SDK libraries, and records what happened as JSON: one record per
// step with its arguments, its result, the connector calls the plug-in made
// and the calls that reached an SDK library during it, and its error.
#pragma once

#include "plugin_library.h"
#include "sdk_journal.h"
#include "step.h"
#include "texts.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace MOR::Host {

class ScenarioRunner final : public HostServices {
public:
    // Both must outlive the runner.
    ScenarioRunner(PluginLibrary& plugin, SdkJournal& journal) : plugin_(plugin), journal_(journal) {}
    ~ScenarioRunner() override;

    // Runs steps (a JSON array) in order and appends one record per step to
    // records (a JSON array). detail: also record each step's connector calls
    // and SDK arrivals, which only a single thread can attribute to its step.
    // Returns the number of failed steps; a failed step does not stop the run.
    [[nodiscard]] int RunSteps(const rapidjson::Value& steps, Scope& scope, rapidjson::Value& records,
                               Allocator& allocator, bool detail, int depth) override;

    PluginLibrary& Plugin() override { return plugin_; }
    SdkJournal& Journal() override { return journal_; }
    MorStandInListener* AdoptForeignListener() override;
    ObjectNames& Names() override { return names_; }
    void CollectSdkArrivals(Step& step) override;

private:
    rapidjson::Value RunStep(const rapidjson::Value& definition, size_t index, Scope& scope, Allocator& allocator,
                             bool detail, int depth, bool& failed);

    PluginLibrary& plugin_;
    SdkJournal& journal_;
    ObjectNames names_;
    // Used only by steps with detail, which run on one thread:
    std::uint64_t journalPosition_ = 0;
    bool disconnected_ = false;  // a Disconnect let go of the connector since the plug-in was loaded
};

}  // namespace MOR::Host
