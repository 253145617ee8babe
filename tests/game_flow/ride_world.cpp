/*
 * Builds a test world on real physics, registers the component types its scenes may name before
 * one loads, and advances it frame by frame.
 */
#include "ride_world.h"

#include "engine/core/engine_internals.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/walking.h"
#include "touch_input/register_touch_input_types.h"

namespace bg::test {

RideWorld::RideWorld() {
  RegisterPhysicsTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterTouchInputTypes(ComponentRegistry::Get());
  RegisterWalkingTypes(ComponentRegistry::Get());
  physics_ = std::make_unique<BulletPhysics>(engine);
}

// The scene goes while the physics it registered with is still there.
RideWorld::~RideWorld() {
  // Members die before the base class, so physics_ would otherwise be gone while the inherited
  // engine still held the scene.
  EngineInternals::Of(engine).Shutdown();
}

void RideWorld::StartRide(const std::string& json) {
  WriteScene("Ride", json);
  Start("Ride");
}

void RideWorld::FrameOf(float seconds) {
  input.BeginFrame();
  ui.BeginFrame();
  engine.Tick(seconds);
}

void RideWorld::RunUntil(double seconds) {
  // An absolute game time, not a duration: once it is reached, no frame runs.
  while (engine.time().time() < seconds)
    Frame();
}

}  // namespace bg::test
