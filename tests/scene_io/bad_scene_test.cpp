/*
 * Loads scenes, templates, asset files and build indices with known faults and checks that each
 * load fails with a message naming the file and the place of the fault. The main table pairs a
 * scene text with a message in shorthand, which the fixture class expands to the real paths of its
 * temporary folder. Its test first loads a good scene, then writes each row to the same "Bad" file
 * and checks that the good scene and its component count are unchanged. The other tests cover
 * nesting limits, the build index and requests that lead to no scene.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "engine/scene_io/scene_builder.h"
#include "scene_io/scene_fixture.h"

namespace bg::test {
namespace {

// One faulty scene and the message its load must give. The members point at string literals, so a
// row owns nothing and text built at run time must not be put here.
struct BadCase {
  // Printed through SCOPED_TRACE when a check fails, which is how a failing row is found; keep it
  // distinct.
  const char* what;
  // Becomes scenes/Bad.json. Templates it names without defining come from the files the test
  // writes beforehand, except where the row is about an unknown one.
  const char* scene;
  // The whole message after "<scene file>: " ("@Name" names a template file instead). A
  // trailing "*" matches any rest (text that comes from the JSON library).
  const char* message;
};

// The place in a message is a JSON Pointer, so a "/" inside a key appears as "~1": the override
// key "Nope/Partner" is reported as /objects/0/overrides/Nope~1Partner. Lines and columns count
// from 1; in the "broken JSON" row, column 27 is the second of the two commas, and in the 1e400
// row, column 57 is the first digit of the number. Rows don't depend on each other's order, since
// each one must fail and leave the loaded scene in place.
const BadCase kBadCases[] = {
    {"broken JSON", R"({"objects": [{"name": "A",, }]})",
     "/objects/0/name: broken JSON at line 1, column 27: *"},
    {"key twice", R"({"objects": [{"name": "A", "name": "B"}]})",
     "/objects/0/name: key given twice in one object"},
    {"number too big for a double",
     R"({"objects": [{"components": [{"type": "Probe", "speed": 1e400}]}]})",
     "/objects/0/components/0/speed: number 1e400 at line 1, column 57 is too big for a double"},
    {"number too big, after the same text in a string",
     "{\"objects\": [{\"components\": [{\"type\": \"Probe\", \"label\": \"1e400\",\n"
     "  \"speed\": -1e400}]}]}",
     "/objects/0/components/0/speed: number -1e400 at line 2, column 12 is too big for a double"},
    {"not an object", R"([1, 2])",
     "/: expected a scene {\"assets\": [...], \"templates\": {...}, \"objects\": [...]}, got an "
     "array of 2 elements"},
    {"unknown top-level key", R"({"object": []})",
     "/object: unknown key, expected \"assets\", \"templates\" or \"objects\""},
    {"unknown object key", R"({"objects": [{"nmae": "A"}]})",
     "/objects/0/nmae: unknown key of an object entry"},
    {"unknown component type", R"({"objects": [{"components": [{"type": "Probee"}]}]})",
     "/objects/0/components/0/type: unknown component type \"Probee\""},
    {"component without type", R"({"objects": [{"components": [{"speed": 1}]}]})",
     "/objects/0/components/0: a component needs a \"type\""},
    {"unknown field", R"({"objects": [{"components": [{"type": "Probe", "sped": 1}]}]})",
     "/objects/0/components/0/sped: unknown field \"sped\" of Probe"},
    {"string for a float",
     R"({"objects": [{}, {}, {}, {"components": [{"type": "Probe", "speed": "fast"}]}]})",
     "/objects/3/components/0/speed: expected a number, got \"fast\""},
    {"fraction for an int", R"({"objects": [{"components": [{"type": "Probe", "count": 2.5}]}]})",
     "/objects/0/components/0/count: expected an integer, got 2.5"},
    {"short vector", R"({"objects": [{"position": [1, 2]}]})",
     "/objects/0/position: expected an array of 3 numbers [x, y, z], got an array of 2 elements"},
    {"string inside a vector", R"({"objects": [{"scale": [1, "2", 3]}]})",
     "/objects/0/scale/1: expected a number, got \"2\""},
    // A scale far beyond any scene overflows the physics and the drawing (a wall scaled by 1e30
    // left the bicycle at z = -9.5e28).
    {"huge scale", R"({"objects": [{}, {"scale": [1, 1e30, 1]}]})",
     "/objects/1/scale: expected factors from -100000 to 100000"},
    {"huge negative scale", R"({"objects": [{"scale": [-2e5, 1, 1]}]})",
     "/objects/0/scale: expected factors from -100000 to 100000"},
    {"bad enum name", R"({"objects": [{"components": [{"type": "Probe", "mood": "Happy"}]}]})",
     "/objects/0/components/0/mood: expected one of \"Calm\", \"Angry\", got \"Happy\""},
    {"bad colour", R"({"objects": [{"components": [{"type": "Probe", "c": "#ff00"}]}]})",
     "/objects/0/components/0/c: expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\", got "
     "\"#ff00\""},
    {"curve keys out of order",
     R"({"objects": [{"components": [{"type": "Probe", "curve": [[1, 0], [0, 1]]}]}]})",
     "/objects/0/components/0/curve/1/0: key times must not decrease"},
    {"bad tangent mode",
     R"({"objects": [{"components": [{"type": "Probe", "curve": {"keys": [], "tangents": "x"}}]}]})",
     "/objects/0/components/0/curve/tangents: expected \"flat\", \"linear\" or \"auto\", got "
     "\"x\""},
    {"wrong type in a record",
     R"({"objects": [{"components": [{"type": "Probe", "gears": [{}, {"teeth": true}]}]}]})",
     "/objects/0/components/0/gears/1/teeth: expected an integer, got true"},
    // Ranges: open, closed, both ends, per vector component and array element, in overrides.
    {"number at an open end", R"({"objects": [{"components": [{"type": "Probe", "speed": 180}]}]})",
     "/objects/0/components/0/speed: expected a number > 0 and < 180, got 180"},
    {"negative for a positive number",
     R"({"objects": [{"components": [{"type": "Probe", "speed": -5}]}]})",
     "/objects/0/components/0/speed: expected a number > 0 and < 180, got -5"},
    {"huge integer",
     R"({"objects": [{"components": [{"type": "Probe", "main": {"teeth": 2e9}}]}]})",
     "/objects/0/components/0/main/teeth: expected an integer from 1 to 255, got 2000000000.0"},
    {"vector component out of range",
     R"({"objects": [{"components": [{"type": "Probe", "extent": [1, -0.5]}]}]})",
     "/objects/0/components/0/extent/1: expected a number >= 0, got -0.5"},
    {"array element out of range",
     R"({"objects": [{"components": [{"type": "Probe", "weights": [1, 11]}]}]})",
     "/objects/0/components/0/weights/1: expected a number <= 10, got 11"},
    {"out of range in an override",
     R"({"objects": [{"template": "Good", "overrides": {"Partner": {"id": -1}}}]})",
     "/objects/0/overrides/Partner/id: expected an integer >= 0, got -1"},
    {"both euler and rotation", R"({"objects": [{"euler": [0, 0, 0], "rotation": [0, 0, 0, 1]}]})",
     "/objects/0/rotation: give either \"euler\" or \"rotation\", not both"},
    {"layer out of range", R"({"objects": [{"layer": 32}]})",
     "/objects/0/layer: expected a layer from 0 to 31"},
    {"dangling object reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Nope"}]}]})",
     "/objects/0/components/0/target: no object at \"A/Nope\" in the scene"},
    {"component reference to an object without it",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "partner": "A"}]}]})",
     "/objects/0/components/0/partner: object \"A\" has no Partner"},
    {"dangling reference in an array",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "path": ["A", "B"]}]}]})",
     "/objects/0/components/0/path/1: no object at \"B\" in the scene"},
    {"missing required reference", R"({"objects": [{"components": [{"type": "Needy"}]}]})",
     "/objects/0/components/0/partner: missing required reference, expected a path to an object "
     "with Partner"},
    {"unknown asset", R"({"objects": [{"components": [{"type": "Probe", "tyre": "Slick"}]}]})",
     "/objects/0/components/0/tyre: no asset named \"Slick\""},
    {"asset of another type",
     R"({"templates": {"Slick": {}}, "objects": [{"components": [{"type": "Probe", "tyre": "Slick"}]}]})",
     "/objects/0/components/0/tyre: asset \"Slick\" is a Template, expected a TestTyre"},
    {"unknown asset type", R"({"assets": [{"type": "Tyre", "name": "A"}]})",
     "/assets/0/type: unknown asset type \"Tyre\""},
    {"asset name twice",
     R"({"assets": [{"type": "TestTyre", "name": "A"}, {"type": "TestTyre", "name": "A"}]})",
     "/assets/1/name: asset name \"A\" used twice"},
    {"template named like an asset",
     R"({"assets": [{"type": "TestTyre", "name": "A"}], "templates": {"A": {}}})",
     "/templates/A: template name \"A\" is already an asset's name"},
    {"template named like a template file", R"({"templates": {"Good": {}}})",
     "/templates/Good: template \"Good\" is also defined by @Good"},
    {"unknown template", R"({"objects": [{"template": "Nope"}]})",
     "/objects/0/template: unknown template \"Nope\" (not among the scene's templates, no "
     "@Nope)"},
    {"template containing itself",
     R"({"templates": {"Loop": {"children": [{"template": "Loop"}]}}, "objects": []})",
     "/templates/Loop/children/0/template: template \"Loop\" contains itself"},
    {"unknown key of an instance", R"({"objects": [{"template": "Good", "components": []}]})",
     "/objects/0/components: unknown key of a template instance"},
    {"override of a missing object",
     R"({"objects": [{"template": "Good", "overrides": {"Nope/Partner": {}}}]})",
     "/objects/0/overrides/Nope~1Partner: no object \"Nope\" in template \"Good\""},
    {"override of a missing component",
     R"({"objects": [{"template": "Good", "overrides": {"Probe": {}}}]})",
     "/objects/0/overrides/Probe: no component \"Probe\" on \"Good\" of template \"Good\""},
    {"bad value in an override",
     R"({"objects": [{"template": "Good", "overrides": {"Partner": {"id": "x"}}}]})",
     "/objects/0/overrides/Partner/id: expected an integer, got \"x\""},
    {"required reference a placed template leaves unset",
     R"({"objects": [{"template": "NeedyKid"}]})",
     "/objects/0/overrides/Kid~1Needy/partner: missing required reference, expected a path to an "
     "object with Partner"},
    {"fault inside a template file", R"({"objects": [{"template": "Broken"}]})",
     "@Broken: /components/0/speed: expected a number, got null"},
    {"dangling path inside a template",
     R"({"templates": {"T": {"components": [{"type": "Probe", "target": "Nope"}]}}, "objects": [{"template": "T"}]})",
     "/templates/T/components/0/target: no object at \"Nope\" below the root of template \"T\""},
    // Built on the side: never placed in the scene, only instantiable through a field.
    {"fault in a template only code instantiates",
     R"({"objects": [{"components": [{"type": "Probe", "spawn": "NeedyKid"}]}]})",
     "@NeedyKid: /children/0/components/0/partner: missing required reference, expected a path to "
     "an object with Partner"},
    {"broken asset entry in a template file", R"({"objects": [{"template": "BadAsset"}]})",
     "@BadAsset: /assets/0/grip: expected a number, got \"x\""},
    // Overridden here, but other scenes use the template's entry.
    {"broken template asset that the scene overrides",
     R"({"assets": [{"type": "TestTyre", "name": "Tyre"}], "objects": [{"template": "BadAsset"}]})",
     "@BadAsset: /assets/0/grip: expected a number, got \"x\""},
    {"template asset without a name", R"({"objects": [{"template": "Nameless"}]})",
     "@Nameless: /assets/0: an asset needs a \"name\""},
    {"asset name twice in a template file", R"({"objects": [{"template": "Twice"}]})",
     "@Twice: /assets/1/name: asset name \"Tyre\" used twice"},
    {"two templates defining an asset differently",
     R"({"objects": [{"template": "Front"}, {"children": [{"template": "OtherFront"}]}]})",
     "@OtherFront: /assets/0: asset \"Tyre\" differs from the one @Front defines"},
    {"scene asset of another type than the template's",
     R"({"assets": [{"type": "TestPaint", "name": "Tyre"}], "objects": [{"template": "Front"}]})",
     "/assets/0/type: asset \"Tyre\" is a TestPaint but replaces the TestTyre of @Front"},
    {"template asset named like a template",
     R"({"templates": {"Tyre": {}}, "objects": [{"template": "Front"}]})",
     "@Front: /assets/0/name: asset name \"Tyre\" is already a template's name"},
    {"unknown key of a template file", R"({"objects": [{"template": "Typo"}]})",
     "@Typo: /objekt: unknown key of a template file, expected \"assets\" or \"object\""},
    {"template file with assets but no object", R"({"objects": [{"template": "NoObject"}]})",
     "@NoObject: /: a template file with \"assets\" needs an \"object\" entry"},
    {"fault in the object of a template file with assets",
     R"({"objects": [{"template": "BadObject"}]})",
     "@BadObject: /object/components/0/tyre: no asset named \"Slick\""},
    {"removing what the template lacks",
     R"({"objects": [{"template": "Parts", "remove": ["A", "C"]}]})",
     "/objects/0/remove/1: no object \"C\" in template \"Parts\""},
    {"adding beside what the template lacks",
     R"({"objects": [{"template": "Parts", "add": [{"after": "C", "object": {}}]}]})",
     "/objects/0/add/0: no object \"C\" to place it at in template \"Parts\""},
    {"adding under what the template lacks",
     R"({"objects": [{"template": "Parts", "add": [{"parent": "A/C", "object": {}}]}]})",
     "/objects/0/add/0: no object \"A/C\" to place it at in template \"Parts\""},
    {"adding both before and after",
     R"({"objects": [{"template": "Parts", "add": [{"before": "A", "after": "B", "object": {}}]}]})",
     "/objects/0/add/0/after: give either \"before\" or \"after\", not both"},
    {"adding nothing", R"({"objects": [{"template": "Parts", "add": [{"parent": "A"}]}]})",
     "/objects/0/add/0: needs an \"object\""},
    {"unknown key of an added object",
     R"({"objects": [{"template": "Parts", "add": [{"object": {}, "where": 1}]}]})",
     "/objects/0/add/0/where: unknown key of an added object"},
    {"fault inside an added object",
     R"({"objects": [{"template": "Parts", "add": [{"object": {"components": [{"type": "Nope"}]}}]}]})",
     "/objects/0/add/0/object/components/0/type: unknown component type \"Nope\""},
    {"moving what the template lacks",
     R"({"objects": [{"template": "Parts", "move": [{"object": "C", "parent": "A"}]}]})",
     "/objects/0/move/0/object: no object \"C\" in template \"Parts\""},
    {"posing what the template lacks",
     R"({"objects": [{"template": "Parts", "objects": {"C": {"position": [0, 0, 0]}}}]})",
     "/objects/0/objects/C: no object \"C\" in template \"Parts\""},
    {"unknown object property",
     R"({"objects": [{"template": "Parts", "objects": {"A": {"components": []}}}]})",
     "/objects/0/objects/A/components: unknown key of an object's properties"},
    {"editing a variant's tree", R"({"objects": [{"template": "PartsVariant", "remove": ["A"]}]})",
     "/objects/0/template: template \"PartsVariant\" is itself a variant: \"remove\", \"add\" "
     "and \"move\" edit a template whose root is an object entry"},
    // A reference that cannot tell two objects of one name apart; the names themselves may repeat.
    {"ambiguous name among the roots",
     R"({"objects": [{"name": "A"}, {"name": "A"}, {"components": [{"type": "Probe", "target": "A"}]}]})",
     "/objects/2/components/0/target: path \"A\" is ambiguous: two objects are named \"A\" there, "
     "at /objects/0 and /objects/1"},
    {"ambiguous step inside a path",
     R"({"objects": [{"name": "A", "children": [{"name": "B"}]}, {"name": "A"},
                     {"components": [{"type": "Probe", "path": ["/A/B"]}]}]})",
     "/objects/2/components/0/path/0: path \"/A/B\" is ambiguous: two objects are named \"A\" "
     "there, at /objects/0 and /objects/1"},
    {"ambiguous path inside a template", R"({"objects": [{"template": "Twins"}]})",
     "@Twins: /children/2/components/0/target: path \"X\" is ambiguous: two objects are named "
     "\"X\" there, at /children/0 and /children/1"},
    {"ambiguous between a placed template and an object",
     R"({"objects": [{"template": "Good", "name": "G"}, {"name": "G"},
                     {"components": [{"type": "Probe", "target": "G"}]}]})",
     "/objects/2/components/0/target: path \"G\" is ambiguous: two objects are named \"G\" there, "
     "at /objects/0 and /objects/1"},
    // A type's own check once references are resolved.
    {"record refused by its type",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A"}]}]})",
     "/objects/0/components/0/target: a probe cannot target its own object"},
    {"nested record refused by its type",
     R"({"objects": [{"name": "Off", "active": false},
                     {"components": [{"type": "Probe", "gears": [{}, {"anchor": "Off"}]}]}]})",
     "/objects/1/components/0/gears/1/anchor: a gear's anchor must be active"},
    {"unused inline template with a fault",
     R"({"templates": {"T": {"components": [{"type": "Nope"}]}}})",
     "/templates/T/components/0/type: unknown component type \"Nope\""},
    // Assets whose fields come from a file of the content folder.
    {"asset file not a name", R"({"assets": [{"type": "TestTyre", "name": "T", "file": 3}]})",
     "/assets/0/file: expected a .json file below content/, got 3"},
    {"asset file outside the content folder",
     R"({"assets": [{"type": "TestTyre", "name": "T", "file": "../prefs.json"}]})",
     "/assets/0/file: \"../prefs.json\" is not a .json file below the content folder"},
    {"asset file not JSON",
     R"({"assets": [{"type": "TestTyre", "name": "T", "file": "recordings/tyre.txt"}]})",
     "/assets/0/file: \"recordings/tyre.txt\" is not a .json file below the content folder"},
    {"missing asset file",
     R"({"assets": [{"type": "TestTyre", "name": "T", "file": "recordings/none.json"}]})",
     "/assets/0/file: no such file *"},
    {"fault inside an asset file",
     R"({"assets": [{"type": "TestTyre", "name": "T", "file": "recordings/bad.json"}]})",
     "#recordings/bad.json: /grip: expected a number, got \"x\""},
    {"asset file not an object",
     R"({"assets": [{"type": "TestTyre", "name": "T", "file": "recordings/list.json"}]})",
     "#recordings/list.json: /: expected an object of TestTyre fields, got an array of 2 elements"},
};

// Adds the expansion of shorthand messages to the scene fixture. The folder is a temporary one, so
// full paths can't be written into the tables and have to be put together while the test runs.
class BadSceneTest : public SceneFixture {
 protected:
  // What `message` (see BadCase) expands to for the scene "Bad".
  std::string Expected(const std::string& message) {
    // "#path: ..." is about a file of the content folder other than the scene.
    if (message.starts_with("#")) return folder_ / message.substr(1);
    // Built up by copying the message and replacing each "@Name" on the way. This is plain text
    // work: "@Nope" expands to a path although no such file exists, because the loader's message
    // names the path it looked for.
    std::string out;
    // An "@" is taken as the start of a template name wherever it stands, so a message that should
    // contain a literal "@" can't be written in this shorthand.
    for (std::size_t i = 0; i < message.size(); ++i) {
      if (message[i] != '@') {
        out += message[i];
        continue;
      }
      // A name ends at a colon, a closing bracket or a space, the characters that follow it in the
      // messages: "@Broken: /components" ends at the colon, "no @Nope)" at the bracket. A template
      // whose name contains one of these would be cut short.
      std::size_t end = message.find_first_of(":) ", i);
      // The name may also be the last thing in the message, as in "is also defined by @Good"; then
      // it runs to the end.
      if (end == std::string::npos) end = message.size();
      // The length leaves out the "@" itself. For "@Broken: ..." i is 0 and end is 7, so six
      // characters from index 1 are taken, giving templates/Broken.json.
      out += folder_ / ("templates/" + message.substr(i + 1, end - i - 1) + ".json");
      // The loop's own increment then lands on the character that ended the name, so the colon,
      // bracket or space is still copied. After "@Broken", i becomes 6 and the next round copies
      // the colon at 7.
      i = end - 1;
    }
    // A message that began with "@" now begins with the folder's path and already names the file
    // at fault. One that has "@" only further on, such as "/templates/Good: ... @Good", is about
    // the scene and still needs the scene file in front.
    if (out.starts_with(folder_.path())) return out;
    return SceneFile("Bad") + ": " + out;
  }
};

// Runs the whole table against one engine. The checks are EXPECTs, so one failing row doesn't keep
// the later rows from running.
TEST_F(BadSceneTest, EachFaultFailsWithOneLineAndLeavesNothing) {
  // The fixture makes only the scenes and templates folders, and opening an output stream doesn't
  // create a missing one. Without this the two asset files below would not be written.
  std::filesystem::create_directories(folder_ / "recordings");
  Write("recordings/bad.json", R"({"grip": "x"})");
  Write("recordings/list.json", "[1, 2]");
  // A template file comes in two forms: the object entry itself, as here, or a wrapper with
  // "assets" and "object". Pointers follow the form, so a fault in the second kind starts with
  // /object.
  WriteTemplate("Good", R"({"components": [{"type": "Partner"}]})");
  // Several of these templates are faulty on purpose. They lie in the folder while "Before" loads,
  // which must succeed, so a faulty template file may only matter to a scene that uses it.
  WriteTemplate("Broken", R"({"components": [{"type": "Probe", "speed": null}]})");
  // The child's required reference stays unset. Placed directly in a scene, this is reported at
  // the scene's overrides, where it could be filled in; named by a Probe's "spawn" field, it is
  // reported inside the template file, since no placed instance exists to override it.
  WriteTemplate("NeedyKid",
                R"({"children": [{"name": "Kid", "components": [{"type": "Needy"}]}]})");
  // The grip is a string. The fault must be reported even when the scene defines its own "Tyre" in
  // place of this entry.
  WriteTemplate("BadAsset", R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": "x"}],
                               "object": {}})");
  WriteTemplate("Nameless", R"({"assets": [{"type": "TestTyre"}], "object": {}})");
  // Both entries are identical, so it is the repeated name itself that is refused here, not a
  // difference in their values.
  WriteTemplate("Twice", R"({"assets": [{"type": "TestTyre", "name": "Tyre"},
                                        {"type": "TestTyre", "name": "Tyre"}], "object": {}})");
  // Defines "Tyre" and uses it in its own object. Other rows set it against a second template, a
  // scene asset of another type and an inline template of the same name.
  WriteTemplate("Front", R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": 0.8}],
                            "object": {"components": [{"type": "Probe", "tyre": "Tyre"}]}})");
  // Same asset name as in Front but grip 0.5 instead of 0.8. The row places Front first, so the
  // message blames this file and names Front as the earlier definition.
  WriteTemplate("OtherFront", R"({"assets": [{"type": "TestTyre", "name": "Tyre", "grip": 0.5}],
                                 "object": {}})");
  // The two children named X are allowed by themselves; the error comes from the third child's
  // reference, which can't tell them apart.
  WriteTemplate("Twins", R"({"children": [{"name": "X"}, {"name": "X"},
                                          {"components": [{"type": "Probe", "target": "X"}]}]})");
  // Has children A and B only, so the rows on removing, adding, moving and posing use "C" as the
  // object that is missing.
  WriteTemplate("Parts", R"({"children": [{"name": "A"}, {"name": "B"}]})");
  // Its root is a template instance, not an object entry, so "remove" on an instance of it must be
  // refused even though an object A exists further down.
  WriteTemplate("PartsVariant", R"({"template": "Parts"})");
  WriteTemplate("Typo", R"({"assets": [], "objekt": {}})");
  // With "assets" the file is a wrapper, and a wrapper without "object" has nothing to place.
  WriteTemplate("NoObject", R"({"assets": []})");
  // Defines "Tyre" but asks for "Slick", so the lookup fails although the file does have an asset
  // of the right type.
  WriteTemplate("BadObject", R"({"assets": [{"type": "TestTyre", "name": "Tyre"}],
                                "object": {"components": [{"type": "Probe", "tyre": "Slick"}]}})");
  // The good scene holds a Probe, so the live count compared below covers a component that must
  // survive the failed loads as well as ones that must not be left over.
  WriteScene("Before", R"({"objects": [{"name": "Before", "components": [{"type": "Probe"}]}]})");
  Load("Before");
  // Taken once, after the good load. A component left over by one row therefore makes the count
  // check fail for the rows after it too; look at the first failing row.
  const int liveBefore = Probe::live;
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    // The same file is overwritten for each row, so the expected prefix is the same scene path
    // throughout.
    WriteScene("Bad", c.scene);
    // Cleared right before the load, so whatever the log holds afterwards was written during this
    // row's failed load.
    Probe::log.clear();
    // Fresh for each row, so a message can't carry over from the row before.
    std::string error;
    EXPECT_FALSE(EngineInternals::Of(engine_).LoadSceneNow("Bad", error));
    std::string expected = Expected(c.message);
    if (expected.ends_with('*')) {
      // Only the fixed part before the "*" is compared, because the wording of the JSON library's
      // text may change with its version.
      expected.pop_back();
      EXPECT_TRUE(error.starts_with(expected)) << error << "\nexpected: " << expected;
    } else {
      EXPECT_EQ(error, expected);
    }
    // Also guards the "*" rows, where text after the fixed part is otherwise unchecked and could
    // span several lines.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The failed load must not have swapped in a half-built scene.
    EXPECT_EQ(engine_.scene().name(), "Before");
    EXPECT_EQ(Probe::live, liveBefore) << "components of the failed load survived";
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(Probe::log.empty()) << Probe::log.front();
  }
}

// `depth` objects, each the only child of the one before.
std::string NestedObjects(int depth) {
  // For a depth of 3 the result is {"objects": [{"children": [{"children": [{}]}]}]}. The
  // innermost object is written as an empty one, so the loops open and close only depth - 1
  // others; a depth of 0 would still give one object.
  std::string text = R"({"objects": [)";
  for (int i = 1; i < depth; ++i)
    text += R"({"children": [)";
  text += "{}";
  // Must run as often as the opening loop, or the text is broken JSON and the load fails for
  // another reason than depth.
  for (int i = 1; i < depth; ++i)
    text += "]}";
  // Closes the "objects" array and the scene itself.
  return text + "]}";
}

// Like BadCase, but compared as it stands: neither "@Name" nor a trailing "*" is understood here.
struct DeepCase {
  const char* what;
  // Owns its text, unlike BadCase, because these scenes are put together at run time.
  std::string scene;
  const char* message;  // after "<scene file>: "
};

// Deep scenes stop at a limit with one line (the pointer cut short), never a crash or gigabytes.
TEST_F(BadSceneTest, DeepScenesStopAtALimit) {
  // Exactly the maximum depth must load. Together with the case of one object more, this pins the
  // limit from both sides, and this scene is the one that has to stay loaded.
  WriteScene("Deepest", NestedObjects(SceneBuilder::kMaxDepth));
  Load("Deepest");
  // Two limits are at work. Each object adds an array and an object level to the JSON, plus one
  // for the scene, so 257 objects make 515 levels: below the 1000 level limit, but past the object
  // limit. 30000 objects make 60001 levels and hit the level limit first. The third case has a
  // single object, so only the level limit can stop it. The numbers in the messages are literals;
  // changing kMaxDepth means changing the 256 too.
  const DeepCase cases[] = {
      {"one object too deep", NestedObjects(SceneBuilder::kMaxDepth + 1),
       "/objects/0/children/0/children/0/children/0/.../children/0: nesting deeper than 256 "
       "objects"},
      {"30000 objects deep", NestedObjects(30000),
       "/objects/0/children/0/children/0/children/0/.../children/0: nesting deeper than 1000 "
       "levels"},
      {"30000 arrays deep in a field",
       R"({"objects": [{"components": [{"type": "Probe", "weights": )" + std::string(30000, '[') +
           std::string(30000, ']') + "}]}]}",
       "/objects/0/components/0/weights/0/0/0/.../0/0: nesting deeper than 1000 levels"},
  };
  for (const DeepCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteScene("Bad", c.scene);
    std::string error;
    EXPECT_FALSE(EngineInternals::Of(engine_).LoadSceneNow("Bad", error));
    EXPECT_EQ(error, SceneFile("Bad") + ": " + c.message);
    EXPECT_EQ(engine_.scene().name(), "Deepest");
  }
}

// One build index text, the index asked for and the message expected.
struct IndexCase {
  const char* buildIndex;  // null: no build index file
  // Requests are strings of digits, which is what makes the loader go through the build index
  // instead of taking them as scene names.
  const char* request;
  const char* message;  // after "<build index file>: "
};

// Loading by build index says what is wrong with the build index, through the engine as the game
// loads.
TEST_F(BadSceneTest, BrokenBuildIndexSaysWhatIsWrong) {
  // The scene the indices name does exist, so a failure can't come from a missing Menu file.
  WriteScene("Menu", "{}");
  // Build indices count from 0, so an index file listing one scene answers only "0", and "3" is
  // past its end. In the second case, column 9 is the closing bracket, found where element 1
  // should start.
  const IndexCase cases[] = {
      {nullptr, "0", "no such build index"},
      {R"(["Menu",])", "0", "/1: broken JSON at line 1, column 9: *"},
      {R"({"0": "Menu"})", "0", "/: expected an array of scene names, got an object"},
      {R"([["Menu"]])", "0", "/0: expected a scene name, got an array of 1 element"},
      {R"(["Menu"])", "3", "no scene at build index 3 (it lists 1)"},
  };
  for (const IndexCase& c : cases) {
    // The null text has to be replaced before it is appended, since a null pointer can't be added
    // to a std::string.
    SCOPED_TRACE(c.request + std::string(" of ") + (c.buildIndex ? c.buildIndex : "no file"));
    // Removes the previous case's file, so a null case really runs without one. Removing a file
    // that isn't there is no error for std::filesystem::remove.
    std::filesystem::remove(SceneFile("build_index"));
    if (c.buildIndex) Write("scenes/build_index.json", c.buildIndex);
    std::string error;
    EXPECT_FALSE(EngineInternals::Of(engine_).LoadSceneNow(c.request, error));
    std::string expected = SceneFile("build_index") + ": " + c.message;
    if (expected.ends_with('*')) {
      expected.pop_back();
      EXPECT_TRUE(error.starts_with(expected)) << error;
    } else {
      EXPECT_EQ(error, expected);
    }
  }
}

// Covers a missing scene file, an index past the end and a request that is no scene name. The same
// error string is passed to each call and compared in full, so a load has to replace old text, not
// append to it.
TEST_F(BadSceneTest, MissingScenesAndIndicesAreNamed) {
  std::string error;
  EXPECT_FALSE(EngineInternals::Of(engine_).LoadSceneNow("Nowhere", error));
  EXPECT_EQ(error, SceneFile("Nowhere") + ": no such scene file");
  Write("scenes/build_index.json", R"(["Menu"])");
  // Calls the scene source directly instead of going through the engine, so it has to be given an
  // empty scene to fill.
  EXPECT_FALSE(source_.Load("3", EngineInternals::Of(engine_).NewEmptyScene(), error));
  EXPECT_EQ(error, SceneFile("build_index") + ": no scene at build index 3 (it lists 1)");
  // The name is refused for its form, before it is turned into a path, so the message quotes the
  // request and names no file.
  EXPECT_FALSE(source_.Load("../secrets", EngineInternals::Of(engine_).NewEmptyScene(), error));
  EXPECT_EQ(error,
            "scene \"../secrets\": not a scene name (a name, a build index or a .json path)");
}

}  // namespace
}  // namespace bg::test
