/*
 * Holds two components driven in different ways: Oscillator works out its position from the game
 * time on each frame, while Blinker starts a coroutine that waits, toggles and counts until its
 * target is gone. Both become known by name through RegisterSandboxTypes.
 */
#include "app/sandbox_components.h"

#include <cmath>

namespace bg {

void Oscillator::Describe(Fields<Oscillator>& f) {
  f("axis", &Oscillator::axis)("amplitude", &Oscillator::amplitude);
  f("frequency", &Oscillator::frequency).Min(0)("spinSpeed", &Oscillator::spinSpeed);
  f("origin", &Oscillator::origin);
}

void Oscillator::OnStart() {
  origin = object().localPosition();
}

void Oscillator::OnFrame() {
  const float t = static_cast<float>(engine().time().time());
  // With frequency 0.5 and amplitude 1, t = 0.5 gives sin(pi / 2) = 1, the full swing, and t = 1
  // returns to the origin.
  const float offset = amplitude * std::sin(2 * kPi * frequency * t);
  object().setLocalPosition(origin + axis.Normalized() * offset);
  if (spinSpeed != 0) {
    const float dt = engine().time().deltaTime();
    object().setLocalRotation(object().localRotation() *
                              Quat::AngleAxis(spinSpeed * dt, Vec3::Up()));
  }
}

void Blinker::Describe(Fields<Blinker>& f) {
  f.Required("target", &Blinker::target);
  f("interval", &Blinker::interval).Above(0)("blinks", &Blinker::blinks);
}

void Blinker::OnStart() {
  StartRoutine(Blink());
}

Routine Blinker::Blink() {
  for (;;) {
    co_await WaitSeconds{interval};
    // Tested after the wait, because the target may have gone during it.
    if (!target || !target->alive()) co_return;
    target->SetActive(!target->activeSelf());
    ++blinks;
  }
}

void RegisterSandboxTypes(ComponentRegistry& registry) {
  registry.Add<Oscillator>("Oscillator");
  registry.Add<Blinker>("Blinker");
}

}  // namespace bg
