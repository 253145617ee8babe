#include "engine/scene_io/scene_load.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "engine/scene_io/json_document.h"

namespace bg {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 3> kTopLevelKeys = {"assets", "templates", "objects"};

// Stands in for "a template" when asking whether an asset field would take one.
const JsonTemplate& TemplateProbe() {
  static const JsonTemplate probe(std::make_shared<TemplateDef>());
  return probe;
}

[[noreturn]] void Expected(const std::string& file, const std::string& pointer,
                           const std::string& what, const json& got) {
  throw SceneError(file, pointer, "expected " + what + ", got " + DescribeJson(got));
}

const std::string& RequiredString(const json& entry, const char* key, const std::string& file,
                                  const std::string& pointer, const char* what) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    throw SceneError(file, pointer, std::string("an asset needs a \"") + key + "\"");
  }
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    Expected(file, PointerJoin(pointer, key), what, *it);
  }
  return it->get_ref<const std::string&>();
}

Asset* SceneAssetNamed(const Scene& scene, std::string_view name) {
  for (const auto& asset : scene.assets()) {
    if (asset->name() == name) return asset.get();
  }
  return nullptr;
}

}  // namespace

SceneLoad::SceneLoad(Scene& scene, TemplateLibrary& library, std::string file)
    : scene_(scene),
      library_(library),
      file_(std::move(file)),
      builder_(scene, scene, *this, SceneBuilder::Options{}) {}

void SceneLoad::Run(const json& document) {
  CheckTopLevel(document);
  if (auto it = document.find("assets"); it != document.end()) CreateAssets(*it);
  if (auto it = document.find("templates"); it != document.end()) RegisterTemplates(*it);
  if (auto it = document.find("objects"); it != document.end()) BuildObjects(*it);
  builder_.ResolveReferences();
  builder_.CheckRequired();
  CheckTemplates();
}

void SceneLoad::CheckTopLevel(const json& document) const {
  if (!document.is_object()) {
    Expected(file_, "", "a scene {\"assets\": [...], \"templates\": {...}, \"objects\": [...]}",
             document);
  }
  for (const auto& [key, value] : document.items()) {
    if (std::find(kTopLevelKeys.begin(), kTopLevelKeys.end(), key) == kTopLevelKeys.end()) {
      throw SceneError(file_, PointerJoin("", key),
                       "unknown key, expected \"assets\", \"templates\" or \"objects\"");
    }
  }
}

void SceneLoad::CreateAssets(const json& assets) {
  const std::string pointer = "/assets";
  if (!assets.is_array()) Expected(file_, pointer, "an array of assets", assets);
  struct Made {
    Asset* asset;
    const AssetType* type;
  };
  std::vector<Made> made;
  // Every asset exists before any is filled, so assets may name each other in any order.
  for (std::size_t i = 0; i < assets.size(); ++i) {
    const json& entry = assets[i];
    const std::string at = PointerJoin(pointer, i);
    if (!entry.is_object()) Expected(file_, at, "an asset {\"type\": ..., \"name\": ...}", entry);
    const std::string& typeName = RequiredString(entry, "type", file_, at, "an asset type name");
    const AssetType* type = AssetRegistry::Get().Find(typeName);
    if (!type) {
      throw SceneError(file_, PointerJoin(at, "type"), "unknown asset type \"" + typeName + "\"");
    }
    const std::string& name = RequiredString(entry, "name", file_, at, "a non-empty asset name");
    if (byName_.count(name)) {
      throw SceneError(file_, PointerJoin(at, "name"), "asset name \"" + name + "\" used twice");
    }
    std::unique_ptr<Asset> asset(type->create());
    asset->setName(name);
    byName_.emplace(name, Named{asset.get(), typeName});
    made.push_back(Made{asset.get(), type});
    scene_.AddAsset(std::move(asset));
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    builder_.ReadAsset(*made[i].asset, *made[i].type->fields, assets[i], file_,
                       PointerJoin(pointer, i));
  }
}

void SceneLoad::RegisterTemplates(const json& templates) {
  const std::string pointer = "/templates";
  if (!templates.is_object()) {
    Expected(file_, pointer, "an object {\"TemplateName\": {entry}}", templates);
  }
  for (const auto& [name, entry] : templates.items()) {
    const std::string at = PointerJoin(pointer, name);
    if (byName_.count(name)) {
      throw SceneError(file_, at, "template name \"" + name + "\" is already an asset's name");
    }
    const std::string path = library_.FileTemplatePath(name);
    if (!path.empty() && std::filesystem::exists(path)) {
      throw SceneError(file_, at, "template \"" + name + "\" is also defined by " + path);
    }
    if (!entry.is_object()) Expected(file_, at, "a template entry", entry);
    AddTemplate(std::make_shared<TemplateDef>(TemplateDef{name, file_, at, entry}));
  }
}

void SceneLoad::BuildObjects(const json& objects) {
  const std::string pointer = "/objects";
  if (!objects.is_array()) Expected(file_, pointer, "an array of object entries", objects);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    builder_.Build(objects[i], file_, PointerJoin(pointer, i), nullptr);
  }
}

// A template that only run-time code instantiates would otherwise show its faults mid-game.
void SceneLoad::CheckTemplates() {
  bool again = true;
  while (again) {
    again = false;
    for (std::size_t i = 0; i < templates_.size(); ++i) {
      const int wanted = templates_[i].referenced ? 2 : 1;
      if (templates_[i].checked >= wanted) continue;
      TrialBuild(*templates_[i].asset, wanted == 2);
      templates_[i].checked = wanted;
      again = true;
    }
  }
}

void SceneLoad::TrialBuild(const JsonTemplate& t, bool checkRequired) {
  // Objects of the trial live in a scene of their own that is dropped at once; references
  // to the scene's objects ("/Path") are checked against the scene being loaded.
  Scene scratch(scene_.engine(), "template check", -1);
  SceneBuilder trial(scratch, scene_, *this, SceneBuilder::Options{});
  trial.BuildTemplate(t, nullptr);
  trial.ResolveReferences();
  if (checkRequired) trial.CheckRequired();
}

JsonTemplate* SceneLoad::AddTemplate(std::shared_ptr<const TemplateDef> def) {
  auto asset = std::make_unique<JsonTemplate>(std::move(def));
  JsonTemplate* raw = asset.get();
  byName_.emplace(raw->name(), Named{raw, "Template"});
  templates_.push_back(TemplateState{raw, false, 0});
  scene_.AddAsset(std::move(asset));
  return raw;
}

JsonTemplate* SceneLoad::LoadFileTemplate(const std::string& name) {
  std::shared_ptr<const TemplateDef> def = library_.FileTemplate(name);
  return def ? AddTemplate(std::move(def)) : nullptr;
}

void SceneLoad::MarkReferenced(const Asset* asset) {
  for (TemplateState& t : templates_) {
    if (t.asset == asset) t.referenced = true;
  }
}

Asset* SceneLoad::FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) {
  auto it = byName_.find(name);
  Asset* asset = it != byName_.end() ? it->second.asset : nullptr;
  if (!asset && type.acceptsAsset(TemplateProbe())) asset = LoadFileTemplate(name);
  if (!asset) {
    whyNot = "no asset named \"" + name + "\"";
    return nullptr;
  }
  if (!type.acceptsAsset(*asset)) {
    whyNot =
        "asset \"" + name + "\" is a " + byName_.at(name).typeName + ", expected a " + type.name;
    return nullptr;
  }
  MarkReferenced(asset);
  return asset;
}

const JsonTemplate* SceneLoad::FindTemplate(const std::string& name, std::string& whyNot) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    if (auto* t = dynamic_cast<JsonTemplate*>(it->second.asset)) return t;
    whyNot = "asset \"" + name + "\" is a " + it->second.typeName + ", not a template";
    return nullptr;
  }
  if (JsonTemplate* t = LoadFileTemplate(name)) return t;
  const std::string path = library_.FileTemplatePath(name);
  whyNot = "unknown template \"" + name + "\" (not among the scene's templates" +
           (path.empty() ? std::string(")") : ", no " + path + ")");
  return nullptr;
}

Asset* LoadedSceneAssets::FindAsset(const TypeDesc& type, const std::string& name,
                                    std::string& whyNot) {
  Asset* asset = SceneAssetNamed(scene_, name);
  if (asset && type.acceptsAsset(*asset)) return asset;
  whyNot = "no " + type.name + " asset named \"" + name + "\"";
  return nullptr;
}

const JsonTemplate* LoadedSceneAssets::FindTemplate(const std::string& name, std::string& whyNot) {
  if (auto* t = dynamic_cast<const JsonTemplate*>(SceneAssetNamed(scene_, name))) return t;
  whyNot = "no template named \"" + name + "\"";
  return nullptr;
}

}  // namespace bg
