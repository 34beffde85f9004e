// The minimal listener of the whole road: a workdata listener as a plug-in
// author writes it for speed. Its framework side is the baselines' own
// (road_baseline_listener_msvc.cpp, in the framework's Microsoft C++ ABI), which
// reads the event with the calls the plug-in's listener makes; behind the same C
// interface as the fair baseline's, its MinGW side (road_minimal.cpp) writes the
// request's bytes straight into one buffer (no JSON library, no container),
// calls the library's "ProcessMessage" and reads the return code from the
// answer's text. Any thread may deliver events to any minimal listener.
#pragma once

#include "road_baseline.h"

extern "C" {

// One event sent as "TrackEvent", the same request bytes as the plug-in's:
// the answer's "_returnCode" (0 when it is not a number; 2 for no answer or
// one without it); -1, with nothing sent, when no library is bound
// (RoadBaselineBindLibrary), the listener has no session id or component id,
// or memory ran out.
int RoadMinimalTrack(const RoadBaselineFields* fields, const char* componentName,
                     const RoadBaselinePairs* pairs) noexcept;

}  // extern "C"
