// The components that give the ride its feel: camera, effects and sounds.
#pragma once

#include "platform/engine.h"

namespace bg {

void RegisterFeelTypes(ComponentRegistry& components);

}  // namespace bg
