// The repeat block: its steps run times times on each of threads workers.
#pragma once

#include "step.h"

namespace MOR::Host {

// Each worker runs on a copy of the scope (the outer listeners borrowed) with
// its own index; all workers are alive before any starts, so their thread ids
// differ and step.workers maps each to its index. Records runs, steps run and
// failed, the time taken, the connector calls by name and the number of
// distinct object pairs the plug-in registered.
void RunRepeat(Step& step);

}  // namespace MOR::Host
