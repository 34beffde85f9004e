// Control of the stand-in framework: what its connector reports, and the record
// of every connector call a plug-in made. Not part of the framework's API; hosts
// and tests of this repository use it to drive and observe a plug-in.
#pragma once

#include "mor/mor_api.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/zul_session_manager_interface.h"

#include <cstddef>

namespace MOR::StandIn {

enum class ConnectorCallKind : int {
    Initialize = 0,
    UnInitialize = 1,
    HostZULSessionId = 2,
    HostProductId = 3,
    ZULSessionIdForMOR = 4,
    IsInProcess = 5,
};

// One recorded connector call. Texts point into the record and stay valid until
// ResetConnector(); a null text means the string's Value() was null.
struct ConnectorCall {
    ConnectorCallKind kind;
    unsigned long threadId;
    // Initialize only:
    bool flag;
    const char* first;
    const char* second;
    const void* factory;
    const void* sessionManager;
    // Initialize: the status returned. IsInProcess: 1 or 0.
    int status;
    // The three text queries: the text returned (or null).
    const char* text;
};

// Forgets every recorded call and the registered objects, and restores the
// default answers: empty texts, in process, Initialize status 0.
MOR_API void ResetConnector();

// What the connector answers from now on. A null text makes an empty string.
MOR_API void SetHostZULSessionId(const char* text);
MOR_API void SetHostProductId(const char* text);
MOR_API void SetZULSessionIdForMOR(const char* text);
MOR_API void SetIsInProcess(bool inProcess);
MOR_API void SetInitializeStatus(int status);

MOR_API std::size_t ConnectorCallCount();
// Copies call index (in call order) into out; false when there is none.
[[nodiscard]] MOR_API bool GetConnectorCall(std::size_t index, ConnectorCall& out);

// The objects of the latest Initialize (null before any, and after UnInitialize
// has let go of them).
[[nodiscard]] MOR_API ITranslationEventListenerFactory* RegisteredFactory();
[[nodiscard]] MOR_API IZULSessionManager* RegisteredSessionManager();

// Name of a call kind, for printing ("Initialize", ...).
MOR_API const char* ConnectorCallName(ConnectorCallKind kind);

}  // namespace MOR::StandIn
