#include "progression/riding_hints.h"

#include "bicycle/bicycle_controller.h"
#include "game_flow/controls_tutorial.h"
#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "progression/trick_tracker.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

constexpr std::string_view kType = "RidingHints";

}  // namespace

void RidingHints::Describe(Fields<RidingHints>& f) {
  f.Required("hints", &RidingHints::hints)("next", &RidingHints::next);
  f("current", &RidingHints::current);
}

void RidingHints::OnStart() {
  tutorial_ = scene().FindObjectOfType<ControlsTutorial>(true);
  if (!tutorial_) LogFrom(*this, kType, "no ControlsTutorial to show riding hints on");
  mode_ = PlayerMode::Of(scene());
  cover_.Find(scene());
  current.reserve(32);
  PrepareKeys();
  SkipShown();
}

// A hint ends and the next is looked for in the middle of a ride: the keys are made here, and a
// key the store does not hold yet is written with its default, since a new key allocates.
void RidingHints::PrepareKeys() {
  keys_.clear();
  if (!hints) return;
  Prefs* prefs = engine().services().prefs;
  keys_.reserve(hints->hints.size());
  for (const RidingHint& hint : hints->hints) {
    keys_.push_back(pref_keys::RidingHintKey(hint.name));
    if (prefs && !prefs->HasKey(keys_.back())) prefs->SetInt(keys_.back(), 0);
  }
}

void RidingHints::OnDestroy() {
  subscription_.Follow(nullptr);
}

// Hints shown in an earlier ride are not shown again, nor those teaching what the rider has
// done already.
void RidingHints::SkipShown() {
  const Prefs* prefs = engine().services().prefs;
  while (hints && next < static_cast<int>(hints->hints.size())) {
    const RidingHint& hint = hints->hints[next];
    if (Known(hint.teaches)) {
      MarkShown(hint);
    } else if (!prefs || prefs->GetInt(keys_[static_cast<std::size_t>(next)]) == 0) {
      return;
    }
    ++next;
  }
}

bool RidingHints::Known(HintSkill skill) const {
  return skill != HintSkill::None && (skills_ & (1u << static_cast<unsigned>(skill))) != 0;
}

void RidingHints::MarkShown(const RidingHint& hint) {
  const auto index = static_cast<std::size_t>(&hint - hints->hints.data());
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(keys_[index], 1);
}

// The device the player used last, so that a pad picked up on a desktop is named as one.
const std::string& RidingHints::TextFor(const RidingHint& hint) const {
  const Input* input = engine().services().input;
  switch (input ? input->mode() : InputMode::Keyboard) {
    case InputMode::Touch:
      return hint.touch;
    case InputMode::Gamepad:
      return hint.gamepad.empty() ? hint.keyboard : hint.gamepad;
    case InputMode::Keyboard:
      break;
  }
  return hint.keyboard;
}

void RidingHints::OnFrame() {
  BicycleController* bike = mode_ ? mode_->controller() : PlayerMode::BicycleIn(scene());
  subscription_.Follow(bike ? bike->GetComponent<TrickTracker>() : nullptr);
  if (!hints || !tutorial_ || !bike) return;
  const bool riding = (mode_ ? mode_->riding() : true) && bike->isActiveAndEnabled();
  const bool calm = riding && !cover_.up();
  const float dt = engine().time().deltaTime();
  if (!current.empty()) {
    const RidingHint& hint = hints->hints[next - 1];
    // Replaced by another message (a walking hint): it has had its turn.
    if (tutorial_->currentMessage != TextFor(hint)) {
      current.clear();
      SkipShown();
      return;
    }
    tutorial_->SetShowMsg(calm);
    if (calm) shownFor_ += dt;
    if (shownFor_ >= hints->showSeconds) Hide();
    return;
  }
  if (!calm || next >= static_cast<int>(hints->hints.size())) return;
  riddenSince_ += dt;
  const float speed = bike->rb ? bike->rb->velocity().Length() : 0.0f;
  if (Due(hints->hints[next], speed)) Show(hints->hints[next]);
}

bool RidingHints::Due(const RidingHint& hint, float speed) const {
  switch (hint.trigger) {
    case HintTrigger::RidingFor:
      return riddenSince_ >= hint.value;
    case HintTrigger::Speed:
      return speed >= hint.value;
    case HintTrigger::Flights:
      return static_cast<float>(flights_) >= hint.value;
    case HintTrigger::Tricks:
      return static_cast<float>(tricks_) >= hint.value;
  }
  return false;
}

void RidingHints::Show(const RidingHint& hint) {
  tutorial_->SetMessage(TextFor(hint));
  tutorial_->SetShowMsg(true);
  current.assign(hint.name);
  shownFor_ = 0;
  riddenSince_ = 0;
  flights_ = tricks_ = 0;
  MarkShown(hint);
  ++next;
}

void RidingHints::Hide() {
  tutorial_->SetShowMsg(false);
  current.clear();
  SkipShown();
}

void RidingHints::OnTrickLanded(const TrickEvent& e) {
  if (e.landing == Landing::Bail || !e.measure) return;
  const TrickMeasure& m = *e.measure;
  ++tricks_;
  auto learn = [this](HintSkill skill) { skills_ |= 1u << static_cast<unsigned>(skill); };
  if (m.flight()) {
    ++flights_;
    learn(m.hop ? HintSkill::Hop : HintSkill::Flight);
  }
  if (m.wheelieTime > 0) learn(HintSkill::Wheelie);
  if (e.turned) learn(HintSkill::Turn);
  if (e.comboCount >= 2) learn(HintSkill::Combo);
  if (current.empty()) SkipShown();
}

}  // namespace bg
