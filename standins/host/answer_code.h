// The return code the plug-in reads from an SDK library's answer, for the
// account: worked out by the client's own message sender, so that the host
// shows what the plug-in did with the answer rather than a rule of its own.
#pragma once

#include "texts.h"

namespace MOR::Host {

// The code the plug-in's sender returns for this answer text of
// "ProcessMessage" (null: the library answered with a null pointer).
// Thread safety: any thread may call it.
[[nodiscard]] int ReturnCodeOfAnswer(const Text& answer);

}  // namespace MOR::Host
