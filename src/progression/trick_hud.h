// The tricks on screen: the name, points and landing of each trick as it lands (fading after a
// while), the combo and its multiplier while it builds, what an ended combo paid or that it was
// lost, and the ride's score and money earned. A short sound marks a landed trick and a lost
// combo. It follows the bicycle in play and hides while the pause panel or a full-screen
// advertisement is up. Writing its texts allocates nothing.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "progression/screen_cover.h"
#include "progression/trick_events.h"
#include "progression/trick_tracker.h"

namespace bg {

class PlayerMode;
class Text;

class TrickHud : public Component, public TrickListener {
 public:
  Object* content = nullptr;    // required: what is shown and hidden (the texts' canvas)
  Text* trickLabel = nullptr;   // "360 Backflip"
  Text* pointsLabel = nullptr;  // "+450  clean"
  Text* comboLabel = nullptr;   // "Combo 1250 x3", then what it paid
  Text* scoreLabel = nullptr;   // "Score 12400"
  Text* moneyLabel = nullptr;   // "+34 money"
  float showSeconds = 2.5f;     // a trick's name and points stay this long, then fade
  float fadeSeconds = 0.5f;
  std::string landedSound = "trick";
  std::string lostSound = "comboLost";

  static void Describe(Fields<TrickHud>& f);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void OnTrickLanded(const TrickEvent& e) override;
  void OnComboEnded(const ComboEvent& e) override;

  // Whether the texts are shown now (not under the pause panel or an advertisement).
  bool shown() const;

 private:
  void ShowCombo();
  void ShowTotals();
  void Fade(Text* text, double since, const Color& color);
  void Play(SoundId sound, float pitch) const;

  TrickSubscription subscription_{*this};
  TrickTracker* tracker_ = nullptr;  // the subscription's, for short
  PlayerMode* mode_ = nullptr;
  ScreenCover cover_;
  SoundId landed_, lost_;
  double trickAt_ = -1e9, comboEndedAt_ = -1e9;
  Color trickColor_{1, 1, 1, 1}, pointsColor_{1, 1, 1, 1}, comboColor_{1, 1, 1, 1};
  int shownComboPoints_ = -1, shownComboCount_ = -1, shownScore_ = -1, shownMoney_ = -1;
};

}  // namespace bg
