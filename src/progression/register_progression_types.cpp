#include "progression/register_progression_types.h"

#include "platform/ui.h"
#include "progression/challenge_table.h"
#include "progression/challenges.h"
#include "progression/ghost_rider.h"
#include "progression/riding_hint_table.h"
#include "progression/riding_hints.h"
#include "progression/time_trial.h"
#include "progression/trial_gate.h"
#include "progression/trick_hud.h"
#include "progression/trick_table.h"
#include "progression/trick_tracker.h"

namespace bg {
namespace {

void RegisterTimeTrialTypes(ComponentRegistry& components) {
  components.Add<TrialGate>("TrialGate");
  components.Add<GhostRider>("GhostRider");
  components.Add<TimeTrial>("TimeTrial");
  UiActions::Register<TimeTrial>("TimeTrial.Restart", [](TimeTrial& t, int) { t.Restart(); });
}

}  // namespace

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets) {
  assets.Add<TrickTable>("TrickTable");
  assets.Add<RidingHintTable>("RidingHintTable");
  components.Add<TrickTracker>("TrickTracker", ExecutionOrder::kTricks);
  components.Add<TrickHud>("TrickHud");
  components.Add<RidingHints>("RidingHints");
  RegisterTimeTrialTypes(components);
  assets.Add<ChallengeTable>("ChallengeTable");
  components.Add<Challenges>("Challenges");
}

}  // namespace bg
