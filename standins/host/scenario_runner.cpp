#include "base/windows_first.h"

#include "scenario_runner.h"

#include "expectations.h"
#include "step_recording.h"
#include "step_table.h"

#include "mor/framework_stand_in.h"

#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

}  // namespace

ScenarioRunner::~ScenarioRunner() = default;

// The stand-in framework makes it (it speaks the framework's ABI) and keeps it
// until its next reset, which this host makes only before the steps.
MorStandInListener* ScenarioRunner::AdoptForeignListener() { return MorStandInForeignListener(); }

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

    Value framework = detail ? ConnectorCallsSince(callsBefore, allocator) : Value(rapidjson::kArrayType);
    std::vector<SdkArrival> arrivals;
    if (detail) {
        std::string problem;
        if (!journal_.ReadFrom(journalPosition_, arrivals, problem)) step.Fail(problem);
    }
    if (detail && !listed) {
        Value calls(rapidjson::kObjectType);
        Value commands(rapidjson::kObjectType);
        CountSdkArrivals(arrivals, calls, commands, allocator);
        step.Result("sdkCallCounts", std::move(calls));
        step.Result("sdkCommandCounts", std::move(commands));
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
    failed = !step.error.empty();
    record.AddMember("ok", !failed, allocator);
    record.AddMember("error", failed ? StringToJson(step.error, allocator) : Value(), allocator);
    return record;
}

}  // namespace MOR::Host
