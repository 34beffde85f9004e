// Control of the stand-in framework mor_api-i.dll: what its connector reports,
// the record of every connector call a plug-in made, and, since the stand-in
// is the framework, the calls a framework makes into the plug-in's objects.
// Not part of the framework's API. The framework's classes, and the plug-in's
// objects, speak the Microsoft C++ ABI; these are plain C functions, so that
// hosts and tests built with any compiler (the demo host and the tests are
// MinGW-built) can drive and observe a plug-in through them.
// Thread safety: every function may be called from any thread.
#pragma once

#include <stddef.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef MOR_API_BUILDING
#define MOR_STANDIN_API  // listed in the stand-in's module-definition file
#else
#define MOR_STANDIN_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum MorStandInConnectorCallKind {
    MorStandInInitialize = 0,
    MorStandInUnInitialize = 1,
    MorStandInHostZULSessionId = 2,
    MorStandInHostProductId = 3,
    MorStandInZULSessionIdForMOR = 4,
    MorStandInIsInProcess = 5,
} MorStandInConnectorCallKind;

// One recorded connector call. Texts point into the record and stay valid until
// MorStandInResetConnector(); a null text means the string's Value() was null.
typedef struct MorStandInConnectorCall {
    MorStandInConnectorCallKind kind;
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
} MorStandInConnectorCall;

// Forgets every recorded call and the registered objects, destroys the host's
// own listeners (MorStandInForeignListener), and restores the default answers:
// empty texts, in process, Initialize status 0.
MOR_STANDIN_API void MorStandInResetConnector(void);

// What the connector answers from now on. A null text makes an empty string.
MOR_STANDIN_API void MorStandInSetHostZULSessionId(const char* text);
MOR_STANDIN_API void MorStandInSetHostProductId(const char* text);
MOR_STANDIN_API void MorStandInSetZULSessionIdForMOR(const char* text);
MOR_STANDIN_API void MorStandInSetIsInProcess(bool inProcess);
MOR_STANDIN_API void MorStandInSetInitializeStatus(int status);

MOR_STANDIN_API size_t MorStandInConnectorCallCount(void);
// Copies call index (in call order) into out; false when there is none.
MOR_STANDIN_API bool MorStandInGetConnectorCall(size_t index, MorStandInConnectorCall* out);
// Name of a call kind, for printing ("Initialize", ...).
MOR_STANDIN_API const char* MorStandInConnectorCallName(MorStandInConnectorCallKind kind);

// The objects of the latest Initialize, as the framework holds them (an
// ITranslationEventListenerFactory* and an IZULSessionManager*): null before
// any, and after UnInitialize has let go of them.
MOR_STANDIN_API void* MorStandInRegisteredFactory(void);
MOR_STANDIN_API void* MorStandInRegisteredSessionManager(void);

// What a host does: calls the plug-in's exported Connect (the address found
// under its exported name) with the flag and two framework strings made from
// the texts (null makes an empty string), and returns its status.
typedef void (*MorStandInExport)(void);
MOR_STANDIN_API int MorStandInConnect(MorStandInExport connect, bool flag, const char* first, const char* second);

// What the framework does with the registered objects. Each answers false,
// with nothing called, when the connector holds no such object.
// A text handed to a sink is valid only during the call; it may be null.
typedef void (*MorStandInTextSink)(void* context, const char* text);
// StartSession(); sink gets the returned string's Value().
MOR_STANDIN_API bool MorStandInStartSession(MorStandInTextSink sink, void* context);
// EndSession(a string made from sessionId).
MOR_STANDIN_API bool MorStandInEndSession(const char* sessionId);

// A listener as the framework holds it (an ITranslationEventListener*).
typedef struct MorStandInListener MorStandInListener;

// CreateListener(a string made from componentId); *listener gets what the
// factory returned (null too).
MOR_STANDIN_API bool MorStandInCreateListener(const char* componentId, MorStandInListener** listener);
// ReleaseListener(*listener): the factory may set *listener to null.
MOR_STANDIN_API bool MorStandInReleaseListener(MorStandInListener** listener);

typedef enum MorStandInListenerOperation {
    MorStandInListenerFlags = 0,
    MorStandInTranslationStarted = 1,
    MorStandInTranslationFinished = 2,
    MorStandInComponentStarted = 3,
    MorStandInComponentFinished = 4,
    MorStandInPendingWork = 5,
    MorStandInShutdown = 6,
} MorStandInListenerOperation;

// Calls one operation of a listener (not null): text (a string made from it)
// and number go to the operations that take them. The result of ListenerFlags
// and PendingWork, 0 for the others.
MOR_STANDIN_API int MorStandInNotify(MorStandInListener* listener, MorStandInListenerOperation operation,
                                      const char* text, int number);

// A workdata event of the framework (a WorkdataEvent), owned by the caller.
typedef struct MorStandInEvent MorStandInEvent;
MOR_STANDIN_API MorStandInEvent* MorStandInNewEvent(const char* componentName);
// Appends a pair (null value: ""); names may be null, empty or repeated.
MOR_STANDIN_API void MorStandInAddPair(MorStandInEvent* event, const wchar_t* name, const wchar_t* value);
// OnWorkdataEvent(event) on the listener; a null event is delivered as null.
MOR_STANDIN_API void MorStandInDeliverEvent(MorStandInListener* listener, MorStandInEvent* event);
// How often the event was asked for its pairs (GetNameValuePairs).
MOR_STANDIN_API int MorStandInEventPairReads(const MorStandInEvent* event);
// Reads the event as a listener does (its component name, its pairs copied
// out and each one read), to measure what those calls cost. Not counted.
MOR_STANDIN_API void MorStandInReadEvent(MorStandInEvent* event);
MOR_STANDIN_API void MorStandInFreeEvent(MorStandInEvent* event);

// A listener of the host's own, which a plug-in's factory must leave alone:
// it answers ListenerFlags 0 and PendingWork 3 (no listener of the plug-in
// does) and does nothing else. The stand-in keeps it until the next reset.
MOR_STANDIN_API MorStandInListener* MorStandInForeignListener(void);
// How many of those were destroyed by anything but a reset.
MOR_STANDIN_API int MorStandInForeignListenersDestroyed(void);

#ifdef __cplusplus
}
#endif
