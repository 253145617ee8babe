// The two sets of ride-scene objects that mounting and dismounting switch: the walking set
// (character, its interface and camera) and the riding set (bicycle with rider, its interface and
// camera, and one object shown only while riding), plus the spawn point for dismounting.
#pragma once

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

struct Ent {
  Object* Player = nullptr;      // walking: the character, moved to Spaw on dismount
  Object* PlayerMoto = nullptr;  // riding: replaced at start by the active "Motoqueiro"
  Object* CvMoto = nullptr;      // riding interface
  Object* CvPlayer = nullptr;    // walking interface
  Object* CamPlayer = nullptr;   // walking camera
  Object* CamMoto = nullptr;     // riding camera
  Object* Spaw = nullptr;        // replaced at start by the active "SpawnEntrarSairCarro"
  Object* Camsair = nullptr;     // shown only while riding

  static void Describe(Fields<Ent>& f);
};

}  // namespace bg
