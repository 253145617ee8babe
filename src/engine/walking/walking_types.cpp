#include "platform/walking.h"

namespace bg {

void RegisterWalkingTypes(ComponentRegistry& components) {
  // The character reads the touch controls before their edge flags move on (kTouchControls).
  components.Add<WalkingCharacter>("WalkingCharacter", ExecutionOrder::kDefault);
  components.Add<OrbitCamera>("OrbitCamera", ExecutionOrder::kFollowCamera);
}

}  // namespace bg
