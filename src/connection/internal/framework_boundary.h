// The narrow interface between the plug-in's objects as the framework sees
// them (ZULConnection, the listener factory, the session manager and the
// workdata listeners, in the framework's namespace MOR; compiled for the
// Microsoft C++ ABI like the framework, in the files named *_msvc) and the
// plug-in's work behind them (namespace ZulPlugin; MinGW-built like the SDK
// client, and built natively for the tests). Only plain functions and plain
// data cross it: texts as pointer and length, a pair count and an accessor,
// callbacks. No C++ object, no exception and no allocation that the other side
// frees. Every function is noexcept: whatever is thrown behind it ends there.
#pragma once

#include <stddef.h>

#ifdef _WIN32
typedef wchar_t ZulUtf16Unit;  // 16 bits in both ABIs
#else
typedef char16_t ZulUtf16Unit;  // the native build, whose wchar_t is 32 bits
#endif

extern "C" {

// A UTF-8 text: bytes is null for a null text; otherwise it is NUL-terminated,
// as the framework's texts are, and length counts the bytes before the NUL.
struct ZulText {
    const char* bytes;
    size_t length;
};

// A UTF-16 text in the same form.
struct ZulUtf16Text {
    const ZulUtf16Unit* units;
    size_t length;
};

// Receives a text that is valid only during the call.
typedef void (*ZulTextSink)(void* context, ZulText text);

// What a listener keeps from its creation; the texts stay valid for its life.
struct ZulListenerFields {
    bool inProcess;
    ZulText sessionId;
    ZulText componentId;
    ZulText hostProductId;
    ZulText hostSessionId;
};

// One workdata event, read from the framework's side when asked, so that an
// event that is not processed is not read at all.
struct ZulWorkdataEventReader {
    void* context;
    // The event's component name; valid until the handler returns.
    void (*componentName)(void* context, ZulText* name);
    // How many pairs the event has; the first call lets the event fill them in.
    size_t (*pairCount)(void* context);
    // Pair index, valid until the next pairAt; false (both left alone) when there is none.
    bool (*pairAt)(void* context, size_t index, ZulUtf16Text* name, ZulUtf16Text* value);
};

// ZULSessionManager::StartSession: opens an analytics session ("Initialize"
// with the host framework's product identity) and hands its id to sink, once:
// a null text when the SDK gave none. Sink is not called when something
// behind the boundary failed (the framework then gets an empty id).
void ZulStartSession(ZulTextSink sink, void* context) noexcept;

// ZULSessionManager::EndSession: "UnInitialize" with the id (null sends "");
// nothing is reported.
void ZulEndSession(ZulText sessionId) noexcept;

// ZULWorkdataEventListener::HandleWorkdataEvent: −1 without reading the event
// when event is null or the listener has no session id or component id, and
// −1 when the event was dropped because something behind the boundary failed;
// otherwise the code of "TrackEvent".
int ZulHandleWorkdataEvent(const ZulListenerFields* listener, const ZulWorkdataEventReader* event) noexcept;

// The process's connection objects, which the framework's side defines:
// the first successful call runs create(storage) and registers destroy(storage)
// to run when the library unloads; true from then on. False when the objects
// could not be made ready (nothing is left made; a later call tries again) or
// after the unload destroyed them. Concurrent first calls: one create, and
// every caller that gets true sees it finished.
bool ZulConnectionObjectsReady(void (*create)(void* storage), void (*destroy)(void* storage), void* storage) noexcept;

// Memory for objects of the framework's side (the listeners): null when there
// is none. Freed by ZulBoundaryFree, or by that ABI's operator delete (a
// deleting destructor), which frees the same way.
void* ZulBoundaryAllocate(size_t size) noexcept;
void ZulBoundaryFree(void* block) noexcept;

}  // extern "C"
