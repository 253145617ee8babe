#pragma once

#include "platform/engine.h"

namespace bg {

// The ride scene's game-flow components (mounting, pause panel and settings, tutorial and hints)
// and the operations that on-screen buttons may call on them.
void RegisterRideTypes(ComponentRegistry& components);

}  // namespace bg
