// The park's challenges while riding: each physics step the bicycle in play is measured against
// every challenge not done yet. A completed challenge pays its reward once, through the wallet,
// and is stored as done in the same frame; a banner and a sound tell the rider. Progress figures
// (metres ridden, places reached, best speed) are stored as they grow, so a restart, or a kill,
// loses at most what the store had not written yet.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "progression/challenge_store.h"
#include "progression/challenge_table.h"
#include "progression/ridden_bicycle.h"
#include "progression/trick_events.h"

namespace bg {

class TimeTrial;
class TrickTracker;

// One challenge's state: what the store holds, and the attempt on.
struct ChallengeProgress {
  bool done = false;
  int figure = 0;         // best so far, stored (challenge_table.h gives the unit)
  int stage = 0;          // Route: places passed in this attempt
  float timer = 0;        // Route: s since its first place; ReachZone: s held in a zone
  float pendingLand = 0;  // Jump: s left before a landing in the zone counts
  bool wasInFirst = false;
  float metres = 0;  // RideDistance: ridden but not yet a whole stored metre
  static void Describe(Fields<ChallengeProgress>& f);
};

class Challenges : public Component, public TrickListener {
 public:
  ChallengeTable* table = nullptr;
  TimeTrial* timeTrial = nullptr;  // for challenges on its best time; the scene's when not set
  Object* banner = nullptr;        // optional: shown for a while when one is completed
  Text* bannerTitle = nullptr;
  Text* bannerReward = nullptr;
  float bannerSeconds = 4;
  std::string sound = "challenge";  // played when one is completed; none when no such sound
  float landingSeconds = 0.5f;      // a jump's landing counts when the rider still rides after it
  // State, for traces.
  int completed = 0;  // challenges done, those of earlier rides included
  std::string lastCompleted;
  std::vector<ChallengeProgress> progress;  // one per challenge of the table

  static void Describe(Fields<Challenges>& f);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDestroy() override;

  // From the trick tracker of the bicycle ridden.
  void OnTrickLanded(const TrickEvent& trick) override;
  void OnComboEnded(const ComboEvent& combo) override;

 private:
  struct Motion {
    Vec3 position;
    float ridden = 0;  // horizontal m since the last step
    float speed = 0;   // m/s along the ground
    bool airborne = false;
    bool night = false;
  };
  void Check(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckDistance(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckZone(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckRoute(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckJump(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckSpeed(const ChallengeDef& c, ChallengeProgress& p, const Motion& m);
  void CheckTrial(const ChallengeDef& c, ChallengeProgress& p);
  void RaiseFigure(const ChallengeDef& c, ChallengeProgress& p, int figure);
  std::size_t IndexOf(const ChallengeProgress& p) const {
    return static_cast<std::size_t>(&p - progress.data());
  }
  void Complete(const ChallengeDef& c, ChallengeProgress& p);
  void StartAttemptsAgain();
  void FollowTricks(Object* bike);
  // Whether a landed trick counts for a trick challenge (by the ridden bicycle's trick table).
  bool Counts(std::string_view landed, const std::string& wanted) const;
  void ShowBanner(const ChallengeDef& c);

  RiddenBicycle rider_;
  TrickTracker* tricks_ = nullptr;  // listened to
  // Each challenge's stored keys, spelled once: a key built in a step would allocate.
  std::vector<std::string> figureKeys_, doneKeys_;
  Object* riding_ = nullptr;
  bool hasLast_ = false;
  bool wasRiding_ = false;
  bool wasAirborne_ = false;
  Vec3 lastPosition_;
  Vec3 lastGrounded_;  // where the wheels last touched, for take-offs
  int resetsSeen_ = 0;
  float bannerAge_ = 1e9f;
  bool walletMissingLogged_ = false;
  SoundId soundId_;
  char buffer_[160] = {};
};

}  // namespace bg
