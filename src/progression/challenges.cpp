/*
 * Measures the ridden bicycle against the open challenges, then pays, stores and announces what it
 * completes. OnStart gives `progress` one entry per table entry, in the same order, so one index
 * serves both. OnPhysicsStep builds a Motion from the change in position and passes it to the
 * check for each kind; trick, air time, wheelie and combo challenges are fed by the tracker's
 * callbacks instead. Checks save figures through RaiseFigure and finish through Complete, whose
 * `done` flag keeps later steps and callbacks away from that challenge.
 */
#include "progression/challenges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bicycle/bicycle_controller.h"
#include "game_flow/bicycle_reset.h"
#include "game_flow/ciclo.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/prefs.h"
#include "progression/interface_updates.h"
#include "progression/time_trial.h"
#include "progression/trick_tracker.h"

namespace bg {
namespace {

constexpr const char* kType = "Challenges";
// A bicycle that moved further than this in one physics step was put somewhere, not ridden.
constexpr float kMaxStepMetres = 3;

bool InAny(const std::vector<ChallengeZone>& zones, Vec3 p) {
  return std::any_of(zones.begin(), zones.end(),
                     [p](const ChallengeZone& z) { return z.Contains(p); });
}

}  // namespace

void ChallengeProgress::Describe(Fields<ChallengeProgress>& f) {
  using P = ChallengeProgress;
  f("done", &P::done)("figure", &P::figure)("stage", &P::stage)("timer", &P::timer);
  f("pendingLand", &P::pendingLand)("wasInFirst", &P::wasInFirst)("metres", &P::metres);
}

void Challenges::Describe(Fields<Challenges>& f) {
  using C = Challenges;
  f.Required("table", &C::table);
  f("timeTrial", &C::timeTrial)("banner", &C::banner)("bannerTitle", &C::bannerTitle);
  f("bannerReward", &C::bannerReward)("bannerSeconds", &C::bannerSeconds).Min(0);
  f("sound", &C::sound)("landingSeconds", &C::landingSeconds).Min(0);
  f("completed", &C::completed)("lastCompleted", &C::lastCompleted)("progress", &C::progress);
}

void Challenges::OnStart() {
  rider_.Gather(scene());
  if (!timeTrial) timeTrial = scene().FindObjectOfType<TimeTrial>(true);
  // IndexOf works out an index from an entry's address, so the checks must be handed references
  // into this vector, never copies.
  progress.assign(table->challenges.size(), ChallengeProgress{});
  completed = 0;
  figureKeys_.clear();
  doneKeys_.clear();
  for (const ChallengeDef& c : table->challenges) {
    figureKeys_.push_back(pref_keys::ChallengeProgressKey(c.id));
    doneKeys_.push_back(pref_keys::ChallengeDoneKey(c.id));
  }
  Prefs* prefs = engine().services().prefs;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    // Every figure has its key from the first start on: the store allocates for a new key, and a
    // trick landed mid-ride must not.
    if (prefs && !prefs->HasKey(figureKeys_[i])) prefs->SetInt(figureKeys_[i], 0);
    const StoredChallenge stored = ReadStoredChallenge(*this, table->challenges[i]);
    progress[i].done = stored.done;
    progress[i].figure = stored.figure;
    if (stored.done) ++completed;
  }
  // Banner texts are later assigned from `buffer_`, so with this room set aside the assignment
  // need not allocate during a ride.
  for (Text* t : {bannerTitle, bannerReward})
    if (t) t->text.reserve(sizeof buffer_);
  lastCompleted.reserve(sizeof buffer_);
  SetActiveIfChanged(banner, false);
  if (const Audio* audio = engine().services().audio) soundId_ = audio->Find(sound);
}

// ---- each step ----

void Challenges::OnPhysicsStep() {
  Object* bike = rider_.Find();
  const bool riding = bike && rider_.Riding();
  // `riding_` still holds the bicycle of the step before, so the listener moves over when the
  // bicycle changes, also when it changes to none.
  if (bike != riding_) FollowTricks(bike);
  // Entered on every step without riding and on the first step with another bicycle. In the second
  // case the step goes on below, but with no last position it counts no distance or speed.
  if (bike != riding_ || !riding) {
    riding_ = bike;
    hasLast_ = false;
    // `wasRiding_` limits this to the step on which riding ends or the bicycle changes; further
    // steps on foot have no attempts to drop.
    if (wasRiding_) StartAttemptsAgain();
    wasRiding_ = false;
    // Takes over the count of this bicycle, so that resets made before now do not look like a new
    // one below.
    if (BicycleReset* reset = rider_.reset()) resetsSeen_ = reset->resets;
    if (!riding) {
      // The trial's best is kept whatever the rider does now.
      for (std::size_t i = 0; i < progress.size(); ++i)
        if (!progress[i].done) CheckTrial(table->challenges[i], progress[i]);
      return;
    }
  }
  // A reset ends the attempts under way but leaves the figures. Forgetting the last position keeps
  // the jump to the new place from counting as metres ridden.
  if (BicycleReset* reset = rider_.reset(); reset && reset->resets != resetsSeen_) {
    resetsSeen_ = reset->resets;
    hasLast_ = false;
    StartAttemptsAgain();
  }
  Motion m;
  m.position = bike->position();
  m.airborne = rider_.controller() && rider_.controller()->isAirborne;
  m.night = Ciclo::DayNightDetecti == 1;
  if (hasLast_) {
    const Vec3 d = m.position - lastPosition_;
    // Height is left out, so this is distance over the ground. With a step of 0.02 s, 0.2 m gives
    // 10 m/s; a move beyond the limit leaves both distance and speed at 0.
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat <= kMaxStepMetres) {
      m.ridden = flat;
      m.speed = flat / engine().time().fixedDeltaTime();
    }
  }
  for (std::size_t i = 0; i < progress.size(); ++i)
    if (!progress[i].done) Check(table->challenges[i], progress[i], m);
  // Updated after the checks, because CheckJump compares with the step before. On the first
  // airborne step `lastGrounded_` therefore still holds the point of take-off.
  if (!m.airborne) lastGrounded_ = m.position;
  wasAirborne_ = m.airborne;
  lastPosition_ = m.position;
  hasLast_ = true;
  wasRiding_ = true;
}

// Clears what belongs to one attempt. `figure`, `done` and the waiting fraction in `metres` stay,
// as they add up over all rides.
void Challenges::StartAttemptsAgain() {
  for (ChallengeProgress& p : progress) {
    p.stage = 0;
    p.timer = 0;
    p.pendingLand = 0;
    p.wasInFirst = false;
  }
  // Without this, a bicycle put back on the ground after a reset in the air would look as if it
  // had just landed.
  wasAirborne_ = false;
}

void Challenges::Check(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  switch (c.kind) {
    case ChallengeKind::RideDistance:
      return CheckDistance(c, p, m);
    case ChallengeKind::ReachZone:
      return CheckZone(c, p, m);
    case ChallengeKind::Route:
      return CheckRoute(c, p, m);
    case ChallengeKind::Jump:
      return CheckJump(c, p, m);
    case ChallengeKind::ReachSpeed:
      return CheckSpeed(c, p, m);
    case ChallengeKind::TrialTime:
      return CheckTrial(c, p);
    case ChallengeKind::Trick:
    case ChallengeKind::AirTime:
    case ChallengeKind::Wheelie:
    case ChallengeKind::Combo:
      return;  // told by the trick tracker
  }
}

// ---- tricks ----

void Challenges::FollowTricks(Object* bike) {
  TrickTracker* tracker = bike ? bike->GetComponent<TrickTracker>() : nullptr;
  if (tracker == tricks_) return;
  // The old tracker may have gone with its bicycle, so it is asked whether it is alive before it
  // is told to let go.
  if (tricks_ && tricks_->alive()) tricks_->RemoveListener(*this);
  tricks_ = tracker;
  if (tricks_) tricks_->AddListener(*this);
}

// Takes this listener off the tracker, which could otherwise call it after its end.
void Challenges::OnDestroy() {
  if (tricks_ && tricks_->alive()) tricks_->RemoveListener(*this);
  tricks_ = nullptr;
}

void Challenges::OnTrickLanded(const TrickEvent& trick) {
  if (trick.landing == Landing::Bail || !trick.measure) return;
  const TrickMeasure& m = *trick.measure;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const ChallengeDef& c = table->challenges[i];
    ChallengeProgress& p = progress[i];
    if (p.done) continue;
    if (c.kind == ChallengeKind::Trick && Counts(trick.name, c.trick)) {
      Complete(c, p);
    } else if (c.kind == ChallengeKind::AirTime && m.flight()) {
      // The stored figure is cut to whole tenths, 1.87 s giving 18, while the goal is tested
      // against the full time. The max keeps a shorter flight from lowering the best.
      RaiseFigure(c, p, std::max(p.figure, static_cast<int>(m.airTime * 10)));
      if (m.airTime >= c.goal) Complete(c, p);
    } else if (c.kind == ChallengeKind::Wheelie && m.wheelieTime > 0) {
      RaiseFigure(c, p, std::max(p.figure, static_cast<int>(m.distance)));
      if (m.distance >= c.goal) Complete(c, p);
    }
  }
}

bool Challenges::Counts(std::string_view landed, const std::string& wanted) const {
  const TrickTable* trickTable = tricks_ ? tricks_->tricks : nullptr;
  // Without a trick table the name is matched by the wanted word alone.
  return trickTable ? trickTable->Includes(landed, wanted) : HasWord(landed, wanted);
}

void Challenges::OnComboEnded(const ComboEvent& combo) {
  if (combo.lost) return;
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const ChallengeDef& c = table->challenges[i];
    ChallengeProgress& p = progress[i];
    if (p.done || c.kind != ChallengeKind::Combo) continue;
    RaiseFigure(c, p, std::max(p.figure, combo.total));
    if (static_cast<float>(combo.total) >= c.goal) Complete(c, p);
  }
}

// Whole metres are stored as they are ridden; the fraction waits for the next one.
void Challenges::CheckDistance(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  if (c.nightOnly && !m.night) return;
  p.metres += m.ridden;
  if (p.metres < 1) return;
  const int whole = static_cast<int>(p.metres);
  p.metres -= static_cast<float>(whole);
  // A running total, not a best, hence the sum where other kinds take the max. With 0.6 m waiting
  // and 0.5 m ridden, 1 is added and about 0.1 m waits on.
  RaiseFigure(c, p, p.figure + whole);
  if (static_cast<float>(p.figure) >= c.goal) Complete(c, p);
}

void Challenges::CheckZone(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  const bool there = (!c.grounded || !m.airborne) && InAny(c.zones, m.position);
  // The hold must be one unbroken stretch: a step outside, or in the air when `grounded` is set,
  // drops it to 0. The zones count together, so passing between two that overlap keeps the time,
  // and a hold of 0 completes on the first step inside.
  p.timer = there ? p.timer + engine().time().fixedDeltaTime() : 0;
  if (there && p.timer >= c.hold) Complete(c, p);
}

// Coming into the first place starts the attempt, and starts it again while nothing further
// has been reached; the places after it must follow in order.
void Challenges::CheckRoute(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  const int places = static_cast<int>(c.zones.size());
  if (p.stage > 0) {
    p.timer += engine().time().fixedDeltaTime();
    // The attempt lapses, and the next needs a fresh entry: a rider still inside the first place
    // must leave it and come back.
    if (c.timeLimit > 0 && p.timer > c.timeLimit) p.stage = 0;
  }
  const bool inFirst = c.zones.front().Contains(m.position);
  // With the second place already reached, riding through the first again changes neither stage
  // nor timer.
  if (inFirst && !p.wasInFirst && p.stage <= 1) {
    p.stage = 1;
    p.timer = 0;
    RaiseFigure(c, p, std::max(p.figure, 1));
  }
  p.wasInFirst = inFirst;
  // `stage` counts the places passed and so is also the index of the next: after two places,
  // zones[2] is awaited. Where the first two places overlap, both can be reached in one step.
  if (p.stage < 1 || !c.zones[static_cast<std::size_t>(p.stage)].Contains(m.position)) return;
  ++p.stage;
  RaiseFigure(c, p, std::max(p.figure, p.stage));
  if (p.stage == places) Complete(c, p);
}

// A take-off from the first zone and a landing in the second, ridden away from.
void Challenges::CheckJump(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  const float dt = engine().time().fixedDeltaTime();
  // Judged by the last point on the ground, since the bicycle may already be out of the zone on
  // its first airborne step.
  if (m.airborne && !wasAirborne_) p.stage = c.zones[0].Contains(lastGrounded_) ? 1 : 0;
  if (!m.airborne && wasAirborne_) {
    // The max keeps the wait above 0: with `landingSeconds` at 0 it is one step long and runs out
    // just below, on the step of the landing. A longer wait is cancelled by StartAttemptsAgain if
    // the bicycle is reset or left.
    if (p.stage == 1 && c.zones[1].Contains(m.position))
      p.pendingLand = std::max(dt, landingSeconds);
    p.stage = 0;
  }
  if (p.pendingLand <= 0) return;
  p.pendingLand -= dt;
  if (p.pendingLand <= 0) Complete(c, p);
}

void Challenges::CheckSpeed(const ChallengeDef& c, ChallengeProgress& p, const Motion& m) {
  // Speed in the air does not count, neither for the best nor for the goal.
  if (m.airborne) return;
  const int tenths = static_cast<int>(m.speed * 10);
  if (tenths > p.figure) RaiseFigure(c, p, tenths);
  if (m.speed >= c.goal) Complete(c, p);
}

// Tests the kind itself, because OnPhysicsStep calls it for every open challenge while nobody
// rides.
void Challenges::CheckTrial(const ChallengeDef& c, ChallengeProgress& p) {
  if (c.kind != ChallengeKind::TrialTime || !timeTrial || timeTrial->bestTime <= 0) return;
  // Here lower is better, so the time is rounded up and the stored best never looks faster than it
  // was: 58.31 s gives 584. A figure of 0 means no time yet, and a time equal to the goal does not
  // complete.
  const int tenths = static_cast<int>(std::ceil(timeTrial->bestTime * 10));
  if (p.figure == 0 || tenths < p.figure) RaiseFigure(c, p, tenths);
  if (timeTrial->bestTime < c.goal) Complete(c, p);
}

// Stores a figure that differs, whether higher or lower: callers take the max themselves, and
// CheckTrial passes falling times. An equal figure returns early, so steps that bring nothing new
// write nothing.
void Challenges::RaiseFigure(const ChallengeDef&, ChallengeProgress& p, int figure) {
  if (figure == p.figure) return;
  p.figure = figure;
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(figureKeys_[IndexOf(p)], figure);
}

// ---- completion ----

// Paid and stored in one frame: the store writes both in one transaction, so a kill never pays
// a reward twice or stores one as paid that was not.
void Challenges::Complete(const ChallengeDef& c, ChallengeProgress& p) {
  DinheiroCarteira* wallet = DinheiroCarteira::dinheiro();
  // Returning before anything is changed leaves the challenge open, neither paid nor stored as
  // done. The flag keeps the log to one line however often this is reached.
  if (!wallet) {
    if (!walletMissingLogged_)
      LogFrom(*this, kType, "no wallet in this scene; completed challenges wait to be paid");
    walletMissingLogged_ = true;
    return;
  }
  if (c.money > 0) wallet->Dinheiro(c.money);
  if (c.diamonds > 0) wallet->Diamantes(c.diamonds);
  p.done = true;
  p.stage = 0;
  p.timer = 0;
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(pref_keys::ChallengeDoneKey(c.id), 1);
  ++completed;
  lastCompleted.assign(c.name);
  ShowBanner(c);
  if (Audio* audio = engine().services().audio) audio->PlayOneShot(soundId_, 0.9f, 1);
}

void Challenges::ShowBanner(const ChallengeDef& c) {
  // A second completion while the banner is up replaces its texts and starts its time again.
  bannerAge_ = 0;
  if (bannerTitle) {
    std::snprintf(buffer_, sizeof buffer_, "Challenge complete: %s", c.name.c_str());
    bannerTitle->text.assign(buffer_);
  }
  if (bannerReward) {
    DescribeReward(c, buffer_, sizeof buffer_);
    bannerReward->text.assign(buffer_);
  }
  SetActiveIfChanged(banner, true);
}

void Challenges::OnFrame() {
  // The age starts at 1e9 and stays above the limit once the banner is hidden, so frames with no
  // banner up end here.
  if (bannerAge_ > bannerSeconds) return;
  bannerAge_ += engine().time().deltaTime();
  if (bannerAge_ > bannerSeconds) SetActiveIfChanged(banner, false);
}

}  // namespace bg
