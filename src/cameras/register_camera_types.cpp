/*
 * Registers the camera components by name, three with an explicit execution order, and exposes the
 * toggler's two methods as UI actions.
 */
#include "cameras/register_camera_types.h"

#include "cameras/bicycle_camera.h"
#include "cameras/camera_toggler.h"
#include "cameras/perfect_mouse_look.h"
#include "cameras/tps_cam_switch.h"
#include "platform/ui.h"

namespace bg {

void RegisterCameraTypes(ComponentRegistry& components) {
  components.Add<BicycleCamera>("BicycleCamera", ExecutionOrder::kFollowCamera);
  components.Add<PerfectMouseLook>("PerfectMouseLook", ExecutionOrder::kFreeLook);
  // The switch sets the follow camera's target in the same callback where BicycleCamera reads it,
  // so their relative order matters.
  components.Add<TPSCamSwitch>("TPSCamSwitch", ExecutionOrder::kCameraTarget);
  components.Add<CameraToggler>("CameraToggler");
  UiActions::Register<CameraToggler>("CameraToggler.toggleCam",
                                     [](CameraToggler& t, int) { t.toggleCam(); });
  UiActions::Register<CameraToggler>("CameraToggler.setCam",
                                     [](CameraToggler& t, int index) { t.setCam(index); });
}

}  // namespace bg
