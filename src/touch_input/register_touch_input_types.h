#pragma once

#include "platform/engine.h"

namespace bg {

// VirtualButton and VirtualAnalog (VirtualInput is a class-wide registry, not a component).
void RegisterTouchInputTypes(ComponentRegistry& components);

}  // namespace bg
