// The fair baseline of the whole road: a workdata listener as any plug-in of
// this framework could write it, without facets, JSON tree, registry or
// senders. Like the plug-in it has a side compiled for the framework's
// Microsoft C++ ABI (road_baseline_listener_msvc.cpp), which the stand-in framework
// calls through its vtable and which reads the event with the calls the
// plug-in's listener makes (ComponentName, GetNameValuePairs, Size, At), and
// a MinGW-built side (road_baseline.cpp) behind a C interface, which converts
// the texts to UTF-8, orders the attributes, writes the request with
// RapidJSON's writer, calls the library's "ProcessMessage" and parses the
// answer with RapidJSON. Any thread may deliver events to any baseline listener.
#pragma once

#include <stddef.h>

#include "mor/framework_standin.h"

extern "C" {

// What a listener keeps from its creation; the texts stay valid for its life.
struct RoadBaselineFields {
    bool inProcess;
    const char* sessionId;
    const char* componentId;
    const char* hostProductId;
    const char* hostSessionId;
};

// The event's pairs as the framework side reads them: count asked again after
// every pair; a pair's texts are valid until the next at.
struct RoadBaselinePairs {
    void* context;
    size_t (*count)(void* context);
    bool (*at)(void* context, size_t index, const wchar_t** name, const wchar_t** value);
};

// The MinGW side: one event sent as "TrackEvent"; the answer's "_returnCode",
// or -1 when no library is bound (RoadBaselineBindLibrary) or memory ran out.
int RoadBaselineTrack(const RoadBaselineFields* fields, const char* componentName,
                      const RoadBaselinePairs* pairs) noexcept;

// A baseline's MinGW side, which its framework side hands every event to.
typedef int (*RoadBaselineWork)(const RoadBaselineFields* fields, const char* componentName,
                                const RoadBaselinePairs* pairs) noexcept;

// The framework side: a listener made in storage of the caller's (at least
// RoadBaselineListenerSize() bytes, aligned for a pointer), until
// RoadBaselineListenerDestroy, that reads each event and hands it to work
// (RoadBaselineTrack for the fair baseline, RoadMinimalTrack for the minimal
// one, road_minimal.h).
size_t RoadBaselineListenerSize(void) noexcept;
MorStandInListener* RoadBaselineListenerMake(void* storage, const RoadBaselineFields* fields,
                                             RoadBaselineWork work) noexcept;
void RoadBaselineListenerDestroy(MorStandInListener* listener) noexcept;

}  // extern "C"
