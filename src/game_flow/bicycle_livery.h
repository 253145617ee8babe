// Dresses a bicycle in the livery of the skin the player wears (one livery per skin index), in
// the menu and in the ride; with none worn, or one no longer owned, its own colours stay. The
// parts are named by their paths below the bicycle; a path a variant lacks is passed over.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Livery;
class MeshRenderer;

class BicycleLivery : public Component {
 public:
  std::vector<Livery*> liveries;          // per skin index
  std::vector<std::string> accentParts;   // stays, fork, swing arm: the accent colour
  std::vector<std::string> rimParts;      // the wheels' spokes: the rim colour
  std::vector<std::string> stripedParts;  // box tubes that get the decal bands
  int worn = -1;                          // skin whose livery is on, -1 none; for traces

  static void Describe(Fields<BicycleLivery>& f);

  void OnStart() override;
  // Puts on the livery of the skin the store says is worn.
  void Apply();
  // Every bicycle of the scene, shown or not, after the worn skin changed.
  static void ApplyAll(Scene& scene);

 private:
  void Prepare();
  void CollectParts(const std::vector<std::string>& paths, std::vector<MeshRenderer*>& out);
  struct Stripes {
    MeshRenderer* tube = nullptr;
    int axis = 2;      // the tube's long axis, local
    float length = 0;  // m
    std::vector<Object*> bands;
  };

  void AddStripes(MeshRenderer& tube);
  void Band(Stripes& stripes, int count);
  void Dress(const Livery* livery);

  bool prepared_ = false;
  std::vector<MeshRenderer*> accents_, rims_;
  std::vector<std::pair<MeshRenderer*, Material*>> ownMaterials_;  // to put back
  std::vector<Stripes> stripes_;                                   // per striped tube
  Material accentPaint_, rimPaint_, decalPaint_;
};

}  // namespace bg
