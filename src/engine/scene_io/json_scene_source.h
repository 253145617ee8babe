// Scenes and templates from JSON files in the content folder.
//
//   content/scenes/<Name>.json         a scene, loaded by name
//   content/scenes/build_index.json    ["Menu", "Ride"]: scene names by build index
//   content/templates/<name>.json      a template, read on first use: one object entry, or
//                                      {"assets": [...], "object": {entry}} (see below)
//
// A scene file:
//
//   { "assets": [
//       {"type": "PhysicsMaterial", "name": "Tyre", "dynamicFriction": 0.8},
//       {"type": "Material", "name": "Red", "color": "#ff0000"} ],
//     "templates": {
//       "Crate": {"components": [{"type": "BoxCollider", "size": [1, 1, 1]}]} },
//     "objects": [
//       { "name": "Ground", "tag": "Untagged", "layer": 0, "active": true,
//         "position": [0, 0, 0], "euler": [0, 0, 0], "scale": [1, 1, 1],
//         "components": [
//           {"type": "BoxCollider", "enabled": true, "size": [600, 1, 600], "material": "Tyre"}],
//         "children": [] },
//       { "template": "bicycle_allround", "name": "Bike", "position": [0, 0.33, 0],
//         "overrides": {"Frame/BicycleController": {"topSpeed": 12, "camera": "/Camera"}} } ] }
//
// Object entries: every key is optional. "name" defaults to "Object" (a template's root: the
// template's name); "euler" is in degrees (roll, then pitch, then yaw), "rotation" a quaternion
// [x, y, z, w]; give one of them. Components are {"type": registered name, "enabled": bool, then
// fields by their registered names}; fields left out keep the values the code gives them.
// Field values: see field_json.h.
//
// Template instances: {"template": name, then optional "name", "tag", "layer", "active", pose keys
// for the instance root, and "overrides"}. An override key is "Path/Type" (the first component of
// that registered type on the object at Path below the instance root) or "Type" (on the root);
// its value sets fields (and "enabled") over the template's. Template names are looked up among
// the scene's "templates" first, then as content/templates/<name>.json; a name defined in both is
// an error.
//
// Variants: a template's root entry may itself be a template instance, which then states only
// what differs from its base (its root is named after the variant unless it sets "name"). Besides
// "overrides", an instance may change the base's tree; the edits apply while the base is built,
// so the result is the tree one would have written out, in that order:
//
//   { "assets": [{"type": "Material", "name": "MountainPaint", "color": [0.15, 0.55, 0.2, 1]}],
//     "object": {
//       "template": "bicycle_base",
//       "remove": ["ChainStayL", "ChainStayR"],
//       "add": [{"parent": "", "after": "FrontWheel", "object": {"name": "SwingArm", ...}}],
//       "move": [{"object": "RearWheel", "parent": "SwingArm", "before": "ArmL"}],
//       "objects": {"SwingArm/RearWheel": {"position": [0, -0.12, -0.47]}},
//       "overrides": {"TopTube/MeshRenderer": {"material": "MountainPaint"}} } }
//
// - "remove": objects of the base (paths below its root) left out with everything below them.
// - "add": object entries (written as anywhere else; their paths are relative to the instance
//   root) and "move": objects of the base by path, each put under "parent" (a path in the edited
//   tree, default the root) just "before" or "after" the sibling of that name, or last.
// - "objects": object properties by path in the edited tree ("name", "tag", "layer", "active",
//   "position", "euler", "rotation", "scale"); "overrides" then sets component fields there.
// An edit that names no object fails the load at the edit. The base must be a plain template (a
// variant of a variant may override fields, not edit the tree).
//
// Template files with assets: a template file may carry its own assets (the tyres' physics
// materials, the frame's paint), written as a scene's "assets" are:
//
//   { "assets": [{"type": "PhysicsMaterial", "name": "FrontTyre", "dynamicFriction": 0.9}],
//     "object": {"name": "Bike", "children": [...]} }
//
// A file without "assets" and "object" keys is the object entry itself, as before. When a scene
// uses the template (placed, nested in another template, or named by a template field), its
// assets are added to the scene once, shared by every instance; names resolve in one namespace,
// so the template's references find them and it may still use the scene's other assets.
// - A scene asset of the same name takes precedence (the scene re-tunes the template's material);
//   it must be of the same asset type, and the template's entry is still checked.
// - Two template files defining one name share the first one loaded when the entries are equal
//   (as JSON values: key order does not matter); otherwise the load fails naming both files.
// - A template asset named like a template is an error.
// - Engine::Instantiate of a template whose assets the scene lacks (one read by LoadTemplate, or
//   nested templates first met then) adds them to the scene then; an asset the scene already has
//   by that name is used instead. Messages name the template file: "...bike.json: /assets/0/...".
//
// References: assets and templates by name ("material": "Tyre", "ragdoll": "Ragdoll"). Objects by
// path of names: in a scene's own objects "A/B/C" from the scene's roots; inside a template (and in
// an instance's overrides) relative to the instance root, with "" or "." for the root itself; a
// leading "/" always starts at the scene's roots. A component reference takes the component of the
// field's type on the object named.
//
// Loading checks everything before any callback runs: broken JSON, a key given twice, unknown
// keys, types or fields, values of the wrong kind or outside a field's range, bad enum names,
// dangling or ambiguous references (a path through two objects of one name; the names
// themselves may repeat), missing required references, a record its type's Validate refuses,
// template names used twice, and nesting deeper than 1000 JSON levels or 256 objects fail the
// load with one line:
//   content/scenes/BikeLab.json: /objects/3/components/0/topSpeed: expected a number, got "fast"
// Every template the scene can reach is built once on the side during the load, so a template
// instantiated only at run time cannot fail then (its required references are checked when a
// field refers to it, since it is then instantiated without overrides).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_source.h"
#include "engine/scene_io/scene_load.h"
#include "platform/engine.h"

namespace bg {

class JsonSceneSource final : public SceneSource, private TemplateLibrary {
 public:
  // `contentFolder` holds scenes/ and templates/; messages name files below it as given.
  explicit JsonSceneSource(std::string contentFolder);

  // Builds the scene without running any component callback; the engine activates it after.
  bool Load(std::string_view nameOrPath, Scene& scene, std::string& error) override;
  bool NameOfIndex(int index, std::string& name, std::string* whyNot = nullptr) const override;
  bool Has(std::string_view nameOrPath) const override;
  // Whether scenes/build_index.json is there at all (whatever it holds: Load says what is wrong).
  bool HasBuildIndex() const;
  // The new, fully built root (callbacks not yet run), or null for a template not loaded here.
  Object* Instantiate(Scene& scene, const Template& t, Object* parent) override;

  // The file Load reads for `nameOrPath`; throws SceneError for an unknown build index.
  std::string SceneFile(std::string_view nameOrPath) const;
  // A template file read outside any scene (tools, code choosing a template by name), owned by
  // the source; null with `error` set when the file is missing or broken. Unlike a scene's
  // templates it was not built on trial, so a fault in its objects shows as a null instance.
  const Template* LoadTemplate(const std::string& name, std::string& error);

 private:
  std::shared_ptr<const TemplateDef> FileTemplate(const std::string& name) override;
  std::string FileTemplatePath(const std::string& name) const override;
  std::shared_ptr<const nlohmann::json> ContentDocument(const std::string& name, std::string& path,
                                                        std::string& whyNot) override;
  std::string BuildIndexFile() const;
  std::string NameOfIndexOrThrow(int index) const;

  std::string content_;
  // Template files parse once; each scene that uses one gets its own asset wrapping the same
  // definition.
  std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> fileTemplates_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> contentDocuments_;
  std::map<std::string, std::unique_ptr<JsonTemplate>, std::less<>> looseTemplates_;
};

}  // namespace bg
