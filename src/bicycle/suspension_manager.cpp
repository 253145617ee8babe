/*
 * Sets up the fork and swing-arm joints once at start, then poses the visual parts from them every
 * frame. The choice between sprung and locked joints is made only in OnStart, while OnFrame reads
 * enable each time, so clearing it later stops the visuals but leaves the joints as they were.
 * Parts that are not set are skipped.
 */
#include "bicycle/suspension_manager.h"

#include "bicycle/bicycle_controller.h"

namespace bg {

namespace {
ConfigurableJoint* JointOn(Object* o) {
  return o ? o->GetComponent<ConfigurableJoint>() : nullptr;
}
}  // namespace

void SuspensionManager::Describe(Fields<SuspensionManager>& f) {
  using S = SuspensionManager;
  f("enable", &S::enable)("fSuspension", &S::fSuspension)("rSuspension", &S::rSuspension);
  f("frontSpring", &S::frontSpring).Min(0)("frontDamper", &S::frontDamper).Min(0);
  f("rearSpring", &S::rearSpring).Min(0)("rearDamper", &S::rearDamper).Min(0);
  f("chain", &S::chain)("frontSuspensionMesh", &S::frontSuspensionMesh)("spring", &S::spring);
  f("bicycleController", &S::bicycleController)("frontDrive", &S::frontDrive);
  f("rearDrive", &S::rearDrive)("frontLinearLimit", &S::frontLinearLimit);
  f("frontLimitSpring", &S::frontLimitSpring)("springRestScale", &S::springRestScale);
}

// Its own bicycle's controller first: in a scene of several bicycles (the ride scene starts with
// all of them before the loader keeps one), the first in the scene is another bicycle's.
void SuspensionManager::OnStart() {
  bicycleController = GetComponent<BicycleController>();
  if (!bicycleController) bicycleController = scene().FindObjectOfType<BicycleController>();
  if (enable)
    SpringJoints();
  else
    LockJoints();
  // Taken before any squash, because SquashSpring works from this scale on every frame; measuring
  // from the current scale would shrink the spring further each time.
  if (spring) springRestScale = spring->localScale();
}

void SuspensionManager::SpringJoints() {
  if (ConfigurableJoint* front = JointOn(fSuspension)) {
    front->yMotion = JointMotion::Limited;
    frontLinearLimit.limit = 0.01f;
    front->linearLimit = frontLinearLimit;
    // Applies at the ends of the 0.01 travel, separately from the yDrive below, which takes the
    // tunable frontSpring and frontDamper.
    frontLimitSpring = {10000, 500};
    front->linearLimitSpring = frontLimitSpring;
    frontDrive = {frontSpring, frontDamper, INFINITY};
    front->yDrive = frontDrive;
  }
  if (ConfigurableJoint* rear = JointOn(rSuspension)) {
    rear->angularXMotion = JointMotion::Free;
    rearDrive = {rearSpring, rearDamper, INFINITY};
    rear->angularXDrive = rearDrive;
  }
}

void SuspensionManager::LockJoints() {
  if (ConfigurableJoint* front = JointOn(fSuspension)) front->yMotion = JointMotion::Locked;
  if (ConfigurableJoint* rear = JointOn(rSuspension)) rear->angularXMotion = JointMotion::Locked;
}

void SuspensionManager::OnFrame() {
  if (!enable) return;
  if (bicycleController && bicycleController->fPhysicsWheel &&
      bicycleController->cycleGeometry.fWheelVisual) {
    bicycleController->cycleGeometry.fWheelVisual->setPosition(
        bicycleController->fPhysicsWheel->position());
  }
  if (chain && rSuspension) chain->setRotation(rSuspension->rotation());
  // The mesh copies only the fork's rotation; its position is left alone.
  if (frontSuspensionMesh && bicycleController && bicycleController->cycleGeometry.lowerFork)
    frontSuspensionMesh->setRotation(bicycleController->cycleGeometry.lowerFork->rotation());
  SquashSpring();
}

void SuspensionManager::SquashSpring() {
  if (!spring || !rSuspension) return;
  const float pitch = rSuspension->eulerAngles().x;
  // Outside the open range 0 to 20 degrees the spring keeps its last scale rather than returning
  // to rest.
  if (pitch <= 0 || pitch >= 20) return;
  // Subtracts from the height instead of multiplying: at a pitch of 5 a rest height of 1 becomes
  // 0.75, and one of 2 becomes 1.75.
  spring->setLocalScale(
      {springRestScale.x, springRestScale.y - Clamp01(pitch / 20), springRestScale.z});
}

}  // namespace bg
