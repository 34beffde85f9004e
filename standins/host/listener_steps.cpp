#include "base/windows_first.h"

#include "step_handlers.h"

#include "mor/framework_standin.h"

#include <memory>
#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

// A notification step's operation; result names the member its answer is
// recorded under, for the two that answer.
struct Operation {
    const char* name;
    MorStandInListenerOperation operation;
    const char* result;
};

const Operation kOperations[] = {
    {"listenerFlags", MorStandInListenerFlags, "listenerFlags"},
    {"translationStarted", MorStandInTranslationStarted, nullptr},
    {"translationFinished", MorStandInTranslationFinished, nullptr},
    {"componentStarted", MorStandInComponentStarted, nullptr},
    {"componentFinished", MorStandInComponentFinished, nullptr},
    {"pendingWork", MorStandInPendingWork, "pendingWork"},
    {"shutdown", MorStandInShutdown, nullptr},
};

constexpr char kNoFactory[] = "no listener factory is registered with the connector";

// The framework's event, freed with the step.
struct EventFree {
    void operator()(MorStandInEvent* event) const { MorStandInFreeEvent(event); }
};
using Event = std::unique_ptr<MorStandInEvent, EventFree>;

}  // namespace

void RunCreateListener(Step& step) {
    std::string keep;
    bool foreign = false;
    if (!step.FlagArg("foreign", foreign) || !step.NameArg("keep", keep)) return;
    if (step.scope.listeners.count(keep) != 0) {
        step.Fail("a listener is already kept under \"" + keep + "\"");
        return;
    }
    if (foreign) {
        // One of the host's own, to hand to the factory as a listener it did not make.
        MorStandInListener* listener = step.host.AdoptForeignListener();
        step.Result("listener", StringToJson(step.host.Names().NameNew(listener, kHostListenerKind), step.allocator));
        step.scope.listeners[keep] = KeptListener{listener, true};
        return;
    }
    Text componentId;
    if (!step.TextArg("componentId", componentId, nullptr)) return;
    MorStandInListener* listener = nullptr;
    if (!MorStandInCreateListener(componentId.CStr(), &listener)) {
        step.Fail(kNoFactory);
        return;
    }
    if (listener == nullptr) {
        step.Fail("the factory returned no listener");
        return;
    }
    step.Result("listener", StringToJson(step.host.Names().NameNew(listener, kListenerKind), step.allocator));
    step.Result("listenerFlags", Value(MorStandInNotify(listener, MorStandInListenerFlags, nullptr, 0)));
    step.scope.listeners[keep] = KeptListener{listener, false};
}

void RunEvent(Step& step) {
    std::string name;
    bool nullEvent = false;
    if (!step.NameArg("listener", name) || !step.FlagArg("null", nullEvent)) return;
    MorStandInListener* listener = step.Listener(name);
    if (listener == nullptr) return;
    if (nullEvent) {
        MorStandInDeliverEvent(listener, nullptr);
        return;
    }

    Text componentName;
    if (!step.TextArg("componentName", componentName, nullptr)) return;
    const Event event(MorStandInNewEvent(componentName.CStr()));
    Value pairsArg(rapidjson::kArrayType);
    if (const Value* pairs = step.Member("pairs")) {
        if (!pairs->IsArray()) {
            step.Fail("\"pairs\" must be an array of [name, value] pairs");
            return;
        }
        for (const Value& pair : pairs->GetArray()) {
            WideText pairName;
            WideText pairValue;
            if (!pair.IsArray() || pair.Size() != 2) {
                step.Fail("each pair is [name, value]");
                return;
            }
            if (!step.WideArg(pair[0], pairName) || !step.WideArg(pair[1], pairValue)) return;
            MorStandInAddPair(event.get(), pairName.CStr(), pairValue.CStr());
            Value shown(rapidjson::kArrayType);
            shown.PushBack(WideToJson(pairName.CStr(), step.allocator), step.allocator);
            shown.PushBack(WideToJson(pairValue.CStr(), step.allocator), step.allocator);
            pairsArg.PushBack(shown, step.allocator);
        }
    }
    step.Arg("pairs", std::move(pairsArg));
    MorStandInDeliverEvent(listener, event.get());
}

void RunNotify(Step& step) {
    std::string name;
    std::string operationName;
    Text text;
    const Text empty{false, {}};
    int number = 0;
    if (!step.NameArg("listener", name) || !step.NameArg("operation", operationName) ||
        !step.TextArg("text", text, &empty) || !step.IntArg("number", number, 0, INT32_MIN, INT32_MAX)) {
        return;
    }
    const Operation* operation = nullptr;
    for (const Operation& candidate : kOperations) {
        if (operationName == candidate.name) operation = &candidate;
    }
    if (operation == nullptr) {
        step.Fail("no listener operation is called \"" + operationName + "\"");
        return;
    }
    MorStandInListener* listener = step.Listener(name);
    if (listener == nullptr) return;
    const int result = MorStandInNotify(listener, operation->operation, text.CStr(), number);
    if (operation->result != nullptr) step.Result(operation->result, Value(result));
}

void RunReleaseListener(Step& step) {
    std::string name;
    if (!step.NameArg("listener", name)) return;
    if (step.scope.borrowed.count(name) != 0) {
        step.Fail("a listener of the outer scope cannot be released inside a repeat block");
        return;
    }
    const auto kept = step.scope.listeners.find(name);
    if (kept == step.scope.listeners.end()) {
        step.Fail("no listener is kept under \"" + name + "\"");
        return;
    }
    // A listener already released is kept as null: releasing it again hands the factory a null pointer.
    MorStandInListener* listener = kept->second.pointer;
    ObjectNames& names = step.host.Names();
    step.Result("listener", StringToJson(names.NameOf(listener, kept->second.foreign ? kHostListenerKind : kListenerKind),
                                         step.allocator));
    if (!MorStandInReleaseListener(&listener)) {
        step.Fail(kNoFactory);
        return;
    }
    step.Result("released", Value(listener == nullptr));
    if (listener == nullptr) names.Forget(kept->second.pointer);
    if (kept->second.foreign) {
        if (listener != kept->second.pointer) step.Fail("the factory changed the pointer of a listener it did not make");
        return;
    }
    if (listener != nullptr) {
        step.Fail("the factory did not release the listener");
        return;
    }
    kept->second.pointer = nullptr;
}

}  // namespace MOR::Host
