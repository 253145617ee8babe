/*
 * Registers the bicycle's components and its recording asset by name. The recording goes into the
 * global AssetRegistry, not the registry passed in.
 */
#include "bicycle/register_bicycle_types.h"

#include "bicycle/bicycle_controller.h"
#include "bicycle/bicycle_sounds.h"
#include "bicycle/ground_surface.h"
#include "bicycle/mobile_button_handler.h"
#include "bicycle/ride_recording.h"
#include "bicycle/suspension_manager.h"

namespace bg {

void RegisterBicycleTypes(ComponentRegistry& components) {
  // The controller and the suspension name their execution order; the other components take Add's
  // default.
  components.Add<BicycleController>("BicycleController", ExecutionOrder::kBicycleInput);
  components.Add<MobileButtonHandler>("MobileButtonHandler");
  components.Add<SuspensionManager>("SuspensionManager", ExecutionOrder::kSuspension);
  components.Add<BicycleSounds>("BicycleSounds");
  components.Add<GroundSurface>("GroundSurface");
  AssetRegistry::Get().Add<RideRecording>("RideRecording");
}

}  // namespace bg
