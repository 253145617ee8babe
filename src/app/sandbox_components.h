// Components of the "Sandbox" test scene, which proves the frame loop end to end: one object
// swings on a sine, another blinks on a routine.
#pragma once

#include "platform/engine.h"

namespace bg {

// Moves its object along `axis` around where it started: offset = amplitude * sin(2 pi f t).
class Oscillator : public Component {
 public:
  Vec3 axis{1, 0, 0};
  float amplitude = 1;     // scene units
  float frequency = 0.5f;  // Hz
  float spinSpeed = 0;     // degrees per second about the object's up axis
  Vec3 origin;             // state: where it started

  static void Describe(Fields<Oscillator>& f);
  void OnStart() override;
  void OnFrame() override;
};

// Toggles `target` every `interval` seconds of game time from a routine, counting `blinks`.
class Blinker : public Component {
 public:
  Object* target = nullptr;
  float interval = 0.5f;
  int blinks = 0;  // state

  static void Describe(Fields<Blinker>& f);
  void OnStart() override;

 private:
  Routine Blink();
};

void RegisterSandboxTypes(ComponentRegistry& registry);

}  // namespace bg
