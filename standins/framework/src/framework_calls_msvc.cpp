// The control functions that act as the framework (and as a host calling
// Connect): compiled for the Microsoft C++ ABI, as a framework built with MSVC
// is, so that every call into the plug-in's objects goes through their
// vtables and exports exactly as such a framework's would.
#include "mor/framework_standin.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/workdata_event.h"
#include "mor/zul_connector.h"
#include "mor/zul_session_manager_interface.h"
#include "state_heap_msvc.h"

namespace MOR {

namespace {

using StandIn::StateHeap;

// The framework's event, counting how often a listener asks for its pairs.
class CountedEvent final : public WorkdataEvent {
public:
    explicit CountedEvent(const char* componentName) : WorkdataEvent(componentName) {}

    void GetNameValuePairs(NameValuePairSetW& pairs) override {
        __atomic_add_fetch(&pairReads_, 1, __ATOMIC_RELAXED);
        WorkdataEvent::GetNameValuePairs(pairs);
    }
    int PairReads() const { return __atomic_load_n(&pairReads_, __ATOMIC_RELAXED); }

private:
    int pairReads_ = 0;
};

// A listener of the host's own.
class ForeignListener final : public ITranslationEventListener {
public:
    ~ForeignListener() override {
        if (!resetting_) MorStateForeignListenerDestroyed();
    }
    int ListenerFlags() override { return 0; }
    void OnWorkdataEvent(WorkdataEvent*) override {}
    void OnTranslationStarted(const UTF8String&) override {}
    void OnTranslationFinished(const UTF8String&, int) override {}
    void OnComponentStarted(const UTF8String&) override {}
    void OnComponentFinished(const UTF8String&) override {}
    int PendingWork() override { return 3; }
    void OnShutdown() override {}

    // The reset's destruction, which the count leaves out.
    static void DestroyOnReset(void* listener) {
        auto* own = static_cast<ForeignListener*>(listener);
        own->resetting_ = true;
        delete own;
    }

private:
    bool resetting_ = false;
};

ITranslationEventListenerFactory* Factory() {
    return static_cast<ITranslationEventListenerFactory*>(MorStandInRegisteredFactory());
}

IZULSessionManager* SessionManager() { return static_cast<IZULSessionManager*>(MorStandInRegisteredSessionManager()); }

ITranslationEventListener* Listener(MorStandInListener* listener) {
    return reinterpret_cast<ITranslationEventListener*>(listener);
}

}  // namespace

}  // namespace MOR

using namespace MOR;

extern "C" {

int MorStandInConnect(MorStandInExport connect, bool flag, const char* first, const char* second) {
    // The type of MOR::ZULConnection::Connect, whose address the host found by its exported name.
    using Connect = ZULConnectionStatusEnum (*)(bool, const UTF8String&, const UTF8String&);
    return reinterpret_cast<Connect>(connect)(flag, UTF8String(first), UTF8String(second));
}

bool MorStandInStartSession(MorStandInTextSink sink, void* context) {
    IZULSessionManager* manager = SessionManager();
    if (manager == nullptr) {
        return false;
    }
    const UTF8String id = manager->StartSession();
    sink(context, id.Value());
    return true;
}

bool MorStandInEndSession(const char* sessionId) {
    IZULSessionManager* manager = SessionManager();
    if (manager == nullptr) {
        return false;
    }
    manager->EndSession(UTF8String(sessionId));
    return true;
}

bool MorStandInCreateListener(const char* componentId, MorStandInListener** listener) {
    ITranslationEventListenerFactory* factory = Factory();
    if (factory == nullptr) {
        return false;
    }
    *listener = reinterpret_cast<MorStandInListener*>(factory->CreateListener(UTF8String(componentId)));
    return true;
}

bool MorStandInReleaseListener(MorStandInListener** listener) {
    ITranslationEventListenerFactory* factory = Factory();
    if (factory == nullptr) {
        return false;
    }
    ITranslationEventListener* held = Listener(*listener);
    factory->ReleaseListener(held);
    *listener = reinterpret_cast<MorStandInListener*>(held);
    return true;
}

int MorStandInNotify(MorStandInListener* listener, MorStandInListenerOperation operation, const char* text,
                     int number) {
    ITranslationEventListener& target = *Listener(listener);
    switch (operation) {
        case MorStandInListenerFlags: return target.ListenerFlags();
        case MorStandInTranslationStarted: target.OnTranslationStarted(UTF8String(text)); break;
        case MorStandInTranslationFinished: target.OnTranslationFinished(UTF8String(text), number); break;
        case MorStandInComponentStarted: target.OnComponentStarted(UTF8String(text)); break;
        case MorStandInComponentFinished: target.OnComponentFinished(UTF8String(text)); break;
        case MorStandInPendingWork: return target.PendingWork();
        case MorStandInShutdown: target.OnShutdown(); break;
    }
    return 0;
}

MorStandInEvent* MorStandInNewEvent(const char* componentName) {
    return reinterpret_cast<MorStandInEvent*>(new (StandIn::StateHeap{}) CountedEvent(componentName));
}

void MorStandInAddPair(MorStandInEvent* event, const wchar_t* name, const wchar_t* value) {
    reinterpret_cast<CountedEvent*>(event)->AddNameValuePair(name, value);
}

void MorStandInDeliverEvent(MorStandInListener* listener, MorStandInEvent* event) {
    Listener(listener)->OnWorkdataEvent(reinterpret_cast<CountedEvent*>(event));
}

int MorStandInEventPairReads(const MorStandInEvent* event) {
    return reinterpret_cast<const CountedEvent*>(event)->PairReads();
}

void MorStandInReadEvent(MorStandInEvent* event) {
    // Each of these is a call into another file of the library, which the compiler keeps.
    WorkdataEvent& read = *reinterpret_cast<CountedEvent*>(event);
    const UTF8String name = read.ComponentName();
    NameValuePairSetW pairs;
    read.WorkdataEvent::GetNameValuePairs(pairs);  // not counted
    for (size_t index = 0; index < pairs.Size(); ++index) {
        UTF16String pairName;
        UTF16String pairValue;
        static_cast<void>(pairs.At(index, pairName, pairValue));
    }
}

void MorStandInFreeEvent(MorStandInEvent* event) { delete reinterpret_cast<CountedEvent*>(event); }

MorStandInListener* MorStandInForeignListener(void) {
    auto* listener = new (StandIn::StateHeap{}) ForeignListener;
    MorStateKeepForeignListener(listener, &ForeignListener::DestroyOnReset);
    return reinterpret_cast<MorStandInListener*>(static_cast<ITranslationEventListener*>(listener));
}

}  // extern "C"
