#include "progression/register_progression_types.h"

#include "progression/trick_table.h"
#include "progression/trick_tracker.h"

namespace bg {

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets) {
  assets.Add<TrickTable>("TrickTable");
  components.Add<TrickTracker>("TrickTracker", ExecutionOrder::kTricks);
}

}  // namespace bg
