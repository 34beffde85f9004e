#include "base/windows_first.h"

#include "scenario_runner.h"

#include "expectations.h"
#include "step_recording.h"
#include "step_table.h"

#include "mor/framework_standin.h"

#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

}  // namespace

ScenarioRunner::~ScenarioRunner() = default;

// The stand-in framework makes it (it speaks the framework's ABI) and keeps it
// until its next reset, which this host makes only before the steps.
MorStandInListener* ScenarioRunner::AdoptForeignListener() { return MorStandInForeignListener(); }

void ScenarioRunner::CollectSdkArrivals(Step& step) {
    if (!step.detail) return;
    std::string problem;
    if (!journal_.ReadFrom(journalPosition_, step.arrivals, problem)) step.Fail(problem);
}

namespace {

// Why the framework sees UnInitialize in a disconnect or unload step: once at
// Disconnect and once more when the plug-in is unloaded, as the plug-in is made.
const char* UnInitializeReason(const std::string& kind, bool disconnected) {
    if (kind == "disconnect") {
        return "Disconnect lets go of the connector; the plug-in's factory and session manager stay until it is "
               "unloaded";
    }
    if (kind == "unload") {
        return disconnected ? "unloading the plug-in lets go of the connector once more, as designed: Disconnect left "
                              "the factory and session manager in place, and they go now (a second UnInitialize is "
                              "harmless)"
                            : "unloading the plug-in lets go of the connector before its factory and session manager go";
    }
    return nullptr;
}

}  // namespace

int ScenarioRunner::RunSteps(const Value& steps, Scope& scope, Value& records, Allocator& allocator, bool detail,
                             int depth) {
    int failures = 0;
    for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
        bool failed = false;
        Value record = RunStep(steps[i], i + 1, scope, allocator, detail, depth, failed);
        records.PushBack(record, allocator);
        failures += failed ? 1 : 0;
    }
    return failures;
}

Value ScenarioRunner::RunStep(const Value& definition, size_t index, Scope& scope, Allocator& allocator, bool detail,
                              int depth, bool& failed) {
    Step step(definition, scope, allocator, *this, detail, depth);
    Value record(rapidjson::kObjectType);
    record.AddMember("index", static_cast<uint64_t>(index), allocator);

    const size_t callsBefore = MorStandInConnectorCallCount();
    const StepKind* kind = nullptr;
    if (!definition.IsObject() || !definition.HasMember("step") || !definition["step"].IsString()) {
        step.Fail("a step is an object with a \"step\" kind");
        record.AddMember("step", Value(), allocator);
    } else {
        record.AddMember("step", Value(definition["step"].GetString(), allocator), allocator);
        kind = FindStepKind(definition["step"].GetString());
        if (kind == nullptr) {
            step.Fail("unknown step kind \"" + std::string(definition["step"].GetString()) + "\"");
        } else {
            kind->run(step);
        }
    }
    const bool listed = detail && !(kind != nullptr && kind->runsBlock);

    Value framework = detail ? ConnectorCallsSince(callsBefore, names_, allocator) : Value(rapidjson::kArrayType);
    CollectSdkArrivals(step);
    const std::vector<SdkArrival>& arrivals = step.arrivals;
    if (detail && !listed) {
        Value calls(rapidjson::kObjectType);
        Value commands(rapidjson::kObjectType);
        CountSdkArrivals(arrivals, calls, commands, allocator);
        step.Result("sdkCallCounts", std::move(calls));
        step.Result("sdkCommandCounts", std::move(commands));
    }
    if (listed && kind != nullptr) {
        const std::string kindName = kind->name;
        for (Value& call : framework.GetArray()) {
            if (call["call"] != "UnInitialize") continue;
            if (const char* why = UnInitializeReason(kindName, disconnected_)) {
                call.AddMember("why", Value(rapidjson::StringRef(why)), allocator);
            }
            if (kindName == "disconnect") disconnected_ = true;
        }
        if (kindName == "load" || kindName == "unload") disconnected_ = false;
    }
    CheckExpectations(step, framework, arrivals);

    record.AddMember("args", step.args, allocator);
    record.AddMember("result", step.result, allocator);
    if (listed) {
        record.AddMember("framework", framework, allocator);
        Value sdk(rapidjson::kArrayType);
        for (const SdkArrival& arrival : arrivals) sdk.PushBack(SdkArrivalToJson(arrival, allocator), allocator);
        record.AddMember("sdk", sdk, allocator);
    }
    if (!step.checks.Empty()) record.AddMember("expectations", step.checks, allocator);
    if (const Value* why = step.Member("failsOnPurpose"); why != nullptr && why->IsString()) {
        record.AddMember("failsOnPurpose", Value(*why, allocator), allocator);
    }
    failed = !step.error.empty();
    record.AddMember("ok", !failed, allocator);
    record.AddMember("error", failed ? StringToJson(step.error, allocator) : Value(), allocator);
    return record;
}

}  // namespace MOR::Host
