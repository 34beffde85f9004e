// The MinGW side of the baselines (road_baseline.h, road_minimal.h) as the
// road's benchmarks drive it: which library functions their events go to.
#pragma once

#include "libraries/entry_points.h"
#include "road_baseline.h"

// Every later event of every baseline listener, fair or minimal, goes to these
// functions of the loaded library (both null: events are dropped with -1).
// Called while no event is being delivered.
void RoadBaselineBindLibrary(Quellon::ZULDesktopSDK::ProcessMessageFunction process,
                             Quellon::ZULDesktopSDK::FreeMessageFunction free);

// The functions bound now; false, with neither set, while none are.
bool RoadBaselineBound(Quellon::ZULDesktopSDK::ProcessMessageFunction& process,
                       Quellon::ZULDesktopSDK::FreeMessageFunction& free);

// The return code a baseline reads from the library's answer: its
// "_returnCode" (0 when that is not a number); 2 for no answer, one that is
// not a JSON object, or one without "_returnCode".
int RoadBaselineReturnCode(const char* answer);
