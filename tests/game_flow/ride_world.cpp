#include "ride_world.h"

#include "engine/core/engine_internals.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "touch_input/register_touch_input_types.h"

namespace bg::test {

RideWorld::RideWorld() {
  RegisterPhysicsTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  RegisterTouchInputTypes(ComponentRegistry::Get());
  physics_ = std::make_unique<BulletPhysics>(engine);
}

// The scene goes while the physics it registered with is still there.
RideWorld::~RideWorld() {
  EngineInternals::Of(engine).Shutdown();
}

void RideWorld::StartRide(const std::string& json) {
  WriteScene("Ride", json);
  Start("Ride");
}

void RideWorld::RunUntil(double seconds) {
  while (engine.time().time() < seconds)
    Frame();
}

}  // namespace bg::test
