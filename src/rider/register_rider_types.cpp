/*
 * Registers the rider's component types under the string names given here. BicycleStatus,
 * CyclistAnimController and ProceduralIKHandler also pass an explicit ExecutionOrder value, while
 * the two ragdoll components and PlayerMode are added without one.
 */
#include "rider/register_rider_types.h"

#include "rider/bicycle_status.h"
#include "rider/cyclist_anim_controller.h"
#include "rider/player_mode.h"
#include "rider/procedural_ik_handler.h"
#include "rider/ragdoll_joint_config.h"
#include "rider/ragdoll_joint_imitation.h"

namespace bg {

void RegisterRiderTypes(ComponentRegistry& components) {
  components.Add<BicycleStatus>("BicycleStatus", ExecutionOrder::kBicycleStatus);
  components.Add<CyclistAnimController>("CyclistAnimController", ExecutionOrder::kRiderAnimation);
  components.Add<ProceduralIKHandler>("ProceduralIKHandler", ExecutionOrder::kProceduralIK);
  components.Add<RagdollJointImitation>("RagdollJointImitation");
  components.Add<RagdollJointConfig>("RagdollJointConfig");
  components.Add<PlayerMode>("PlayerMode");
}

}  // namespace bg
