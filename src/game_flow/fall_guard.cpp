/*
 * Compares the object's height with minimumHeight every frame and, once it is lower, counts a fall
 * and restores the spawn pose. A BicycleReset on the same object takes over the placing; otherwise
 * PutBack does it.
 */
#include "game_flow/fall_guard.h"

#include "game_flow/bicycle_reset.h"
#include "platform/physics.h"

namespace bg {

void FallGuard::Describe(Fields<FallGuard>& f) {
  f("minimumHeight", &FallGuard::minimumHeight)("spawnPoint", &FallGuard::spawnPoint);
  f("falls", &FallGuard::falls);
}

void FallGuard::OnStart() {
  bicycleReset_ = GetComponent<BicycleReset>();
  // The pose is copied once, so moving the spawn object later does not change where falls return
  // to.
  const Object& spawn = spawnPoint ? *spawnPoint : object();
  spawnPosition_ = spawn.position();
  spawnRotation_ = spawn.rotation();
  bodies_.reserve(8);
}

void FallGuard::OnFrame() {
  const float y = object().position().y;
  // A non-finite height is as lost as a fall.
  if (y >= minimumHeight) return;
  ++falls;
  if (bicycleReset_) {
    bicycleReset_->ResetToSpawn();
  } else {
    PutBack();
  }
}

void FallGuard::PutBack() {
  object().setPosition(spawnPosition_);
  object().setRotation(spawnRotation_);
  bodies_.clear();
  object().GetComponentsInChildren(bodies_, true);
  for (RigidBody* body : bodies_) {
    // Without this the bodies would keep their falling speed after being put back.
    body->setVelocity(Vec3::Zero());
    body->setAngularVelocity(Vec3::Zero());
  }
}

}  // namespace bg
