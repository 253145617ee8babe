// The enabled cameras, in the order they were enabled. Cameras join when enabled and leave when
// disabled, deactivated or destroyed, so the renderer picks its camera without walking the scene.
#pragma once

#include <vector>

namespace bg {

class Camera;
class Scene;

class CameraList {
 public:
  static void Enabled(Camera& camera);
  static void Disabled(Camera& camera);
  // The camera that draws `scene`: the highest depth among its enabled cameras; of equal depths,
  // the one enabled first (so at load, the first in the scene file). Null when none is enabled.
  static const Camera* Drawn(const Scene& scene);

 private:
  // Class-wide: several engines (tests) may live at once, so Drawn filters by scene.
  static std::vector<Camera*>& List();
};

}  // namespace bg
