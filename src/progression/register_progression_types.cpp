#include "progression/register_progression_types.h"

#include "progression/riding_hint_table.h"
#include "progression/riding_hints.h"
#include "progression/trick_hud.h"
#include "progression/trick_table.h"
#include "progression/trick_tracker.h"

namespace bg {

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets) {
  assets.Add<TrickTable>("TrickTable");
  assets.Add<RidingHintTable>("RidingHintTable");
  components.Add<TrickTracker>("TrickTracker", ExecutionOrder::kTricks);
  components.Add<TrickHud>("TrickHud");
  components.Add<RidingHints>("RidingHints");
}

}  // namespace bg
