#include "progression/trick_tracker.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

constexpr std::string_view kType = "TrickTracker";
// The ground under a tyre is looked for down to where a slope this steep (its normal's vertical
// part) would still carry it; steeper ground reads as air.
constexpr float kSteepestGround = 0.3f;

int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

}  // namespace

void TrickTracker::Describe(Fields<TrickTracker>& f) {
  using T = TrickTracker;
  f.Required("tricks", &T::tricks);
  f("lastTrick", &T::lastTrick)("lastTrickPoints", &T::lastTrickPoints);
  f("lastLanding", &T::lastLanding)("comboPoints", &T::comboPoints);
  f("comboCount", &T::comboCount)("comboMultiplier", &T::comboMultiplier);
  f("rideScore", &T::rideScore)("bestCombo", &T::bestCombo)("moneyEarned", &T::moneyEarned);
  f("diamondsEarned", &T::diamondsEarned)("tricksLanded", &T::tricksLanded);
  f("lastMeasure", &T::lastMeasure);
}

const char* TrickTracker::LandingName(Landing landing) {
  switch (landing) {
    case Landing::Clean:
      return "clean";
    case Landing::Sketchy:
      return "sketchy";
    case Landing::Bail:
      return "bail";
  }
  return "";
}

void TrickTracker::AddListener(TrickListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void TrickTracker::RemoveListener(TrickListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

TrickTracker* TrickTracker::InPlay(const Scene& scene, const PlayerMode* mode) {
  BicycleController* bike = mode ? mode->controller() : PlayerMode::BicycleIn(scene);
  return bike ? bike->GetComponent<TrickTracker>() : nullptr;
}

void TrickSubscription::Follow(TrickTracker* tracker) {
  if (tracker == tracker_) return;
  if (tracker_ && tracker_->alive()) tracker_->RemoveListener(listener_);
  tracker_ = tracker;
  if (tracker_) tracker_->AddListener(listener_);
}

float TrickTracker::comboTimeLeft() const {
  if (!combo_.active()) return 0;
  const float window = tricks ? tricks->combo.window : defaultCombo_.window;
  if (detector_.busy()) return window;
  return std::max(0.0f, window - static_cast<float>(now_ - combo_.lastTime()));
}

// Room for the longest texts up front, so that writing them while riding never allocates.
void TrickTracker::OnCreate() {
  lastTrick.reserve(kNameCapacity);
  lastLanding.reserve(16);
  listeners_.reserve(8);
}

void TrickTracker::OnStart() {
  controller_ = GetComponent<BicycleController>();
  status_ = GetComponent<BicycleStatus>();
  mode_ = PlayerMode::Of(scene());
  if (!controller_) LogFrom(*this, kType, "no BicycleController on this object; no tricks");
  if (controller_ && controller_->fPhysicsWheel) {
    if (const auto* tyre = controller_->fPhysicsWheel->GetComponent<SphereCollider>())
      wheelRadius_ = tyre->radius;
  }
  if (tricks) {
    detector_.SetRules(&tricks->detection);
    combo_ = Combo(tricks->combo);
  } else {
    detector_.SetRules(&defaultDetection_);
  }
  bestCombo = ReadStoredInt(*this, kType, pref_keys::kBestCombo, "starting from 0").value_or(0);
  doubleFlipPaid_ =
      ReadStoredInt(*this, kType, pref_keys::kDoubleFlipDiamond, "paying it again").value_or(0) !=
      0;
}

// The hop's release is sampled once per frame and holds until the next sample, over the physics
// steps between; it is noted in both, as a frame may run no step.
void TrickTracker::OnFrame() {
  NoteHop();
}

void TrickTracker::NoteHop() {
  if (controller_ && controller_->bunnyHopInputState == -1) hopReleasedAt_ = engine().time().time();
}

void TrickTracker::OnPhysicsStep() {
  if (!controller_ || !tricks) return;
  now_ = engine().time().time();
  NoteHop();
  const MotionSample s = Sample();
  switch (detector_.Step(s)) {
    case TrickDetector::Outcome::Landed:
      Land();
      break;
    case TrickDetector::Outcome::Bailed:
      Bail();
      break;
    case TrickDetector::Outcome::None:
      break;
  }
  FollowCombo(s);
}

MotionSample TrickTracker::Sample() const {
  MotionSample s;
  s.time = now_;
  // The player's mode where a scene keeps one (it also knows a bicycle parked or not in play);
  // a test bench's lone bicycle answers for itself.
  if (mode_ && mode_->bicycleObject() == &object()) {
    s.thrown = mode_->thrown();
    s.riding = mode_->riding();
  } else if (mode_) {
    s.thrown = s.riding = false;
  } else {
    s.thrown = status_ && status_->dislodged;
    s.riding = !s.thrown && (!status_ || status_->onBike);
  }
  s.riding = s.riding && controller_->isActiveAndEnabled();
  s.hopReleasedAt = hopReleasedAt_;
  if (!s.riding) return s;
  const Object& frame = object();
  s.rotation = frame.rotation();
  s.position = frame.position();
  if (controller_->rb) s.velocity = controller_->rb->velocity();
  s.frontGap = TyreGap(controller_->fPhysicsWheel);
  s.rearGap = TyreGap(controller_->rPhysicsWheel);
  // The drive step's own ray (of the step before) starts 1 m above the frame; the frame rides on
  // the axle line.
  s.clearance = controller_->groundHit.distance - 1 - wheelRadius_;
  return s;
}

// The gap under a tyre: how much farther the ground below its centre lies than the tyre would
// stand on it at that slope. Looked for only as far as the wheelie's lift needs.
float TrickTracker::TyreGap(const Object* wheel) const {
  Physics* physics = engine().services().physics;
  if (!wheel || !physics) return 0;
  const float lift = std::max(tricks->detection.wheelLift, tricks->detection.wheelieLift);
  RaycastHit hit;
  const float reach = wheelRadius_ / kSteepestGround + lift + 0.01f;
  if (!physics->Raycast(wheel->position(), Vec3::Down(), hit, reach)) return TrickDetector::kFar;
  return hit.distance - wheelRadius_ / std::max(hit.normal.y, kSteepestGround);
}

void TrickTracker::Land() {
  const TrickMeasure& m = detector_.result();
  bool turned = false;
  const int base = tricks->Score(m, name_, sizeof name_, false, &turned);
  if (base <= 0 && name_[0] == '\0') return;  // reached no entry of the table
  const Landing landing = detector_.landing();
  const float factor = landing == Landing::Clean ? 1.0f : tricks->detection.sketchyFactor;
  const int points = static_cast<int>(std::lround(static_cast<float>(base) * factor));
  combo_.Add(points, now_);
  lastTrick.assign(name_);
  lastMeasure = m;
  lastTrickPoints = points;
  lastLanding.assign(LandingName(landing));
  ++tricksLanded;
  ShowCombo();
  const TrickEvent event{lastTrick, points, landing, &m, turned, combo_.count(), combo_.points()};
  for (TrickListener* l : listeners_)
    l->OnTrickLanded(event);
  PayFirstDoubleFlip(m);
}

void TrickTracker::Bail() {
  const TrickMeasure& m = detector_.result();
  bool turned = false;
  tricks->Score(m, name_, sizeof name_, true, &turned);
  const bool attempted = name_[0] != '\0';
  if (!attempted && !combo_.active()) return;  // a plain crash loses nothing
  lastLanding.assign(LandingName(Landing::Bail));
  if (attempted) {
    lastTrick.assign(name_);
    lastMeasure = m;
    lastTrickPoints = 0;
    const TrickEvent event{lastTrick, 0, Landing::Bail, &m, turned, 0, 0};
    for (TrickListener* l : listeners_)
      l->OnTrickLanded(event);
  }
  if (!combo_.active()) return;
  ComboEvent lost{combo_.count(), combo_.points(), combo_.multiplier(), 0, 0, 0, true};
  combo_.Clear();
  ShowCombo();
  for (TrickListener* l : listeners_)
    l->OnComboEnded(lost);
}

// A combo stays open while a trick is under way and ends, paid, once the window passes without
// a new one, the bicycle stops, or the rider gets off.
void TrickTracker::FollowCombo(const MotionSample& s) {
  if (!combo_.active() || s.thrown) return;
  if (detector_.busy()) {
    combo_.Hold(now_);
    return;
  }
  const float lift = tricks->detection.wheelLift;
  const bool grounded = s.frontGap <= lift && s.rearGap <= lift;
  const bool stopped = grounded && s.velocity.Length() < tricks->combo.stopSpeed;
  if (!s.riding || stopped || combo_.Expired(now_)) EndCombo();
}

void TrickTracker::EndCombo() {
  ComboEvent ended{combo_.count(), combo_.points(), combo_.multiplier(), combo_.total(), 0, 0,
                   false};
  combo_.Clear();
  ShowCombo();
  rideScore = SaturatingAdd(rideScore, ended.total);
  Pay(ended);
  if (ended.total > bestCombo) {
    bestCombo = ended.total;
    if (Prefs* prefs = engine().services().prefs) prefs->SetInt(pref_keys::kBestCombo, bestCombo);
  }
  for (TrickListener* l : listeners_)
    l->OnComboEnded(ended);
}

void TrickTracker::Pay(ComboEvent& combo) {
  combo.money = combo.total / tricks->pay.pointsPerMoney;
  combo.diamonds = combo.total >= tricks->pay.diamondComboScore ? 1 : 0;
  DinheiroCarteira* wallet = DinheiroCarteira::dinheiro();
  if (!wallet) {
    if (!warnedNoWallet_) LogFrom(*this, kType, "no wallet in this scene; combos pay nothing");
    warnedNoWallet_ = true;
    combo.money = combo.diamonds = 0;
    return;
  }
  if (combo.money > 0) wallet->Dinheiro(combo.money);
  if (combo.diamonds > 0) wallet->Diamantes(combo.diamonds);
  moneyEarned = SaturatingAdd(moneyEarned, combo.money);
  diamondsEarned = SaturatingAdd(diamondsEarned, combo.diamonds);
}

// The first trick ever with this many flips pays a diamond, once.
void TrickTracker::PayFirstDoubleFlip(const TrickMeasure& m) {
  const float turns = (std::fabs(m.flip) + tricks->detection.flipAllowance) / 360;
  if (doubleFlipPaid_ || turns < static_cast<float>(tricks->pay.diamondFlips)) return;
  DinheiroCarteira* wallet = DinheiroCarteira::dinheiro();
  if (!wallet) return;
  doubleFlipPaid_ = true;
  wallet->Diamantes(1);
  ++diamondsEarned;
  if (Prefs* prefs = engine().services().prefs) prefs->SetInt(pref_keys::kDoubleFlipDiamond, 1);
}

void TrickTracker::ShowCombo() {
  comboPoints = combo_.points();
  comboCount = combo_.count();
  comboMultiplier = combo_.multiplier();
}

}  // namespace bg
