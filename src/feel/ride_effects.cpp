#include "feel/ride_effects.h"

#include <cmath>

#include "bicycle/bicycle_controller.h"
#include "bicycle/ground_surface.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace bg {
namespace {

bool Dusty(SurfaceDetail s) {
  return s == SurfaceDetail::Dirt;
}
// Grass takes no mark a player would see; everything firm does.
bool TakesMarks(SurfaceDetail s) {
  return s != SurfaceDetail::Grass;
}

}  // namespace

void RideEffects::Describe(Fields<RideEffects>& f) {
  using R = RideEffects;
  f("skidSlip", &R::skidSlip).Min(0)("fullSkidSlip", &R::fullSkidSlip).Min(0);
  f("tyreWidth", &R::tyreWidth).Min(0)("dustPerSecond", &R::dustPerSecond).Min(0);
  f("landingDustFrom", &R::landingDustFrom).Min(0)("landingPuffs", &R::landingPuffs).Min(0);
  f("dustColor", &R::dustColor)("puffsEmitted", &R::puffsEmitted)("marksLaid", &R::marksLaid);
}

void RideEffects::OnStart() {
  bike_ = GetComponent<BicycleController>();
  ground_ = GetComponent<GroundSurface>();
  dust_ = scene().FindObjectOfType<Particles>();
  marks_ = scene().FindObjectOfType<TyreMarks>();
}

float RideEffects::Random(float low, float high) {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return low + (high - low) * static_cast<float>(noise_ >> 8) / 16777216.0f;
}

void RideEffects::OnFrame() {
  if (!bike_ || !ground_ || !bike_->rb) return;
  // A thrown rider's or a parked bicycle leaves nothing: its controller is off.
  if (!bike_->isActiveAndEnabled()) {
    if (marks_) {
      marks_->Lift(0);
      marks_->Lift(1);
    }
    landing_.Forget();
    return;
  }
  const float dt = engine().time().deltaTime();
  Skid(0, dt);
  Skid(1, dt);
  if (landing_.Landed(*bike_)) Land();
}

// How fast a tyre slides: what the ground reports, the bicycle's slide across its own heading,
// and for the rear wheel a hard brake, which the drive step applies to the frame rather than
// locking the wheel, so it would otherwise never read as a skid.
float RideEffects::SlideSpeed(int wheel, const GroundSurface::Wheel& w) const {
  const Vec3 v = bike_->rb->velocity();
  const Object& frame = bike_->object();
  float slide = std::max(w.slip, std::fabs(Dot(v, frame.right())));
  if (wheel == 1) {
    const float forward = Dot(v, frame.forward());
    const float brake = Clamp01(-bike_->rawCustomAccelerationAxis);
    if (forward > 0) slide = std::max(slide, forward * brake);
  }
  return slide;
}

void RideEffects::Skid(int wheel, float dt) {
  const GroundSurface::Wheel& w = wheel == 0 ? ground_->front : ground_->rear;
  const float slide = w.touching ? SlideSpeed(wheel, w) : 0.0f;
  const float span = std::max(fullSkidSlip - skidSlip, 0.01f);
  const float hardness = Clamp01((slide - skidSlip) / span);
  const bool skidding = w.touching && slide > skidSlip;
  if (marks_) {
    if (skidding && TakesMarks(w.surface)) {
      marks_->Mark(wheel, w.contact, w.normal, tyreWidth, 0.35f + 0.65f * hardness);
      ++marksLaid;
    } else {
      marks_->Lift(wheel);
    }
  }
  if (!skidding || !Dusty(w.surface) || !dust_) {
    dustOwed_[wheel] = 0;
    return;
  }
  dustOwed_[wheel] += dustPerSecond * (0.25f + 0.75f * hardness) * dt;
  const Vec3 moving = bike_->rb->velocity();
  for (; dustOwed_[wheel] >= 1; dustOwed_[wheel] -= 1) {
    const Vec3 kick{Random(-0.6f, 0.6f), Random(0.4f, 1.1f), Random(-0.6f, 0.6f)};
    Puff(w.contact + Vec3{0, 0.08f, 0}, kick - moving * 0.15f, Random(0.3f, 0.5f));
  }
}

// A ring of puffs round each wheel on dirt, by how hard the bicycle came down.
void RideEffects::Land() {
  const float fall = landing_.fallSpeed();
  const float strength = Clamp01((fall - landingDustFrom) / 5);
  if (fall < landingDustFrom || !dust_) return;
  const int puffs = 6 + static_cast<int>(std::lround(strength * static_cast<float>(landingPuffs)));
  for (const GroundSurface::Wheel* w : {&ground_->front, &ground_->rear}) {
    if (!w->touching || !Dusty(w->surface)) continue;
    for (int i = 0; i < puffs; ++i) {
      const float angle = Random(0, 2 * kPi);
      const Vec3 out{std::cos(angle), 0, std::sin(angle)};
      Puff(w->contact + out * 0.15f + Vec3{0, 0.05f, 0},
           out * Random(0.8f, 1.8f) * (0.6f + strength) + Vec3{0, Random(0.3f, 0.9f), 0},
           Random(0.35f, 0.6f) * (0.8f + 0.5f * strength));
    }
  }
}

void RideEffects::Puff(Vec3 at, Vec3 velocity, float size) {
  Color c = dustColor;
  const float shade = Random(0.9f, 1.1f);
  c.r *= shade;
  c.g *= shade;
  c.b *= shade;
  dust_->Emit(at, velocity, size, Random(1.2f, 2.0f), c);
  ++puffsEmitted;
}

}  // namespace bg
