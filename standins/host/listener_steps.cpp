#include "base/windows_first.h"

#include "step_handlers.h"

#include "mor/framework_stand_in.h"
#include "mor/workdata_event.h"

#include <utility>

namespace MOR::Host {

namespace {

using rapidjson::Value;

// What a notification step calls; text and number are the step's "text" and "number".
struct Operation {
    const char* name;
    void (*call)(ITranslationEventListener& listener, Step& step, const UTF8String& text, int number);
};

const Operation kOperations[] = {
    {"listenerFlags",
     [](ITranslationEventListener& l, Step& s, const UTF8String&, int) {
         s.Result("listenerFlags", Value(l.ListenerFlags()));
     }},
    {"translationStarted",
     [](ITranslationEventListener& l, Step&, const UTF8String& text, int) { l.OnTranslationStarted(text); }},
    {"translationFinished",
     [](ITranslationEventListener& l, Step&, const UTF8String& text, int number) {
         l.OnTranslationFinished(text, number);
     }},
    {"componentStarted",
     [](ITranslationEventListener& l, Step&, const UTF8String& text, int) { l.OnComponentStarted(text); }},
    {"componentFinished",
     [](ITranslationEventListener& l, Step&, const UTF8String& text, int) { l.OnComponentFinished(text); }},
    {"pendingWork",
     [](ITranslationEventListener& l, Step& s, const UTF8String&, int) {
         s.Result("pendingWork", Value(l.PendingWork()));
     }},
    {"shutdown", [](ITranslationEventListener& l, Step&, const UTF8String&, int) { l.OnShutdown(); }},
};

ITranslationEventListenerFactory* Factory(Step& step) {
    ITranslationEventListenerFactory* factory = StandIn::RegisteredFactory();
    if (factory == nullptr) step.Fail("no listener factory is registered with the connector");
    return factory;
}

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
        step.scope.listeners[keep] = KeptListener{step.host.AdoptForeignListener(), true};
        return;
    }
    Text componentId;
    if (!step.TextArg("componentId", componentId, nullptr)) return;
    ITranslationEventListenerFactory* factory = Factory(step);
    if (factory == nullptr) return;
    ITranslationEventListener* listener = factory->CreateListener(UTF8String(componentId.CStr()));
    if (listener == nullptr) {
        step.Fail("the factory returned no listener");
        return;
    }
    step.Result("listenerFlags", Value(listener->ListenerFlags()));
    step.scope.listeners[keep] = KeptListener{listener, false};
}

void RunEvent(Step& step) {
    std::string name;
    bool nullEvent = false;
    if (!step.NameArg("listener", name) || !step.FlagArg("null", nullEvent)) return;
    ITranslationEventListener* listener = step.Listener(name);
    if (listener == nullptr) return;
    if (nullEvent) {
        listener->OnWorkdataEvent(nullptr);
        return;
    }

    Text componentName;
    if (!step.TextArg("componentName", componentName, nullptr)) return;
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
            if (!pair.IsArray() || pair.Size() != 2) {
                step.Fail("each pair is [name, value]");
                return;
            }
            if (!step.WideArg(pair[0], pairName) || !step.WideArg(pair[1], pairValue)) return;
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
    ITranslationEventListener* listener = step.Listener(name);
    if (listener == nullptr) return;
    operation->call(*listener, step, UTF8String(text.CStr()), number);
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
    ITranslationEventListenerFactory* factory = Factory(step);
    if (factory == nullptr) return;
    // A listener already released is kept as null: releasing it again hands the factory a null pointer.
    ITranslationEventListener* listener = kept->second.pointer;
    factory->ReleaseListener(listener);
    step.Result("released", Value(listener == nullptr));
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
