// The component types of the game's own layer on top of the Parts: tricks, challenges, the
// time trial and its ghost.
#pragma once

#include "platform/engine.h"

namespace bg {

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace bg
