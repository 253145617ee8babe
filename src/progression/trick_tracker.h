// Tricks, score and combos of the bicycle it sits on: each physics step it reads the bicycle's
// motion, names and scores each trick as it lands (from the trick table), chains tricks into
// combos and, when a combo ends, adds it to the ride's score and pays for it through the
// wallet. A bail (the rider thrown) loses the combo unpaid. Allocates nothing while riding.
//
// Others follow it through TrickListener (trick_events.h) or read the public fields below,
// which are also the trace's (TrickTracker.lastTrick, ...).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "progression/combo.h"
#include "progression/trick_detector.h"
#include "progression/trick_events.h"
#include "progression/trick_table.h"

namespace bg {

class BicycleController;
class BicycleStatus;
class PlayerMode;

class TrickTracker : public Component {
 public:
  TrickTable* tricks = nullptr;  // required: names, thresholds, points, pay

  // State, for the trace and the display.
  std::string lastTrick;    // name of the last trick landed or bailed
  int lastTrickPoints = 0;  // its points after the landing's factor (0 for a bail)
  std::string lastLanding;  // "clean", "sketchy" or "bail"; empty before the first trick
  int comboPoints = 0;      // points of the combo under way, before the multiplier
  int comboCount = 0;       // tricks in it
  int comboMultiplier = 1;
  int rideScore = 0;    // totals of the combos ended in this ride
  int bestCombo = 0;    // best combo total ever (stored)
  int moneyEarned = 0;  // money paid into the wallet in this ride
  int diamondsEarned = 0;
  int tricksLanded = 0;      // in this ride
  TrickMeasure lastMeasure;  // the size of the last trick landed or bailed

  static void Describe(Fields<TrickTracker>& f);

  void AddListener(TrickListener& listener);
  void RemoveListener(TrickListener& listener);

  // The tracker of the bicycle in play, or null: the given PlayerMode's (found once, as a
  // per-frame search of the scene would cost), or without one the scene's first bicycle's.
  static TrickTracker* InPlay(const Scene& scene, const PlayerMode* mode);

  // Seconds left before the combo under way ends by itself; the full window while a trick is
  // under way, 0 without a combo.
  float comboTimeLeft() const;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

  static const char* LandingName(Landing landing);
  static constexpr int kNameCapacity = 96;

 private:
  void NoteHop();
  MotionSample Sample() const;
  float TyreGap(const Object* wheel) const;
  void Land();
  void Bail();
  void FollowCombo(const MotionSample& s);
  void EndCombo();
  void Pay(ComboEvent& combo);
  void PayFirstDoubleFlip(const TrickMeasure& m);
  void ShowCombo();

  BicycleController* controller_ = nullptr;
  BicycleStatus* status_ = nullptr;
  PlayerMode* mode_ = nullptr;
  TrickDetection defaultDetection_;
  ComboRules defaultCombo_;
  TrickDetector detector_;
  Combo combo_{defaultCombo_};
  std::vector<TrickListener*> listeners_;
  float wheelRadius_ = 0.33f;
  double hopReleasedAt_ = -1e9;
  double now_ = 0;
  bool doubleFlipPaid_ = false;
  bool warnedNoWallet_ = false;
  char name_[kNameCapacity] = {};
};

// Keeps a listener subscribed to one tracker at a time, following the bicycle in play as it
// changes (the loader's choice, a scene's own switch). Follow(nullptr) before the listener goes.
class TrickSubscription {
 public:
  explicit TrickSubscription(TrickListener& listener) : listener_(listener) {}
  void Follow(TrickTracker* tracker);
  TrickTracker* tracker() const { return tracker_; }

 private:
  TrickListener& listener_;
  TrickTracker* tracker_ = nullptr;
};

}  // namespace bg
