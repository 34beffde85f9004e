#include "base/windows_first.h"

#include "scenario_runner.h"

#include "mor/framework_stand_in.h"
#include "mor/workdata_event.h"
#include "mor/zul_connector.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace MOR::Host {

namespace {

using rapidjson::Value;

constexpr int kMaxRepeatDepth = 8;

std::string PointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

Value CallToJson(const StandIn::ConnectorCall& call, Allocator& allocator) {
    Value out(rapidjson::kObjectType);
    out.AddMember("call", Value(rapidjson::StringRef(StandIn::ConnectorCallName(call.kind))), allocator);
    switch (call.kind) {
        case StandIn::ConnectorCallKind::Initialize:
            out.AddMember("flag", call.flag, allocator);
            out.AddMember("first", TextToJson(call.first, allocator), allocator);
            out.AddMember("second", TextToJson(call.second, allocator), allocator);
            out.AddMember("factory", StringToJson(PointerText(call.factory), allocator), allocator);
            out.AddMember("sessionManager", StringToJson(PointerText(call.sessionManager), allocator), allocator);
            out.AddMember("status", call.status, allocator);
            break;
        case StandIn::ConnectorCallKind::IsInProcess:
            out.AddMember("result", call.status != 0, allocator);
            break;
        case StandIn::ConnectorCallKind::HostZULSessionId:
        case StandIn::ConnectorCallKind::HostProductId:
        case StandIn::ConnectorCallKind::ZULSessionIdForMOR:
            out.AddMember("result", TextToJson(call.text, allocator), allocator);
            break;
        case StandIn::ConnectorCallKind::UnInitialize:
            break;
    }
    return out;
}

}  // namespace

// One step while it runs: its definition, what it records and its error.
struct ScenarioRunner::Step {
    const Value& definition;
    Scope& scope;
    Allocator& allocator;
    bool detail;
    Value args{rapidjson::kObjectType};
    Value result{rapidjson::kObjectType};
    std::string error;

    bool Fail(std::string message) {
        if (error.empty()) {
            error = std::move(message);
        }
        return false;
    }

    const Value* Member(const char* name) const {
        const auto it = definition.FindMember(name);
        return it == definition.MemberEnd() ? nullptr : &it->value;
    }

    void Arg(const char* name, Value value) { args.AddMember(Value(name, allocator), value, allocator); }
    void Result(const char* name, Value value) { result.AddMember(Value(name, allocator), value, allocator); }

    // A narrow text argument; absent gives fallback. Recorded in args.
    [[nodiscard]] bool TextArg(const char* name, Text& out, const Text* fallback) {
        const Value* value = Member(name);
        if (value == nullptr) {
            if (fallback == nullptr) {
                return Fail(std::string("\"") + name + "\" is missing");
            }
            out = *fallback;
        } else if (std::string problem; !ParseText(*value, out, problem)) {
            return Fail(std::string("\"") + name + "\": " + problem);
        }
        Arg(name, TextToJson(out.CStr(), allocator));
        return true;
    }

    [[nodiscard]] bool NameArg(const char* name, std::string& out) {
        const Value* value = Member(name);
        if (value == nullptr || !value->IsString() || value->GetStringLength() == 0) {
            return Fail(std::string("\"") + name + "\" must be a non-empty name");
        }
        out = value->GetString();
        Arg(name, StringToJson(out, allocator));
        return true;
    }

    [[nodiscard]] bool OptionalName(const char* name, std::string& out) {
        return Member(name) == nullptr || NameArg(name, out);
    }

    [[nodiscard]] bool BoolArg(const char* name, bool& out, bool fallback) {
        const Value* value = Member(name);
        if (value != nullptr && !value->IsBool()) {
            return Fail(std::string("\"") + name + "\" must be true or false");
        }
        out = value != nullptr ? value->GetBool() : fallback;
        Arg(name, Value(out));
        return true;
    }

    [[nodiscard]] bool IntArg(const char* name, int& out, int fallback, int low, int high) {
        const Value* value = Member(name);
        if (value != nullptr && (!value->IsInt() || value->GetInt() < low || value->GetInt() > high)) {
            return Fail(std::string("\"") + name + "\" must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
        }
        out = value != nullptr ? value->GetInt() : fallback;
        Arg(name, Value(out));
        return true;
    }

    ITranslationEventListener* Listener(const std::string& name) {
        const auto it = scope.listeners.find(name);
        if (it == scope.listeners.end()) {
            Fail("no listener is kept under \"" + name + "\"");
            return nullptr;
        }
        return it->second;
    }
};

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
    Step step{definition, scope, allocator, detail, Value(rapidjson::kObjectType), Value(rapidjson::kObjectType), {}};
    Value record(rapidjson::kObjectType);
    record.AddMember("index", static_cast<uint64_t>(index), allocator);

    const size_t callsBefore = StandIn::ConnectorCallCount();
    if (!definition.IsObject() || !definition.HasMember("step") || !definition["step"].IsString()) {
        step.Fail("a step is an object with a \"step\" kind");
        record.AddMember("step", Value(), allocator);
    } else {
        record.AddMember("step", Value(definition["step"].GetString(), allocator), allocator);
        Dispatch(step, depth);
    }

    Value framework(rapidjson::kArrayType);
    if (detail) {
        StandIn::ConnectorCall call{};
        for (size_t i = callsBefore; StandIn::GetConnectorCall(i, call); ++i) {
            framework.PushBack(CallToJson(call, allocator), allocator);
        }
    }
    CheckExpectations(step, framework);

    record.AddMember("args", step.args, allocator);
    record.AddMember("result", step.result, allocator);
    // A repeat block's calls are summarised in its result instead.
    if (detail && !(definition.IsObject() && definition.HasMember("step") && definition["step"] == "repeat")) {
        record.AddMember("framework", framework, allocator);
    }
    failed = !step.error.empty();
    record.AddMember("ok", !failed, allocator);
    record.AddMember("error", failed ? StringToJson(step.error, allocator) : Value(), allocator);
    return record;
}

void ScenarioRunner::Dispatch(Step& step, int depth) {
    const std::string kind = step.definition["step"].GetString();
    if (kind == "set") return Set(step);
    if (kind == "connect") return Connect(step);
    if (kind == "disconnect") return Disconnect(step);
    if (kind == "startSession") return StartSession(step);
    if (kind == "endSession") return EndSession(step);
    if (kind == "createListener") return CreateListener(step);
    if (kind == "event") return Event(step);
    if (kind == "releaseListener") return ReleaseListener(step);
    if (kind == "load") return Load(step);
    if (kind == "unload") return Unload(step);
    if (kind == "repeat") return Repeat(step, depth);
    step.Fail("unknown step kind \"" + kind + "\"");
}

void ScenarioRunner::Set(Step& step) {
    struct TextSetting {
        const char* name;
        void (*apply)(const char*);
    };
    static const TextSetting kTexts[] = {
        {"hostSessionId", StandIn::SetHostZULSessionId},
        {"hostProductId", StandIn::SetHostProductId},
        {"sessionIdForMOR", StandIn::SetZULSessionIdForMOR},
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
        StandIn::SetIsInProcess(inProcess);
    }
    if (step.Member("initializeStatus") != nullptr) {
        int status = 0;
        if (!step.IntArg("initializeStatus", status, 0, INT32_MIN, INT32_MAX)) return;
        StandIn::SetInitializeStatus(status);
    }
}

void ScenarioRunner::Connect(Step& step) {
    bool flag = true;
    Text first;
    Text second;
    const Text empty;
    if (!step.BoolArg("flag", flag, true) || !step.TextArg("first", first, nullptr) ||
        !step.TextArg("second", second, &empty)) {
        return;
    }
    if (!plugin_.Loaded()) {
        step.Fail("the plug-in is not loaded");
        return;
    }
    const ZULConnectionStatusEnum status = plugin_.Connect()(flag, UTF8String(first.CStr()), UTF8String(second.CStr()));
    step.Result("status", Value(static_cast<int>(status)));
}

void ScenarioRunner::Disconnect(Step& step) {
    if (!plugin_.Loaded()) {
        step.Fail("the plug-in is not loaded");
        return;
    }
    plugin_.Disconnect()();
}

void ScenarioRunner::StartSession(Step& step) {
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

void ScenarioRunner::EndSession(Step& step) {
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

void ScenarioRunner::CreateListener(Step& step) {
    Text componentId;
    std::string keep;
    if (!step.TextArg("componentId", componentId, nullptr) || !step.NameArg("keep", keep)) return;
    if (step.scope.listeners.count(keep) != 0) {
        step.Fail("a listener is already kept under \"" + keep + "\"");
        return;
    }
    ITranslationEventListenerFactory* factory = StandIn::RegisteredFactory();
    if (factory == nullptr) {
        step.Fail("no listener factory is registered with the connector");
        return;
    }
    ITranslationEventListener* listener = factory->CreateListener(UTF8String(componentId.CStr()));
    if (listener == nullptr) {
        step.Fail("the factory returned no listener");
        return;
    }
    step.Result("listenerFlags", Value(listener->ListenerFlags()));
    step.scope.listeners[keep] = listener;
}

void ScenarioRunner::Event(Step& step) {
    std::string name;
    Text componentName;
    if (!step.NameArg("listener", name) || !step.TextArg("componentName", componentName, nullptr)) return;
    ITranslationEventListener* listener = step.Listener(name);
    if (listener == nullptr) return;

    WorkdataEvent event(componentName.CStr());
    Value pairsArg(rapidjson::kArrayType);
    if (const Value* pairs = step.Member("pairs")) {
        if (!pairs->IsArray()) {
            step.Fail("\"pairs\" must be an array of [name, value] pairs");
            return;
        }
        for (const Value& pair : pairs->GetArray()) {
            WideText pairName;
            WideText pairValue;
            std::string problem;
            if (!pair.IsArray() || pair.Size() != 2) {
                step.Fail("each pair is [name, value]");
                return;
            }
            if (!ParseWideText(pair[0], pairName, problem) || !ParseWideText(pair[1], pairValue, problem)) {
                step.Fail("a pair: " + problem);
                return;
            }
            event.AddNameValuePair(pairName.CStr(), pairValue.CStr());
            Value shown(rapidjson::kArrayType);
            shown.PushBack(WideToJson(pairName.CStr(), step.allocator), step.allocator);
            shown.PushBack(WideToJson(pairValue.CStr(), step.allocator), step.allocator);
            pairsArg.PushBack(shown, step.allocator);
        }
    }
    step.Arg("pairs", std::move(pairsArg));
    listener->OnWorkdataEvent(&event);
}

void ScenarioRunner::ReleaseListener(Step& step) {
    std::string name;
    if (!step.NameArg("listener", name)) return;
    if (step.scope.borrowed.count(name) != 0) {
        step.Fail("a listener of the outer scope cannot be released inside a repeat block");
        return;
    }
    ITranslationEventListener* listener = step.Listener(name);
    if (listener == nullptr) return;
    ITranslationEventListenerFactory* factory = StandIn::RegisteredFactory();
    if (factory == nullptr) {
        step.Fail("no listener factory is registered with the connector");
        return;
    }
    factory->ReleaseListener(listener);
    step.Result("released", Value(listener == nullptr));
    if (listener != nullptr) {
        step.Fail("the factory did not release the listener");
        return;
    }
    step.scope.listeners.erase(name);
}

void ScenarioRunner::Load(Step& step) {
    if (!step.detail) {
        step.Fail("the plug-in cannot be loaded inside a repeat block");
        return;
    }
    std::string error;
    if (!plugin_.Load(error)) step.Fail(error);
}

void ScenarioRunner::Unload(Step& step) {
    if (!step.detail) {
        step.Fail("the plug-in cannot be unloaded inside a repeat block");
        return;
    }
    // Listeners made by the plug-in do not outlive its code.
    step.Result("listenersDropped", Value(static_cast<uint64_t>(step.scope.listeners.size())));
    step.scope.listeners.clear();
    std::string error;
    if (!plugin_.Unload(error)) step.Fail(error);
}

void ScenarioRunner::Repeat(Step& step, int depth) {
    int times = 1;
    int threads = 1;
    const Value* steps = step.Member("steps");
    if (!step.IntArg("times", times, 1, 0, 10'000'000) || !step.IntArg("threads", threads, 1, 1, 64)) return;
    if (steps == nullptr || !steps->IsArray()) {
        step.Fail("\"steps\" must be an array of steps");
        return;
    }
    if (depth >= kMaxRepeatDepth) {
        step.Fail("repeat blocks nest too deeply");
        return;
    }

    std::atomic<int> failures{0};
    std::atomic<long long> stepsRun{0};
    std::string firstError;
    std::mutex firstErrorMutex;
    const size_t callsBefore = StandIn::ConnectorCallCount();
    const auto started = std::chrono::steady_clock::now();

    const auto body = [&] {
        // Each thread works on its own names; the outer ones are borrowed.
        Scope scope = step.scope;
        for (const auto& listener : step.scope.listeners) scope.borrowed.insert(listener.first);
        for (int run = 0; run < times; ++run) {
            rapidjson::Document scratch;  // per thread: the allocator is not thread-safe
            Value records(rapidjson::kArrayType);
            const int failed = RunSteps(*steps, scope, records, scratch.GetAllocator(), false, depth + 1);
            stepsRun += records.Size();
            if (failed != 0) {
                failures += failed;
                std::lock_guard<std::mutex> hold(firstErrorMutex);
                for (const Value& record : records.GetArray()) {
                    if (firstError.empty() && record["error"].IsString()) {
                        firstError = "step " + std::to_string(record["index"].GetUint64()) + ": " +
                                     record["error"].GetString();
                    }
                }
            }
        }
        // Listeners made inside the block and still held are released with it.
        if (ITranslationEventListenerFactory* factory = StandIn::RegisteredFactory()) {
            for (auto& [name, listener] : scope.listeners) {
                if (scope.borrowed.count(name) == 0) factory->ReleaseListener(listener);
            }
        }
    };
    if (threads == 1) {
        body();
    } else {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) workers.emplace_back(body);
        for (std::thread& worker : workers) worker.join();
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    Value calls(rapidjson::kObjectType);
    std::set<std::pair<const void*, const void*>> objectPairs;
    StandIn::ConnectorCall call{};
    for (size_t i = callsBefore; StandIn::GetConnectorCall(i, call); ++i) {
        if (call.kind == StandIn::ConnectorCallKind::Initialize) objectPairs.emplace(call.factory, call.sessionManager);
        const char* name = StandIn::ConnectorCallName(call.kind);
        auto it = calls.FindMember(name);
        if (it == calls.MemberEnd()) {
            calls.AddMember(Value(rapidjson::StringRef(name)), Value(1), step.allocator);
        } else {
            it->value.SetInt(it->value.GetInt() + 1);
        }
    }
    step.Result("runs", Value(static_cast<int64_t>(times) * threads));
    step.Result("stepsRun", Value(static_cast<int64_t>(stepsRun.load())));
    step.Result("stepsFailed", Value(failures.load()));
    step.Result("milliseconds", Value(elapsedMs));
    step.Result("connectorCalls", std::move(calls));
    // Every Initialize of the block must have received the same two objects.
    step.Result("distinctObjectPairs", Value(static_cast<uint64_t>(objectPairs.size())));
    if (failures != 0) step.Fail(std::to_string(failures.load()) + " steps failed; the first: " + firstError);
}

void ScenarioRunner::CheckExpectations(Step& step, const Value& framework) {
    const Value* expect = step.Member("expect");
    if (expect == nullptr) return;
    if (!expect->IsObject()) {
        step.Fail("\"expect\" must be an object");
        return;
    }
    for (const auto& member : expect->GetObject()) {
        const std::string what = member.name.GetString();
        const Value& wanted = member.value;
        if (what == "fails") {
            if (!wanted.IsBool()) {
                step.Fail("\"expect.fails\" must be true or false");
            } else if (wanted.GetBool() && step.error.empty()) {
                step.Fail("the step was expected to fail");
            } else if (wanted.GetBool()) {
                step.Result("expectedError", StringToJson(step.error, step.allocator));
                step.error.clear();
            }
        } else if (what == "framework") {
            if (!step.detail) {
                step.Fail("connector calls cannot be attributed to a step inside a repeat block");
                continue;
            }
            bool same = wanted.IsArray() && wanted.Size() == framework.Size();
            for (rapidjson::SizeType i = 0; same && i < wanted.Size(); ++i) {
                same = wanted[i].IsString() && wanted[i] == framework[i]["call"];
            }
            if (!same) step.Fail("the connector calls differ from \"expect.framework\"");
        } else {
            auto got = step.result.FindMember(what.c_str());
            Value wantedForm;
            if (what == "sessionId") {
                Text text;
                std::string problem;
                if (!ParseText(wanted, text, problem)) {
                    step.Fail("\"expect.sessionId\": " + problem);
                    continue;
                }
                wantedForm = TextToJson(text.CStr(), step.allocator);
            } else {
                wantedForm.CopyFrom(wanted, step.allocator);
            }
            if (got == step.result.MemberEnd() || got->value != wantedForm) {
                step.Fail("\"" + what + "\" is not the expected value");
            }
        }
    }
}

}  // namespace MOR::Host
