// Hints that teach riding while riding (the hint zones of the park speak only to the walker):
// pedalling, the hop, the wheelie, air time, spins and flips, the combo. They come one after
// another as the rider gets there, each once for good (the store remembers it), worded for the
// player's input mode, on the tutorial's message label. Their texts and when they come are data
// (RidingHintTable).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "progression/riding_hint_table.h"
#include "progression/screen_cover.h"
#include "progression/trick_events.h"
#include "progression/trick_tracker.h"

namespace bg {

class ControlsTutorial;
class PlayerMode;

class RidingHints : public Component, public TrickListener {
 public:
  RidingHintTable* hints = nullptr;  // required
  int next = 0;                      // index of the hint waiting for its moment
  std::string current;               // name of the hint shown now; empty when none

  static void Describe(Fields<RidingHints>& f);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnTrickLanded(const TrickEvent& e) override;

  // The text of `hint` for the input mode in use.
  const std::string& TextFor(const RidingHint& hint) const;

 private:
  void SkipShown();
  bool Known(HintSkill skill) const;
  void MarkShown(const RidingHint& hint);
  bool Due(const RidingHint& hint, float speed) const;
  void Show(const RidingHint& hint);
  void Hide();

  void PrepareKeys();

  std::vector<std::string> keys_;  // the store's key of each hint, made once at start
  ControlsTutorial* tutorial_ = nullptr;
  PlayerMode* mode_ = nullptr;
  ScreenCover cover_;
  TrickSubscription subscription_{*this};
  float riddenSince_ = 0;         // s of riding since the last hint was shown
  float shownFor_ = 0;            // s the current hint has been up
  int flights_ = 0, tricks_ = 0;  // landed since the last hint was shown
  unsigned skills_ = 0;           // bit per HintSkill the rider has shown in this ride
};

}  // namespace bg
