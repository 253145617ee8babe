#include "platform/render.h"

namespace bg {

void RegisterRenderTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<Camera>("Camera");
  components.Add<MeshRenderer>("MeshRenderer");
  components.Add<Light>("Light");
  assets.Add<Material>("Material");
  assets.Add<SkyMaterial>("SkyMaterial");
}

}  // namespace bg
