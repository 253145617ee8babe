// The game's own layer on top of riding: tricks, score, combos, money by riding, the trick
// display and the riding hints; challenges, the time trial and its ghost.
#pragma once

#include "platform/engine.h"

namespace bg {

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace bg
