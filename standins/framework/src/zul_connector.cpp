#include "base/windows_first.h"

#include "mor/framework_stand_in.h"
#include "mor/zul_connector.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace MOR {

namespace {

std::optional<std::string> TextOf(const UTF8String& text) {
    if (text.Value() == nullptr) {
        return std::nullopt;
    }
    return std::string(text.Value());
}

struct RecordedCall {
    StandIn::ConnectorCallKind kind;
    unsigned long threadId = 0;
    bool flag = false;
    std::optional<std::string> first;
    std::optional<std::string> second;
    const void* factory = nullptr;
    const void* sessionManager = nullptr;
    int status = 0;
    std::optional<std::string> text;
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
    ITranslationEventListenerFactory* factory = nullptr;
    IZULSessionManager* sessionManager = nullptr;

    void ResetLocked() {
        calls.clear();
        hostZULSessionId.reset();
        hostProductId.reset();
        zulSessionIdForMOR.reset();
        inProcess = true;
        initializeStatus = 0;
        factory = nullptr;
        sessionManager = nullptr;
    }

    RecordedCall& Append(StandIn::ConnectorCallKind kind) {
        RecordedCall& call = calls.emplace_back();
        call.kind = kind;
        call.threadId = GetCurrentThreadId();
        return call;
    }

    UTF8String Query(StandIn::ConnectorCallKind kind, const std::optional<std::string>& value) {
        std::lock_guard<std::mutex> hold(mutex);
        Append(kind).text = value;
        return UTF8String(value ? value->c_str() : nullptr);
    }
};

ConnectorState& State() {
    static ConnectorState state;
    return state;
}

std::optional<std::string> Optional(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

ZULConnectionStatusEnum ZULConnector::Initialize(bool flag, const UTF8String& first, const UTF8String& second,
                                                 ITranslationEventListenerFactory* factory,
                                                 IZULSessionManager* sessionManager) {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    RecordedCall& call = state.Append(StandIn::ConnectorCallKind::Initialize);
    call.flag = flag;
    call.first = TextOf(first);
    call.second = TextOf(second);
    call.factory = factory;
    call.sessionManager = sessionManager;
    call.status = state.initializeStatus;
    state.factory = factory;
    state.sessionManager = sessionManager;
    return static_cast<ZULConnectionStatusEnum>(state.initializeStatus);
}

void ZULConnector::UnInitialize() {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.Append(StandIn::ConnectorCallKind::UnInitialize);
    state.factory = nullptr;
    state.sessionManager = nullptr;
}

UTF8String ZULConnector::HostZULSessionId() {
    ConnectorState& state = State();
    return state.Query(StandIn::ConnectorCallKind::HostZULSessionId, state.hostZULSessionId);
}

UTF8String ZULConnector::HostProductId() {
    ConnectorState& state = State();
    return state.Query(StandIn::ConnectorCallKind::HostProductId, state.hostProductId);
}

UTF8String ZULConnector::ZULSessionIdForMOR() {
    ConnectorState& state = State();
    return state.Query(StandIn::ConnectorCallKind::ZULSessionIdForMOR, state.zulSessionIdForMOR);
}

bool ZULConnector::IsInProcess() {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.Append(StandIn::ConnectorCallKind::IsInProcess).status = state.inProcess ? 1 : 0;
    return state.inProcess;
}

namespace StandIn {

void ResetConnector() {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.ResetLocked();
}

void SetHostZULSessionId(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().hostZULSessionId = Optional(text);
}

void SetHostProductId(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().hostProductId = Optional(text);
}

void SetZULSessionIdForMOR(const char* text) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().zulSessionIdForMOR = Optional(text);
}

void SetIsInProcess(bool inProcess) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().inProcess = inProcess;
}

void SetInitializeStatus(int status) {
    std::lock_guard<std::mutex> hold(State().mutex);
    State().initializeStatus = status;
}

std::size_t ConnectorCallCount() {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().calls.size();
}

bool GetConnectorCall(std::size_t index, ConnectorCall& out) {
    ConnectorState& state = State();
    std::lock_guard<std::mutex> hold(state.mutex);
    if (index >= state.calls.size()) {
        return false;
    }
    const RecordedCall& call = state.calls[index];
    const auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; };
    out = ConnectorCall{call.kind,    call.threadId, call.flag,
                        text(call.first), text(call.second), call.factory,
                        call.sessionManager, call.status, text(call.text)};
    return true;
}

ITranslationEventListenerFactory* RegisteredFactory() {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().factory;
}

IZULSessionManager* RegisteredSessionManager() {
    std::lock_guard<std::mutex> hold(State().mutex);
    return State().sessionManager;
}

const char* ConnectorCallName(ConnectorCallKind kind) {
    switch (kind) {
        case ConnectorCallKind::Initialize: return "Initialize";
        case ConnectorCallKind::UnInitialize: return "UnInitialize";
        case ConnectorCallKind::HostZULSessionId: return "HostZULSessionId";
        case ConnectorCallKind::HostProductId: return "HostProductId";
        case ConnectorCallKind::ZULSessionIdForMOR: return "ZULSessionIdForMOR";
        case ConnectorCallKind::IsInProcess: return "IsInProcess";
    }
    return "?";
}

}  // namespace StandIn

}  // namespace MOR
