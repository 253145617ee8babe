// Chooses what the follow camera follows: the walking character while it is active, otherwise
// the rider on the bicycle, and the ragdoll's hips while a crash is in progress. The bicycle and
// the walker are the scene's PlayerMode's when it has one.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class BicycleCamera;
class BicycleStatus;
class PlayerMode;

class TPSCamSwitch : public Component {
 public:
  Object* cyclist = nullptr;            // the rider model on the bicycle; none: the bicycle found
  Object* externalCharacter = nullptr;  // the walking character, when the scene has one

  static void Describe(Fields<TPSCamSwitch>& f);

  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  Object* CyclistRoot() const;
  Object* Walker() const;
  Object* HipsOf(Object& ragdoll);

  BicycleCamera* followCamera = nullptr;
  BicycleStatus* bicycleStatus = nullptr;
  PlayerMode* playerMode_ = nullptr;  // the scene's answer to which bicycle and walker
  const Object* hipsOwner = nullptr;  // the ragdoll `hips` was found in
  Object* hips = nullptr;
};

}  // namespace bg
