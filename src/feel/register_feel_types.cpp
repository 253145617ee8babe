/*
 * Adds the feel components to the registry by name, leaving their execution order to the
 * registry's default.
 */
#include "feel/register_feel_types.h"

#include "feel/camera_feel.h"
#include "feel/menu_music.h"
#include "feel/ride_effects.h"

namespace bg {

void RegisterFeelTypes(ComponentRegistry& components) {
  components.Add<CameraFeel>("CameraFeel");
  components.Add<MenuMusic>("MenuMusic");
  components.Add<RideEffects>("RideEffects");
}

}  // namespace bg
