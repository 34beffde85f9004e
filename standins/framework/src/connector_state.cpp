// The stand-in connector's state, in MinGW-built code: the answers it gives,
// the record of every call, the registered objects (as addresses) and the
// host's own listeners. The framework's classes reach it through
// standin_state.h; hosts and tests through the control functions.
#include "base/windows_first.h"

#include "mor/framework_standin.h"
#include "standin_state.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::optional<std::string> Optional(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

const char* CStr(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

struct RecordedCall {
    MorStandInConnectorCallKind kind;
    unsigned long threadId = 0;
    bool flag = false;
    std::optional<std::string> first;
    std::optional<std::string> second;
    const void* factory = nullptr;
    const void* sessionManager = nullptr;
    int status = 0;
    std::optional<std::string> text;
};

struct ForeignListener {
    void* listener;
    void (*destroy)(void* listener);
};

// The connector's whole state. Every access holds the mutex; a deque keeps the
// addresses of recorded texts stable while calls are appended.
struct ConnectorState {
    std::mutex mutex;
    std::deque<RecordedCall> calls;
    std::optional<std::string> hostZULSessionId;
    std::optional<std::string> hostProductId;
    std::optional<std::string> zulSessionIdForMOR;
    bool inProcess = true;
    int initializeStatus = 0;
    void* factory = nullptr;
    void* sessionManager = nullptr;
    std::vector<ForeignListener> foreign;
    int foreignDestroyed = 0;

    RecordedCall& Append(MorStandInConnectorCallKind kind) {
        RecordedCall& call = calls.emplace_back();
        call.kind = kind;
        call.threadId = GetCurrentThreadId();
        return call;
    }

    const std::optional<std::string>* Answer(int kind) const {
        switch (kind) {
            case MorStandInHostZULSessionId: return &hostZULSessionId;
            case MorStandInHostProductId: return &hostProductId;
            case MorStandInZULSessionIdForMOR: return &zulSessionIdForMOR;
            default: return nullptr;
        }
    }
};

ConnectorState& State() {
    static ConnectorState state;
    return state;
}

}  // namespace

extern "C" {

int MorStateInitialize(bool flag, const char* first, const char* second, void* factory, void* sessionManager) noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    RecordedCall& call = state.Append(MorStandInInitialize);
    call.flag = flag;
    call.first = Optional(first);
    call.second = Optional(second);
    call.factory = factory;
    call.sessionManager = sessionManager;
    call.status = state.initializeStatus;
    state.factory = factory;
    state.sessionManager = sessionManager;
    return state.initializeStatus;
}

void MorStateUnInitialize() noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.Append(MorStandInUnInitialize);
    state.factory = nullptr;
    state.sessionManager = nullptr;
}

void MorStateQuery(int kind, MorStateTextSink sink, void* context) noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    const std::optional<std::string>* answer = state.Answer(kind);
    if (answer == nullptr) {
        sink(context, nullptr);
        return;
    }
    state.Append(static_cast<MorStandInConnectorCallKind>(kind)).text = *answer;
    sink(context, CStr(*answer));
}

bool MorStateIsInProcess() noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.Append(MorStandInIsInProcess).status = state.inProcess ? 1 : 0;
    return state.inProcess;
}

void MorStateKeepForeignListener(void* listener, void (*destroy)(void* listener)) noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.foreign.push_back(ForeignListener{listener, destroy});
}

void MorStateForeignListenerDestroyed() noexcept {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    ++state.foreignDestroyed;
}

void MorStandInResetConnector(void) {
    ConnectorState& state = State();
    std::vector<ForeignListener> foreign;
    {
        std::lock_guard<std::mutex> hold(state.mutex);
        foreign.swap(state.foreign);
    }
    // Outside the lock: each destructor reports itself.
    for (const ForeignListener& kept : foreign) kept.destroy(kept.listener);
    std::lock_guard<std::mutex> hold(state.mutex);
    state.calls.clear();
    state.hostZULSessionId.reset();
    state.hostProductId.reset();
    state.zulSessionIdForMOR.reset();
    state.inProcess = true;
    state.initializeStatus = 0;
    state.factory = nullptr;
    state.sessionManager = nullptr;
    state.foreignDestroyed = 0;
}

void MorStandInSetHostZULSessionId(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().hostZULSessionId = Optional(text);
}

void MorStandInSetHostProductId(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().hostProductId = Optional(text);
}

void MorStandInSetZULSessionIdForMOR(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().zulSessionIdForMOR = Optional(text);
}

void MorStandInSetIsInProcess(bool inProcess) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().inProcess = inProcess;
}

void MorStandInSetInitializeStatus(int status) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().initializeStatus = status;
}

size_t MorStandInConnectorCallCount(void) {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().calls.size();
}

bool MorStandInGetConnectorCall(size_t index, MorStandInConnectorCall* out) {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    if (out == nullptr || index >= state.calls.size()) {
        return false;
    }
    const RecordedCall& call = state.calls[index];
    *out = MorStandInConnectorCall{call.kind,       call.threadId,        call.flag,   CStr(call.first),
                                   CStr(call.second), call.factory,        call.sessionManager,
                                   call.status,       CStr(call.text)};
    return true;
}

const char* MorStandInConnectorCallName(MorStandInConnectorCallKind kind) {
    switch (kind) {
        case MorStandInInitialize: return "Initialize";
        case MorStandInUnInitialize: return "UnInitialize";
        case MorStandInHostZULSessionId: return "HostZULSessionId";
        case MorStandInHostProductId: return "HostProductId";
        case MorStandInZULSessionIdForMOR: return "ZULSessionIdForMOR";
        case MorStandInIsInProcess: return "IsInProcess";
    }
    return "?";
}

void* MorStandInRegisteredFactory(void) {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().factory;
}

void* MorStandInRegisteredSessionManager(void) {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().sessionManager;
}

int MorStandInForeignListenersDestroyed(void) {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().foreignDestroyed;
}

}  // extern "C"
