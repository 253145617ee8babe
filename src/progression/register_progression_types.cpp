/*
 * Makes the progression assets and components known to the registries by name and ties the names
 * of interface actions to the methods they run. RegisterProgressionTypes is the entry point; the
 * two helpers above it cover the time trial and the challenges.
 */
#include "progression/register_progression_types.h"

#include "platform/ui.h"
#include "progression/challenge_table.h"
#include "progression/challenges.h"
#include "progression/challenges_panel.h"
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
  // The action's int argument has no use for a restart and is dropped.
  UiActions::Register<TimeTrial>("TimeTrial.Restart", [](TimeTrial& t, int) { t.Restart(); });
}

void RegisterChallengeTypes(ComponentRegistry& components, AssetRegistry& assets) {
  assets.Add<ChallengeTable>("ChallengeTable");
  components.Add<Challenges>("Challenges");
  components.Add<ChallengesPanel>("ChallengesPanel");
  using P = ChallengesPanel;
  UiActions::Register<P>("ChallengesPanel.Open", [](P& p, int) { p.Open(); });
  UiActions::Register<P>("ChallengesPanel.Close", [](P& p, int) { p.Close(); });
  UiActions::Register<P>("ChallengesPanel.Toggle", [](P& p, int) { p.Toggle(); });
  UiActions::Register<P>("ChallengesPanel.Next", [](P& p, int) { p.Next(); });
  UiActions::Register<P>("ChallengesPanel.Previous", [](P& p, int) { p.Previous(); });
  UiActions::Register<P>("ChallengesPanel.PageDown", [](P& p, int) { p.PageDown(); });
  UiActions::Register<P>("ChallengesPanel.PageUp", [](P& p, int) { p.PageUp(); });
  // The one action here that passes its argument on: the int is the row on screen, not the index
  // in the table.
  UiActions::Register<P>("ChallengesPanel.SelectRow", [](P& p, int row) { p.SelectRow(row); });
}

}  // namespace

void RegisterProgressionTypes(ComponentRegistry& components, AssetRegistry& assets) {
  // An asset's entry in the data gives this string as its "type", so renaming it here breaks the
  // entries that carry the old name.
  assets.Add<TrickTable>("TrickTable");
  assets.Add<RidingHintTable>("RidingHintTable");
  // The only component here registered with an execution order of its own.
  components.Add<TrickTracker>("TrickTracker", ExecutionOrder::kTricks);
  components.Add<TrickHud>("TrickHud");
  components.Add<RidingHints>("RidingHints");
  RegisterTimeTrialTypes(components);
  RegisterChallengeTypes(components, assets);
}

}  // namespace bg
