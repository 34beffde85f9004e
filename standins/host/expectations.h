// A step's "expect": what must hold once the step has run. Each expectation
// checked is recorded in the step's checks with whether it held; an unmet one
// fails the step with a message that shows what was expected and what
// arrived, the first difference first.
//
//   "fails": true            the step itself must fail (its error is then kept
//                            as the result's "expectedError")
//   "error": text            the step must fail with exactly this error
//   "framework": [names]     the connector calls made during the step, in order
//   "sdkCalls": ["ZulSDKCore.attach", ...]
//                            every call that reached an SDK library, in order
//   "sdk": [message, ...]    the ProcessMessage calls, in order, exactly these:
//                            each {"library", "command", "request", "members",
//                            "absent"}, every part optional
//   "sdkEach": {...}         every ProcessMessage call (of "command" when given)
//                            carries a complete JSON object as its request, with
//                            "members" and without "absent"; "count" of them;
//                            "threadMember" (a JSON pointer) holds the index of
//                            the repeat worker that sent it, and "perThread"
//                            of them came from each worker; "equalMembers"
//                            lists pairs of JSON pointers whose values are
//                            equal in each request; the values at "distinct"
//                            (JSON pointers) differ from message to message
//   "sessionId": text        the result's session id
//   any other name           that member of the step's result, equal as JSON
//
// "request" is a text (a string or {"hex"}) or an array of lines joined with
// "\n": the request exactly as it arrived. "members" is an object whose every
// member the parsed request holds with an equal value; "absent" lists names it
// must not hold.
#pragma once

#include "sdk_journal.h"
#include "step.h"

#include <rapidjson/document.h>

#include <vector>

namespace MOR::Host {

// Checks the step's "expect" against its result, its connector calls
// (framework, in the account's form) and its SDK arrivals, and records each
// check in step.checks. Calls and arrivals can be attributed only when
// step.detail; outside it, expecting them fails.
void CheckExpectations(Step& step, const rapidjson::Value& framework, const std::vector<SdkArrival>& arrivals);

}  // namespace MOR::Host
