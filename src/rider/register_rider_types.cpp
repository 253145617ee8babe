#include "rider/register_rider_types.h"

#include "rider/bicycle_status.h"
#include "rider/ragdoll_joint_config.h"
#include "rider/ragdoll_joint_imitation.h"

namespace bg {

void RegisterRiderTypes(ComponentRegistry& components) {
  components.Add<BicycleStatus>("BicycleStatus", ExecutionOrder::kBicycleStatus);
  components.Add<RagdollJointImitation>("RagdollJointImitation");
  components.Add<RagdollJointConfig>("RagdollJointConfig");
}

}  // namespace bg
