/*
 * Swaps materials on a bicycle's renderers and keeps a matching set of decal bands on its box
 * tubes. The first Apply looks the parts up and records their own materials; every Apply then
 * reads the worn skin and hands its livery, or null, to Dress. Dress restores the recorded
 * materials before it paints, so changing skins leaves nothing of the last one behind. Painted
 * parts and bands point at three materials held by the component, which must therefore outlive
 * their use.
 */
#include "game_flow/bicycle_livery.h"

#include "game_flow/livery.h"
#include "game_flow/skins.h"
#include "platform/prefs.h"
#include "platform/render.h"

namespace bg {
namespace {

constexpr float kBandGrowth = 1.25f;  // a band's section over its tube's
constexpr float kBandLength = 0.04f;  // m along the tube
constexpr float kBandsReach = 0.75f;  // of the tube's length that the bands spread over

// On a tie the earlier axis wins: x before y before z.
int LongestAxis(Vec3 size) {
  if (size.x >= size.y && size.x >= size.z) return 0;
  return size.y >= size.z ? 1 : 2;
}

Vec3 WithAxis(Vec3 v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
  return v;
}

}  // namespace

void BicycleLivery::Describe(Fields<BicycleLivery>& f) {
  f("liveries", &BicycleLivery::liveries)("accentParts", &BicycleLivery::accentParts);
  f("rimParts", &BicycleLivery::rimParts)("stripedParts", &BicycleLivery::stripedParts);
  f("worn", &BicycleLivery::worn);
}

void BicycleLivery::OnStart() {
  Apply();
}

void BicycleLivery::Apply() {
  // Prepared here, once, so that it works whichever of OnStart and ApplyAll comes first. A second
  // pass would record livery paint as a part's own material.
  if (!prepared_) Prepare();
  const Prefs* prefs = engine().services().prefs;
  worn = prefs ? skins::Worn(*prefs) : skins::kNone;
  // The range test must precede the lookup: a stored index may have no entry, or a null one, and
  // both mean undressed.
  const bool dressed = worn >= 0 && worn < static_cast<int>(liveries.size()) && liveries[worn];
  Dress(dressed ? liveries[static_cast<std::size_t>(worn)] : nullptr);
}

void BicycleLivery::ApplyAll(Scene& scene) {
  std::vector<BicycleLivery*> all;
  scene.FindObjectsOfType(all, true);
  for (BicycleLivery* livery : all)
    livery->Apply();
}

void BicycleLivery::Prepare() {
  prepared_ = true;
  CollectParts(accentParts, accents_);
  CollectParts(rimParts, rims_);
  for (const std::string& path : stripedParts) {
    Object* part = object().Find(path);
    MeshRenderer* tube = part ? part->GetComponent<MeshRenderer>() : nullptr;
    if (tube && tube->mesh == MeshShape::Box) AddStripes(*tube);
  }
}

void BicycleLivery::CollectParts(const std::vector<std::string>& paths,
                                 std::vector<MeshRenderer*>& out) {
  for (const std::string& path : paths) {
    Object* part = object().Find(path);
    MeshRenderer* renderer = part ? part->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) continue;
    out.push_back(renderer);
    ownMaterials_.emplace_back(renderer, renderer->material);
  }
}

void BicycleLivery::AddStripes(MeshRenderer& tube) {
  Stripes& stripes = stripes_.emplace_back();
  stripes.tube = &tube;
  stripes.axis = LongestAxis(tube.size);
  stripes.length = tube.size[stripes.axis];
}

// Thin boxes round the tube, as many as the livery asks for and no more (a hidden one would
// still be a part of the bicycle to whatever copies it); they cast no shadow.
void BicycleLivery::Band(Stripes& stripes, int count) {
  while (static_cast<int>(stripes.bands.size()) > count) {
    engine().Destroy(stripes.bands.back());
    stripes.bands.pop_back();
  }
  // A tube of 0.04 x 0.04 x 0.4 gets bands of 0.05 x 0.05 x 0.04.
  const Vec3 section = WithAxis(stripes.tube->size * kBandGrowth, stripes.axis, kBandLength);
  while (static_cast<int>(stripes.bands.size()) < count) {
    Object& tube = stripes.tube->object();
    Object* band = scene().CreateObject("LiveryStripe", &tube);
    band->setLayer(tube.layer());
    auto* renderer = band->AddComponent<MeshRenderer>();
    renderer->mesh = MeshShape::Box;
    renderer->size = section;
    renderer->material = &decalPaint_;
    renderer->castShadows = false;
    stripes.bands.push_back(band);
  }
  for (int i = 0; i < count; ++i) {
    // Evenly spaced about the tube's middle: 3 bands on a 0.4 m tube sit at -0.075, 0 and 0.075.
    // The spacing depends on the count, so bands kept from before move too.
    const float along = kBandsReach * stripes.length * ((i + 1.0f) / (count + 1) - 0.5f);
    stripes.bands[static_cast<std::size_t>(i)]->setLocalPosition(
        WithAxis(Vec3{}, stripes.axis, along));
  }
}

void BicycleLivery::Dress(const Livery* livery) {
  for (const auto& [renderer, own] : ownMaterials_)
    renderer->material = own;
  const int count = livery ? livery->stripes : 0;
  if (livery) {
    accentPaint_.color = livery->accent;
    rimPaint_.color = livery->rims;
    decalPaint_.color = livery->decal;
    for (MeshRenderer* part : accents_)
      part->material = &accentPaint_;
    // Rims come last, so a part named in both lists ends up in the rim colour.
    for (MeshRenderer* part : rims_)
      part->material = &rimPaint_;
  }
  // Runs without a livery too: a count of 0 removes every band.
  for (Stripes& stripes : stripes_)
    Band(stripes, count);
}

}  // namespace bg
