/*
 * Writes small scenes and templates as JSON text, loads them through the fixture, and compares the
 * built objects, component fields, assets and callback log with expected values. The cases go from
 * plain fields to scene lookup, then to template instances, variants and added objects, and last
 * to assets that come from templates and files. Template files are written before the scene, and
 * Load comes before the lookups with Find and Get. Instances made later with engine_.Instantiate
 * land in the loaded scene, so they are checked against the same objects and assets as those
 * placed by the file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene_io/scene_fixture.h"

namespace bg::test {
namespace {

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// The result is 1 only when the rotations agree and both lengths fit: a loaded (0, 0, 0, 2)
// against identity would give 2 and fail.
void ExpectNear(Quat a, Quat b) {
  EXPECT_NEAR(std::abs(Dot(a, b)), 1.0f, 1e-5f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

class SceneLoaderTest : public SceneFixture {};

TEST_F(SceneLoaderTest, EveryFieldKindAndObjectPropertyLoads) {
  // Main and Plain carry the same component: Main sets nearly every field, while Plain leaves most
  // out and uses the other spellings for rotation, colour and curve. Ground comes first so that
  // Main has objects to point at.
  WriteScene("Good", R"({
    "assets": [{"type": "TestTyre", "name": "Soft", "grip": 1.5}, {"type": "TestTyre", "name": "Hard"}],
    "templates": {"Spawned": {}},
    "objects": [
      {"name": "Ground", "tag": "Floor", "layer": 3, "position": [1, 2, 3], "euler": [0, 90, 0],
       "scale": [2, 2, 2], "components": [{"type": "Partner", "id": 5}],
       "children": [{"name": "Hidden", "active": false, "rotation": [0, 0, 0, 2]}]},
      {"name": "Main", "components": [{"type": "Probe", "enabled": false, "flag": true,
        "count": 42, "speed": 0.25, "label": "hi", "v2": [1, 2], "v3": [1, 2, 3], "q": [90, 0, 0],
        "c": "#ff8000", "curve": {"keys": [[0, 0], [1, 2, 0.5, 0.5]], "tangents": "linear"},
        "mood": "Angry", "target": "Ground/Hidden", "partner": "Ground", "tyre": "Soft",
        "spawn": "Spawned", "weights": [1, 2.5], "path": ["Ground", "Main"],
        "gears": [{"teeth": 12, "anchor": "Ground"}, {}], "main": {"ratio": 2}}]},
      {"name": "Plain", "components": [{"type": "Probe", "q": [0, 0, 0.7071068, 0.7071068],
        "c": [0.5, 0.25, 1], "curve": [[0, 1], [2, 3]]}]}
    ]})");
  Load("Good");
  Object& ground = Find("Ground");
  EXPECT_EQ(ground.tag(), "Floor");
  EXPECT_EQ(ground.layer(), 3);
  EXPECT_EQ(ground.localPosition(), Vec3(1, 2, 3));
  // Three numbers under "euler" are angles in degrees, while "rotation" takes the four components
  // x, y, z, w.
  ExpectNear(ground.localRotation(), Quat::Euler(Vec3{0, 90, 0}));
  EXPECT_EQ(ground.localScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(Find("Ground/Hidden").activeSelf());
  // The file gives [0, 0, 0, 2], which has length 2, so this passes only if the loader scales the
  // quaternion to unit length.
  ExpectNear(Find("Ground/Hidden").localRotation(), Quat::Identity());

  Probe& p = Get<Probe>("Main");
  EXPECT_FALSE(p.enabled());
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 42);
  EXPECT_EQ(p.speed, 0.25f);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.v2, Vec2(1, 2));
  EXPECT_EQ(p.v3, Vec3(1, 2, 3));
  ExpectNear(p.q, Quat::Euler(Vec3{90, 0, 0}));
  // Pairs of hex digits are the channels: ff is 255/255 = 1, 80 is 128/255 and 00 is 0. No alpha
  // is given, so it is 1.
  EXPECT_EQ(p.c, (Color{1, 128 / 255.0f, 0, 1}));
  // Keys are [time, value] with optional tangents. From (0, 0) to (1, 2) the slope is (2 - 0) / (1
  // - 0) = 2, which "linear" fills in only where the key gives none.
  ASSERT_EQ(p.curve.keys().size(), 2u);
  EXPECT_EQ(p.curve.keys()[0].outTangent, 2.0f);  // linear: slope to the next key
  EXPECT_EQ(p.curve.keys()[1].inTangent, 0.5f);   // given tangents are kept
  EXPECT_EQ(p.mood, Mood::Angry);
  EXPECT_EQ(p.target, &Find("Ground/Hidden"));
  // The path names an object, and the field's type picks the component on it, so "Ground" becomes
  // Ground's Partner.
  EXPECT_EQ(p.partner, ground.GetComponent<Partner>());
  ASSERT_NE(p.tyre, nullptr);
  EXPECT_EQ(p.tyre->grip, 1.5f);
  ASSERT_NE(p.spawn, nullptr);
  EXPECT_EQ(p.spawn->name(), "Spawned");
  EXPECT_EQ(p.weights, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(p.path, (std::vector<Object*>{&ground, &Find("Main")}));
  ASSERT_EQ(p.gears.size(), 2u);
  EXPECT_EQ(p.gears[0].teeth, 12);
  EXPECT_EQ(p.gears[0].anchor, &ground);
  EXPECT_EQ(p.gears[1].teeth, 20);  // an empty record keeps the code's defaults
  // The record sets only the ratio, so teeth stays at the initialiser, just as in an element of a
  // list.
  EXPECT_EQ(p.main.ratio, 2.0f);
  EXPECT_EQ(p.main.teeth, 20);

  Probe& plain = Get<Probe>("Plain");
  // Plain gives neither speed nor label, so both keep the values the component starts with.
  EXPECT_EQ(plain.speed, 9.0f);
  EXPECT_EQ(plain.label, "default");
  // 0.7071068 is both the sine and the cosine of 45 degrees, half the angle, so [0, 0, 0.7071068,
  // 0.7071068] is a turn of 90 degrees about z.
  ExpectNear(plain.q, Quat::AngleAxis(90, Vec3::Forward()));
  EXPECT_EQ(plain.c, (Color{0.5f, 0.25f, 1, 1}));
  // A bare list of keys gets flat tangents. Time 1 is halfway from 0 to 2 and the value is halfway
  // from 1 to 3, so 2; a straight line gives 2 there as well, so the zero tangent is what tells
  // the two shapes apart.
  EXPECT_EQ(plain.curve.keys()[1].inTangent, 0.0f);
  EXPECT_FLOAT_EQ(plain.curve.Evaluate(1), 2.0f);
  EXPECT_EQ(static_cast<TestTyre*>(engine_.scene().FindAsset("Hard"))->grip, 1.0f);
}

// Callbacks see a finished scene: every reference resolved, OnCreate of all before any OnEnable.
TEST_F(SceneLoaderTest, CallbacksRunAfterTheWholeTreeIsBuilt) {
  // A and B point at each other, so one of the references must name an object that comes later in
  // the file. The names in the log show that both were already set when OnCreate ran.
  WriteScene("Order", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "target": "B"}]},
    {"name": "B", "components": [{"type": "Probe", "target": "A"}]}]})");
  Load("Order");
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"create A target B", "create B target A",
                                                  "enable A", "enable B"}));
}

TEST_F(SceneLoaderTest, ScenesByNameIndexAndPath) {
  // Indices count from 0, so 1 is "Ride" and 2 is one past the end, which must be refused.
  Write("scenes/build_index.json", R"(["Menu", "Ride"])");
  WriteScene("Ride", R"({"objects": [{"name": "Rider"}]})");
  std::string name;
  EXPECT_TRUE(source_.NameOfIndex(1, name));
  EXPECT_EQ(name, "Ride");
  EXPECT_FALSE(source_.NameOfIndex(2, name));
  // Text that is a number is taken as a place in the build index; the path below loads a file from
  // outside the scenes folder.
  Load("1");
  Find("Rider");
  Write("elsewhere.json", R"({"objects": [{"name": "Away"}]})");
  Load(folder_ / "elsewhere.json");
  Find("Away");
}

// Shows the three kinds of path in a template: "" is the instance's root, "Right" starts at that
// root, and "/Ground" starts at the scene's roots. A scene that uses this template therefore needs
// a root object called Ground.
constexpr const char* kPair = R"({
  "components": [{"type": "Probe", "target": "Right", "partner": "Right",
                  "path": ["", "Right", "/Ground"]}],
  "children": [{"name": "Right", "components": [{"type": "Partner", "id": 2}]}]})";

TEST_F(SceneLoaderTest, TemplateInstancesResolveInsideThemselves) {
  WriteTemplate("Pair", kPair);
  WriteTemplate("Wheel", R"({"children": [{"template": "Pair", "name": "Inner"}]})");
  // An override key is an object path from the instance root followed by a component type.
  // "Right/Partner" reaches the child, while plain "Probe" is the component on the root itself.
  WriteScene("Templates", R"({"objects": [
    {"name": "Ground"},
    {"template": "Pair", "name": "P1", "position": [5, 0, 0]},
    {"template": "Pair", "name": "P2", "overrides": {
      "Right/Partner": {"id": 9}, "Probe": {"target": "/Ground", "path": ["Right"]}}},
    {"template": "Wheel", "name": "W"}]})");
  Load("Templates");
  Probe& p1 = Get<Probe>("P1");
  EXPECT_EQ(Find("P1").localPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(p1.target, &Find("P1/Right"));
  EXPECT_EQ(p1.partner, &Get<Partner>("P1/Right"));
  // In order, "" gives P1 itself, "Right" gives its own child, and "/Ground" leaves the instance
  // for the scene.
  EXPECT_EQ(p1.path, (std::vector<Object*>{&Find("P1"), &Find("P1/Right"), &Find("Ground")}));
  EXPECT_EQ(Get<Partner>("P1/Right").id, 2);

  // Overrides win over the template, including references the template had set.
  Probe& p2 = Get<Probe>("P2");
  EXPECT_EQ(Get<Partner>("P2/Right").id, 9);
  EXPECT_EQ(p2.target, &Find("Ground"));
  // An overridden list replaces the template's whole list: three entries become one instead of
  // being merged.
  EXPECT_EQ(p2.path, (std::vector<Object*>{&Find("P2/Right")}));
  // The partner was not overridden, so it keeps the template's path, resolved inside P2 and not
  // P1.
  EXPECT_EQ(p2.partner, &Get<Partner>("P2/Right"));

  // A nested instance's paths start at its own root.
  EXPECT_EQ(Get<Probe>("W/Inner").target, &Find("W/Inner/Right"));
}

TEST_F(SceneLoaderTest, RunTimeInstancesAreIndependentCopies) {
  // Here the template sits in the scene's own "templates" block and not in a file. Naming it in a
  // spawn field creates no instance.
  WriteScene("Spawn", std::string(R"({"templates": {"Pair": )") + kPair + R"(},
    "objects": [{"name": "Ground"}, {"name": "Spawner", "components": [{"type": "Probe", "spawn": "Pair"}]}]})");
  Load("Spawn");
  const Template* pair = Get<Probe>("Spawner").spawn;
  ASSERT_NE(pair, nullptr);
  // Drops the entries the load wrote, so that the comparison at the end sees only the two
  // instantiations.
  Probe::log.clear();
  Object* a = engine_.Instantiate(*pair, Vec3{1, 0, 0}, Quat::Identity());
  Object* b = engine_.Instantiate(*pair, Vec3{2, 0, 0}, Quat::Identity());
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  Probe* pa = a->GetComponent<Probe>();
  Probe* pb = b->GetComponent<Probe>();
  EXPECT_EQ(pa->target, a->Find("Right"));
  EXPECT_EQ(pb->target, b->Find("Right"));
  EXPECT_EQ(pb->partner, b->Find("Right")->GetComponent<Partner>());
  // A path with a leading slash still finds the scene's Ground, which both copies share, while
  // "Right" is different for each.
  EXPECT_EQ(pb->path[2], &Find("Ground"));
  pa->speed = 1;
  EXPECT_EQ(pb->speed, 9.0f);
  // Each instance is created and enabled before the next one starts, unlike a scene load, where
  // all are created first. The instances have no name of their own and take the template's.
  EXPECT_EQ(Probe::log, (std::vector<std::string>{"create Pair target Right", "enable Pair",
                                                  "create Pair target Right", "enable Pair"}));
}

// Only a path that must tell them apart fails; a longer path through one of them is fine.
TEST_F(SceneLoaderTest, DuplicateNamesLoadWhenNoPathIsAmbiguous) {
  WriteScene("Twins", R"({"objects": [{"name": "Crate"}, {"name": "Crate"},
      {"name": "Shelf", "children": [{"name": "Crate"}]},
      {"name": "Main", "components": [{"type": "Probe", "target": "Shelf/Crate"}]}]})");
  Load("Twins");
  EXPECT_EQ(Get<Probe>("Main").target, &Find("Shelf/Crate"));
}

TEST_F(SceneLoaderTest, VariantTemplateBuildsOnItsBase) {
  WriteTemplate("Pair", kPair);
  // A file whose top level has "template" is a variant: an instance of Pair with its own name and
  // overrides. The scene gives no name, so the object is called Red.
  WriteTemplate(
      "RedPair",
      R"({"template": "Pair", "name": "Red", "overrides": {"Right/Partner": {"id": 3}}})");
  WriteScene("Variant", R"({"objects": [{"name": "Ground"}, {"template": "RedPair"}]})");
  Load("Variant");
  EXPECT_EQ(Get<Partner>("Red/Right").id, 3);
  // The target comes from the base template and must resolve inside the variant's instance.
  EXPECT_EQ(Get<Probe>("Red").target, &Find("Red/Right"));
}

// An object tree as text: names in order, active flags, positions and Partner ids.
std::string Tree(const Object& o) {
  const Vec3 p = o.localPosition();
  std::string out = o.name() + (o.activeSelf() ? "" : "(off)") + "@" + std::to_string(p.x) + "," +
                    std::to_string(p.y) + "," + std::to_string(p.z);
  if (const Partner* partner = o.GetComponent<Partner>()) out += "#" + std::to_string(partner->id);
  if (o.children().empty()) return out;
  out += "{";
  // The last child is recognised by its pointer and not by its name, so siblings with equal names
  // still get a space between them.
  for (const Object* child : o.children())
    out += Tree(*child) + (child == o.children().back() ? "" : " ");
  return out + "}";
}

// The base of the variant cases. The order Front, Rear, Seat matters, because "before" and "after"
// place objects against it, and Hub gives the cases a path two levels deep.
constexpr const char* kFrame = R"({"components": [{"type": "Partner", "id": 1}], "children": [
    {"name": "Front", "position": [0, 0, 1]},
    {"name": "Rear", "position": [0, 0, -1],
     "children": [{"name": "Hub", "components": [{"type": "Partner", "id": 2}]}]},
    {"name": "Seat"}]})";

// The test adds the "template" key to `variant` itself, so that text must be a JSON object, if
// only an empty one.
struct VariantCase {
  const char* what;
  const char* variant;  // edits of an instance of kFrame
  const char* same;     // the plain template it must equal
};

// The edits build on each other. Flag goes after Rack, which the entry before it added, giving
// Bell, Front, Rear, Rack, Flag, Seat. Rear moves into Arm, which exists only through "add", and
// is then posed under its new path "Arm/Rear". An added object without "before" or "after" becomes
// the last child, as Light does behind Hub.
const VariantCase kVariantCases[] = {
    {"nothing changed", "{}", kFrame},
    {"objects removed", R"({"remove": ["Seat", "Rear/Hub"]})",
     R"({"components": [{"type": "Partner", "id": 1}], "children": [
         {"name": "Front", "position": [0, 0, 1]}, {"name": "Rear", "position": [0, 0, -1]}]})"},
    {"objects added before, after and last",
     R"({"add": [{"before": "Front", "object": {"name": "Bell"}},
                 {"parent": "Rear", "object": {"name": "Light"}},
                 {"after": "Rear", "object": {"name": "Rack", "children": [{"name": "Bag"}]}},
                 {"after": "Rack", "object": {"name": "Flag"}}]})",
     R"({"components": [{"type": "Partner", "id": 1}], "children": [
         {"name": "Bell"}, {"name": "Front", "position": [0, 0, 1]},
         {"name": "Rear", "position": [0, 0, -1], "children": [
           {"name": "Hub", "components": [{"type": "Partner", "id": 2}]}, {"name": "Light"}]},
         {"name": "Rack", "children": [{"name": "Bag"}]}, {"name": "Flag"}, {"name": "Seat"}]})"},
    {"object moved into an added one, then posed",
     R"({"add": [{"after": "Front", "object": {"name": "Arm", "children": [{"name": "Pivot"}]}}],
         "move": [{"object": "Rear", "parent": "Arm", "before": "Pivot"}],
         "objects": {"Arm/Rear": {"position": [0, 0, -0.5]}}})",
     R"({"components": [{"type": "Partner", "id": 1}], "children": [
         {"name": "Front", "position": [0, 0, 1]},
         {"name": "Arm", "children": [
           {"name": "Rear", "position": [0, 0, -0.5],
            "children": [{"name": "Hub", "components": [{"type": "Partner", "id": 2}]}]},
           {"name": "Pivot"}]},
         {"name": "Seat"}]})"},
    {"object properties and fields overridden",
     R"({"objects": {"Front": {"name": "Nose", "active": false, "position": [0, 1, 1]}},
         "overrides": {"Rear/Hub/Partner": {"id": 5}, "Partner": {"id": 4}}})",
     R"({"components": [{"type": "Partner", "id": 4}], "children": [
         {"name": "Nose", "active": false, "position": [0, 1, 1]},
         {"name": "Rear", "position": [0, 0, -1],
          "children": [{"name": "Hub", "components": [{"type": "Partner", "id": 5}]}]},
         {"name": "Seat"}]})"},
};

// A variant states only what differs from its base; what it builds is the tree written out.
TEST_F(SceneLoaderTest, VariantEditsBuildTheTreeWrittenOut) {
  WriteTemplate("Frame", kFrame);
  for (const VariantCase& c : kVariantCases) {
    SCOPED_TRACE(c.what);
    nlohmann::json variant = nlohmann::json::parse(c.variant);
    variant["template"] = "Frame";
    // Both files are overwritten in each round, so the load must use the new text and not a
    // template kept from the round before.
    WriteTemplate("Variant", variant.dump());
    WriteTemplate("Same", c.same);
    WriteScene("Both", R"({"objects": [{"template": "Variant"}, {"template": "Same"}]})");
    Load("Both");
    Object& built = Find("Variant");
    // An unnamed instance takes its template's name, so the two roots would differ in that alone;
    // renaming removes the difference.
    built.setName("Same");
    // Both roots are now called "Same", so the second one is taken by its place and not by a path.
    EXPECT_EQ(Tree(built), Tree(*engine_.scene().roots()[1]));
  }
}

// Paths in added objects are relative to the instance root, like the base's own.
TEST_F(SceneLoaderTest, AddedObjectsReferToTheInstance) {
  WriteTemplate("Frame", kFrame);
  // Light is placed under Rear, yet its paths are "Seat" and "Rear/Hub". Started from Light or
  // from Rear, neither would lead to the expected object.
  WriteScene("Added", R"({"objects": [{"template": "Frame", "name": "Bike", "add": [
      {"parent": "Rear", "object": {"name": "Light", "components": [
        {"type": "Probe", "target": "Seat", "partner": "Rear/Hub"}]}}]}]})");
  Load("Added");
  Probe& probe = Get<Probe>("Bike/Rear/Light");
  EXPECT_EQ(probe.target, &Find("Bike/Seat"));
  EXPECT_EQ(probe.partner, &Get<Partner>("Bike/Rear/Hub"));
}

struct TemplateAssetCase {
  const char* what;
  const char* scene;
  const char* looseTemplate;  // also instantiated at run time from outside the scene, or null
  float grip;                 // of the one "Tyre" every instance must share
};

// SameTyreBike writes the tyre's keys in another order, so that row needs definitions to be
// compared by content and not as text. A grip of 0.8 is the templates' own value, and 2 is the
// scene's.
const TemplateAssetCase kTemplateAssetCases[] = {
    {"placed twice", R"({"objects": [{"template": "Bike"}, {"template": "Bike"}]})", nullptr, 0.8f},
    {"scene asset overrides the template's",
     R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": 2}],
         "objects": [{"template": "Bike"}, {"template": "Bike"}]})",
     nullptr, 2},
    {"nested and through a template field",
     R"({"objects": [{"template": "Trailer"}, {"components": [{"type": "Probe", "spawn": "Bike"}]}]})",
     nullptr, 0.8f},
    {"alike definitions in two templates",
     R"({"objects": [{"template": "Bike"}, {"template": "SameTyreBike"}]})", nullptr, 0.8f},
    {"run time, template never named by the scene", R"({"objects": []})", "Trailer", 0.8f},
    {"run time, scene asset overrides",
     R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": 2}], "objects": []})", "Bike", 2},
};

// A template file's assets join the scene once: every instance, however it came to be, uses the
// same asset, and a scene asset of that name takes its place.
TEST_F(SceneLoaderTest, TemplateFileAssetsAreSharedByAllInstances) {
  // With "assets" beside it, the template's root object goes under "object"; templates without
  // assets can be the root object directly.
  WriteTemplate("Bike", R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": 0.8},
                                       {"type": "TestPaint", "name": "Red", "shine": 0.5}],
                            "object": {"components": [{"type": "Probe", "tyre": "Tyre"}]}})");
  WriteTemplate("SameTyreBike",
                R"({"assets": [{"grip": 0.8, "name": "Tyre", "type": "TestTyre"}],
                    "object": {"components": [{"type": "Probe", "tyre": "Tyre"}]}})");
  WriteTemplate("Trailer",
                R"({"object": {"children": [{"template": "Bike"}, {"template": "Bike"}]}})");
  for (const TemplateAssetCase& c : kTemplateAssetCases) {
    SCOPED_TRACE(c.what);
    WriteScene("Uses", c.scene);
    Scene& scene = Load("Uses");
    std::vector<Probe*> spawners;
    // The list is complete before anything is instantiated, so probes created inside the loop are
    // not visited by it.
    scene.FindObjectsOfType(spawners);
    for (Probe* p : spawners) {
      if (p->spawn) engine_.Instantiate(*p->spawn, Vec3{}, Quat::Identity());
    }
    if (c.looseTemplate) {
      std::string error;
      // Fetched from the source and not through a field of the scene, so its assets have to join a
      // scene that is already loaded.
      const Template* t = source_.LoadTemplate(c.looseTemplate, error);
      ASSERT_NE(t, nullptr) << error;
      ASSERT_NE(engine_.Instantiate(*t, Vec3{}, Quat::Identity()), nullptr);
      ASSERT_NE(engine_.Instantiate(*t, Vec3{}, Quat::Identity()), nullptr);
    }
    std::vector<TestTyre*> tyres;
    // Walks the whole list because a lookup by name would return one asset and hide a second of
    // the same name. An asset of another type goes in as null and is caught below.
    for (const auto& asset : scene.assets()) {
      if (asset->name() == "Tyre") tyres.push_back(dynamic_cast<TestTyre*>(asset.get()));
    }
    ASSERT_EQ(tyres.size(), 1u);
    ASSERT_NE(tyres[0], nullptr);
    EXPECT_EQ(tyres[0]->grip, c.grip);
    std::vector<Probe*> probes;
    scene.FindObjectsOfType(probes);
    int withTyre = 0;
    for (const Probe* p : probes) {
      // Probes that only hold a template to spawn have no tyre of their own.
      if (p->spawn) continue;
      EXPECT_EQ(p->tyre, tyres[0]);
      ++withTyre;
    }
    // Keeps the loop from passing with nothing checked. Two placed bikes give 2, a Trailer plus
    // one spawned Bike gives 3, and two run-time Trailers give 4.
    EXPECT_GE(withTyre, 2);
    // Every case brings in Bike, so its other asset must arrive even where the scene replaces the
    // tyre.
    auto* red = dynamic_cast<TestPaint*>(scene.FindAsset("Red"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->shine, 0.5f);
  }
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

// A ride recording's asset names its file; the same works for any asset, from the scene, from a
// template file at load and from a template instantiated later. The entry's own fields win.
TEST_F(SceneLoaderTest, AnAssetTakesItsFieldsFromAFileBelowTheContentFolder) {
  std::filesystem::create_directories(folder_ / "recordings");
  // The file holds fields only; the type and the name come from the asset entry that refers to it.
  Write("recordings/tyre.json", R"({"grip": 0.25})");
  WriteTemplate("FileTyreBike", R"({"assets": [{"type": "TestTyre", "name": "TemplateTyre",
                                                 "file": "recordings/tyre.json"}],
                                    "object": {"components": [{"type": "Probe",
                                                               "tyre": "TemplateTyre"}]}})");
  // The scene does not name this template, so LateTyre can join only after the load.
  WriteTemplate("LateBike", R"({"assets": [{"type": "TestTyre", "name": "LateTyre",
                                             "file": "recordings/tyre.json", "grip": 4}],
                                "object": {"components": [{"type": "Probe",
                                                           "tyre": "LateTyre"}]}})");
  WriteScene("Uses", R"({"assets": [
      {"type": "TestTyre", "name": "FromFile", "file": "recordings/tyre.json"},
      {"type": "TestTyre", "name": "Tuned", "file": "recordings/tyre.json", "grip": 3}],
    "objects": [{"template": "FileTyreBike"}]})");
  Scene& scene = Load("Uses");
  std::string error;
  const Template* late = source_.LoadTemplate("LateBike", error);
  ASSERT_NE(late, nullptr) << error;
  ASSERT_NE(engine_.Instantiate(*late, Vec3{}, Quat::Identity()), nullptr);
  // Entries without a grip get the file's 0.25, while Tuned and LateTyre state 3 and 4 and keep
  // them.
  const std::pair<const char*, float> expected[] = {
      {"FromFile", 0.25f}, {"Tuned", 3}, {"TemplateTyre", 0.25f}, {"LateTyre", 4}};
  for (const auto& [name, grip] : expected) {
    auto* tyre = dynamic_cast<TestTyre*>(scene.FindAsset(name));
    ASSERT_NE(tyre, nullptr) << name;
    EXPECT_EQ(tyre->grip, grip) << name;
  }
}

}  // namespace
}  // namespace bg::test
