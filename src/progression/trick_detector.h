// Tells tricks from the bicycle's motion, one physics step at a time: flights (take-off to
// touch-down, with their turns, height and length), wheelies, and whether the landing held. Plain
// data in, plain data out, so that it can be driven without a scene; allocates nothing.
#pragma once

#include "platform/math.h"
#include "progression/trick_events.h"
#include "progression/trick_table.h"

namespace bg {

// The bicycle as one physics step leaves it.
struct MotionSample {
  double time = 0;  // s of game time
  Quat rotation;    // the frame's
  Vec3 position;    // the frame's origin
  Vec3 velocity;    // the frame's body
  // m between each tyre and the ground below it (measured square to the ground's slope), or
  // kFar when there is none near.
  float frontGap = 0, rearGap = 0;
  float clearance = 0;          // m the frame stands above its riding height over the ground below
  bool riding = true;           // the rider is on and the bicycle is driven
  bool thrown = false;          // the rider has been thrown off
  double hopReleasedAt = -1e9;  // s: when the hop control was last let go
};

class TrickDetector {
 public:
  enum class Outcome {
    None,
    Landed,  // a trick ended and held: result() and landing()
    Bailed,  // the rider was thrown: result() is what was under way (possibly nothing)
  };

  explicit TrickDetector(const TrickDetection* rules = nullptr) : rules_(rules) {}
  void SetRules(const TrickDetection* rules) { rules_ = rules; }

  Outcome Step(const MotionSample& s);
  // The trick that the last Landed or Bailed step ended.
  const TrickMeasure& result() const { return result_; }
  Landing landing() const { return landing_; }
  // A trick is under way (in the air, on the rear wheel, or a landing settling): a combo waits.
  bool busy() const { return phase_ == Phase::Air || phase_ == Phase::Settling || wheelie(); }
  bool inAir() const { return phase_ == Phase::Air; }
  // Forgets what is under way (the bicycle was put somewhere else).
  void Reset();

  static constexpr float kFar = 1e6f;
  // Largest move of the frame in one step still taken as motion, m.
  static constexpr float kMaxStepMove = 5;

 private:
  enum class Phase { Idle, Ground, Wheelie, Air, Settling, Thrown };

  Outcome Ride(const MotionSample& s);
  Outcome Ground(const MotionSample& s);
  Outcome Wheelie(const MotionSample& s);
  Outcome Air(const MotionSample& s);
  Outcome Settle(const MotionSample& s);
  Outcome Throw(double time);
  bool Down(float gap) const { return gap <= rules().wheelLift; }
  void TakeOff(const MotionSample& s);
  bool Turn(const MotionSample& s, Vec3& turn, Quat& before);
  void AddTurn(Vec3 turn, Quat before);
  Vec3 Lateral(Quat rotation);
  bool CountsAsTrick() const;
  void TouchDown(const MotionSample& s);
  Outcome EndWheelie(double endTime, Vec3 endPosition);
  bool wheelie() const { return phase_ == Phase::Wheelie && wheelieLongEnough_; }

  const TrickDetection* rules_;
  TrickDetection defaults_;
  const TrickDetection& rules() const { return rules_ ? *rules_ : defaults_; }

  Phase phase_ = Phase::Idle;
  TrickMeasure current_;  // the trick under way
  TrickMeasure result_;   // the last one ended
  Landing landing_ = Landing::Clean;
  Landing pendingLanding_ = Landing::Clean;
  double start_ = 0;            // s: take-off, or the front tyre's lift
  double settleUntil_ = 0;      // s
  double frontDownSince_ = -1;  // s; < 0 while the front tyre is up
  Vec3 startPosition_;
  Vec3 frontDownPosition_;
  Quat lastRotation_;
  Vec3 lateral_ = Vec3::Right();
  Vec3 lastPosition_;
  bool wheelieLongEnough_ = false;
  bool haveLast_ = false;
};

}  // namespace bg
