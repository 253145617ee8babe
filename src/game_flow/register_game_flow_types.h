#pragma once

#include "platform/engine.h"

namespace bg {

// The game-flow components and the operations that on-screen buttons may call on them.
void RegisterGameFlowTypes(ComponentRegistry& components);

}  // namespace bg
