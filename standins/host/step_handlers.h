// The handlers of the step kinds of one thread. Each reads its arguments from
// the step (recording them in its args), does its one thing against the
// plug-in, the stand-in framework or the SDK stand-ins, and records its result;
// a problem fails the step with a message.
#pragma once

#include "step.h"

namespace MOR::Host {

// framework_steps.cpp: the connector's answers, the plug-in's exports and its module.
void RunSet(Step& step);
void RunConnect(Step& step);
void RunDisconnect(Step& step);
void RunLoad(Step& step);
void RunUnload(Step& step);

// session_steps.cpp: the registered session manager.
void RunStartSession(Step& step);
void RunEndSession(Step& step);

// listener_steps.cpp: the registered factory and its listeners.
void RunCreateListener(Step& step);
void RunEvent(Step& step);
void RunNotify(Step& step);
void RunReleaseListener(Step& step);

// sdk_steps.cpp: the SDK stand-ins' script.
void RunSdkScript(Step& step);

}  // namespace MOR::Host
