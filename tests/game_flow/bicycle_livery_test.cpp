// The skin worn as a livery on the bicycle: accent, rim and decal colours over the player's
// paint, on a small stand-in of a bicycle.
#include "game_flow/bicycle_livery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game_flow/pref_keys.h"
#include "menu_world.h"
#include "platform/render.h"

namespace bg {
namespace {

using test::MenuWorld;

// TopTube and Stay share the material "Paint", so a livery that recoloured the shared material
// would change the tube along with the stay. The accent list also names "SwingArm/Arm", a part
// this bicycle does not have, so a path that finds nothing has to be tolerated.
const char* const kBicycle = R"({"assets": [
    {"type": "Material", "name": "Paint", "color": [0, 0, 1, 1]},
    {"type": "Material", "name": "Spokes", "color": [0.8, 0.8, 0.8, 1]},
    {"type": "Livery", "name": "Ember", "accent": [1, 0, 0, 1], "rims": [1, 1, 1, 1],
     "decal": [0, 0, 0, 1], "stripes": 3},
    {"type": "Livery", "name": "Moss", "accent": [0, 1, 0, 1], "rims": [0, 0, 0, 1],
     "decal": [1, 1, 0, 1], "stripes": 1}],
  "objects": [{"name": "Bike", "components": [{"type": "BicycleLivery",
      "liveries": ["Ember", "Moss"], "accentParts": ["Stay", "SwingArm/Arm"],
      "rimParts": ["Wheel/Spokes"], "stripedParts": ["TopTube"]}],
    "children": [
      {"name": "TopTube", "components": [{"type": "MeshRenderer", "mesh": "Box",
        "size": [0.05, 0.05, 0.8], "material": "Paint"}]},
      {"name": "Stay", "components": [{"type": "MeshRenderer", "mesh": "Box",
        "size": [0.02, 0.02, 0.5], "material": "Paint"}]},
      {"name": "Wheel", "children": [{"name": "Spokes", "components": [
        {"type": "MeshRenderer", "mesh": "Cylinder", "material": "Spokes"}]}]}]}]})";

// What a bicycle looks like at one moment: the colours of its three parts, plus one entry per band
// in both `stripes` and `decals`, in the same order.
struct Dressed {
  Color tube, stay, spokes;
  std::vector<float> stripes;  // along the tube, m
  std::vector<Color> decals;
};

// Reads the colours from the renderers' current materials and takes the children of TopTube as the
// bands. The parts are looked up without a null check, so the scene must contain them. Bands
// already destroyed but still listed as children are skipped, otherwise old ones would be counted
// with the new.
Dressed Look(const MenuWorld& world) {
  Object& bike = world.Find("Bike");
  Dressed d;
  d.tube = bike.Find("TopTube")->GetComponent<MeshRenderer>()->material->color;
  d.stay = bike.Find("Stay")->GetComponent<MeshRenderer>()->material->color;
  d.spokes = bike.Find("Wheel/Spokes")->GetComponent<MeshRenderer>()->material->color;
  for (const Object* band : bike.Find("TopTube")->children()) {
    if (!band->alive()) continue;
    d.stripes.push_back(band->localPosition().z);
    d.decals.push_back(band->GetComponent<MeshRenderer>()->material->color);
  }
  return d;
}

TEST(BicycleLivery, TheSkinWornAndOwnedDressesTheBicycleOverItsPaint) {
  const Color blue{0, 0, 1, 1}, grey{0.8f, 0.8f, 0.8f, 1};
  struct Case {
    const char* what;
    // The stored number is one above the skin's index, which leaves 0 free for "none": a stored 1
    // means skin 0, and 2 means skin 1.
    int worn;    // stored: skin + 1, 0 none
    bool owned;  // skin "worn - 1" bought
    Color stay, spokes, decal;
    int stripes;
  };
  // The last row stores a worn skin without its ownership key, and has to look exactly like the
  // first row, where none is worn.
  const Case cases[] = {
      {"none worn", 0, false, blue, grey, {}, 0},
      {"skin 0", 1, true, {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 3},
      {"skin 1", 2, true, {0, 1, 0, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}, 1},
      {"worn but no longer owned", 1, false, blue, grey, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuWorld world;
    world.prefs().SetInt(pref_keys::kSkinEquipada, c.worn);
    // The ownership key takes the skin's index, not the stored number, hence the subtraction; for
    // `worn` 2 the key is that of skin 1.
    if (c.owned) world.prefs().SetString(pref_keys::SkinKey(c.worn - 1), pref_keys::kSkinOwned);
    world.WriteScene("Menu", kBicycle);
    world.Start("Menu");
    world.Frame();
    world.Frame();  // destroyed bands are gone
    const Dressed d = Look(world);
    EXPECT_EQ(d.tube, blue) << "the paint stays on the main tubes";
    EXPECT_EQ(d.stay, c.stay);
    EXPECT_EQ(d.spokes, c.spokes);
    ASSERT_EQ(static_cast<int>(d.stripes.size()), c.stripes);
    // Starts at 1 to compare each band with the one before it, so with no band or a single one the
    // loop does not run.
    for (std::size_t i = 1; i < d.stripes.size(); ++i)
      EXPECT_GT(d.stripes[i], d.stripes[i - 1]) << "spread along the tube";
    // The tube is 0.8 long and centred on its object, so its ends lie at -0.4 and 0.4.
    for (float z : d.stripes)
      EXPECT_LT(std::abs(z), 0.4f) << "on the tube";
    for (const Color decal : d.decals)
      EXPECT_EQ(decal, c.decal);
  }
}

// Put on and taken off in the shop: every bicycle of the scene follows at once, and off, the
// bicycle has its own colours and no bands again.
TEST(BicycleLivery, ChangingTheSkinWornRedressesTheBicyclesOfTheScene) {
  MenuWorld world;
  // Both skins are owned from the start, so the steps below differ only in which one is worn.
  world.prefs().SetString(pref_keys::SkinKey(0), pref_keys::kSkinOwned);
  world.prefs().SetString(pref_keys::SkinKey(1), pref_keys::kSkinOwned);
  world.WriteScene("Menu", kBicycle);
  world.Start("Menu");
  world.Frame();
  struct Step {
    int worn;
    Color stay;
    int stripes;
  };
  // The order covers each kind of change: on from plain paint, from one skin to another, off, and
  // on again. Going from skin 1 to skin 0 must leave 3 bands, not 1 + 3 = 4, so the old ones have
  // to go when the new ones come.
  for (const Step s : {Step{2, {0, 1, 0, 1}, 1}, Step{1, {1, 0, 0, 1}, 3}, Step{0, {0, 0, 1, 1}, 0},
                       Step{2, {0, 1, 0, 1}, 1}}) {
    world.prefs().SetInt(pref_keys::kSkinEquipada, s.worn);
    // Writing the preference alone is not what dresses the bicycles here; the call makes those of
    // the running scene take up the new value.
    BicycleLivery::ApplyAll(world.engine.scene());
    world.Frame();
    const Dressed d = Look(world);
    EXPECT_EQ(d.stay, s.stay) << "worn " << s.worn;
    EXPECT_EQ(static_cast<int>(d.stripes.size()), s.stripes) << "worn " << s.worn;
    // The component keeps the skin's index, not the stored number: a stored 2 gives 1, and a
    // stored 0 gives -1 for none.
    EXPECT_EQ(world.Find("Bike").GetComponent<BicycleLivery>()->worn, s.worn - 1);
  }
}

}  // namespace
}  // namespace bg
