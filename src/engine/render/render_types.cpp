/*
 * Registers the rendering components and material assets under string names, each spelled like the
 * type it stands for.
 */
#include "platform/render.h"

namespace bg {

void RegisterRenderTypes(ComponentRegistry& components, AssetRegistry& assets) {
  components.Add<Camera>("Camera");
  components.Add<MeshRenderer>("MeshRenderer");
  components.Add<Light>("Light");
  components.Add<Particles>("Particles");
  components.Add<TyreMarks>("TyreMarks");
  assets.Add<Material>("Material");
  assets.Add<SkyMaterial>("SkyMaterial");
}

}  // namespace bg
