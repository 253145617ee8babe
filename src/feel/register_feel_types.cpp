#include "feel/register_feel_types.h"

#include "feel/camera_feel.h"

namespace bg {

void RegisterFeelTypes(ComponentRegistry& components) {
  components.Add<CameraFeel>("CameraFeel");
}

}  // namespace bg
