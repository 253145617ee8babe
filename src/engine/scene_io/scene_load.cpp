/*
 * Loads a parsed scene document into a scene and answers the builders' requests for assets and
 * templates by name. SceneLoad::Run creates the assets, registers the templates, builds the
 * objects, and only then resolves and checks what they refer to. While building, the builders call
 * back into FindAsset and FindTemplate, which may bring in a template file on first use; its
 * assets are created at once but queued in unread_ to be filled later. RunTimeAssets offers the
 * same lookups for a scene that is already loaded, holding new assets in added_ until Commit or
 * Abandon hands them to the scene.
 */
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

// The returned reference points into `entry`, so the document must outlive it. A missing key is
// reported at the entry itself, a value of the wrong kind or an empty string at the key.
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

// `name` refers into the JSON entry the header was read from and is valid only as long as that
// entry is.
struct AssetHeader {
  const AssetType* type;
  const std::string& name;
};

AssetHeader ReadAssetHeader(const json& entry, const std::string& file, const std::string& at) {
  if (!entry.is_object()) Expected(file, at, "an asset {\"type\": ..., \"name\": ...}", entry);
  const std::string& typeName = RequiredString(entry, "type", file, at, "an asset type name");
  const AssetType* type = AssetRegistry::Get().Find(typeName);
  if (!type) {
    throw SceneError(file, PointerJoin(at, "type"), "unknown asset type \"" + typeName + "\"");
  }
  return AssetHeader{type, RequiredString(entry, "name", file, at, "a non-empty asset name")};
}

// Creates and names the asset but leaves its fields at what create() gave them; ReadAsset fills
// them in a later step, once other assets can be found by name.
std::unique_ptr<Asset> MakeAsset(const AssetType& type, const std::string& name) {
  std::unique_ptr<Asset> asset(type.create());
  asset->setName(name);
  return asset;
}

// Names in one template file's "assets" are unique; `index` is the entry being added.
void CheckUniqueInFile(const TemplateDef& def, std::size_t index, const std::string& name) {
  // Entries are added in index order, so those before `index` have already passed ReadAssetHeader
  // and at("name") finds a string. For index 2, entries 0 and 1 are compared.
  for (std::size_t j = 0; j < index; ++j) {
    if (def.assets[j].at("name") == name) {
      throw SceneError(def.file, PointerJoin(PointerJoin("/assets", index), "name"),
                       "asset name \"" + name + "\" used twice");
    }
  }
}

Asset* SceneAssetNamed(const Scene& scene, std::string_view name) {
  for (const auto& asset : scene.assets()) {
    if (asset->name() == name) return asset.get();
  }
  return nullptr;
}

}  // namespace

// Both builders share the scene and this object as their scope. They are separate because assets
// from template files can still turn up in CheckTemplates, after builder_ has resolved and checked
// everything it built.
SceneLoad::SceneLoad(Scene& scene, TemplateLibrary& library, std::string file)
    : scene_(scene),
      library_(library),
      file_(std::move(file)),
      builder_(scene, scene, *this, SceneBuilder::Options{}),
      assetBuilder_(scene, scene, *this, SceneBuilder::Options{}) {}

void SceneLoad::Run(const json& document) {
  CheckTopLevel(document);
  if (auto it = document.find("assets"); it != document.end()) CreateAssets(*it);
  if (auto it = document.find("templates"); it != document.end()) RegisterTemplates(*it);
  if (auto it = document.find("objects"); it != document.end()) BuildObjects(*it);
  // Building the assets and objects may have loaded template files, whose assets are still waiting
  // in unread_.
  ReadTemplateAssets();
  builder_.ResolveReferences();
  builder_.CheckRequired();
  builder_.Validate();
  // Trial builds can load more template files and read their assets through assetBuilder_, so its
  // references are resolved and checked only after this.
  CheckTemplates();
  assetBuilder_.ResolveReferences();
  assetBuilder_.CheckRequired();
  assetBuilder_.Validate();
}

void SceneLoad::CheckTopLevel(const json& document) const {
  if (!document.is_object()) {
    Expected(file_, "", "a scene {\"assets\": [...], \"templates\": {...}, \"objects\": [...]}",
             document);
  }
  // Each of the three sections may be absent, but a misspelt one such as "object" is refused
  // instead of being silently ignored.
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
    const std::string at = PointerJoin(pointer, i);
    const AssetHeader header = ReadAssetHeader(assets[i], file_, at);
    if (byName_.count(header.name)) {
      throw SceneError(file_, PointerJoin(at, "name"),
                       "asset name \"" + header.name + "\" used twice");
    }
    std::unique_ptr<Asset> asset = MakeAsset(*header.type, header.name);
    // byName_ keeps a pointer to the entry, which AddTemplateAsset later compares against, so the
    // document must stay alive and unchanged during the load.
    byName_.emplace(header.name, Named{asset.get(), header.type->name, file_, at, &assets[i]});
    made.push_back(Made{asset.get(), header.type});
    scene_.AddAsset(std::move(asset));
  }
  // Each turn of the first loop either adds one element or throws, so made[i] belongs to
  // assets[i].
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
    // A scene template may not share its name with a template file, since the name would then have
    // two definitions. An empty path means the library has no file location for this name.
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
    // A null parent makes the object a root. References it contains stay pending until Run
    // resolves them, so an object may refer to one further down the array.
    builder_.Build(objects[i], file_, PointerJoin(pointer, i), nullptr);
  }
}

// A template that only run-time code instantiates would otherwise show its faults mid-game.
void SceneLoad::CheckTemplates() {
  // Repeats until a full pass finds nothing to do, because a trial build can add templates or mark
  // earlier ones as referenced. `checked` only rises, to 2 at most, so a template is tried no more
  // than twice.
  bool again = true;
  while (again) {
    again = false;
    for (std::size_t i = 0; i < templates_.size(); ++i) {
      // Level 1 builds the template and resolves its references; level 2 also demands its required
      // references and runs Validate. A template checked at level 1 and then named by an asset
      // field of a later one now wants 2, so the next pass builds it again.
      const int wanted = templates_[i].referenced ? 2 : 1;
      if (templates_[i].checked >= wanted) continue;
      TrialBuild(*templates_[i].asset, wanted == 2);
      ReadTemplateAssets();
      // Indexed afresh because the trial may have grown templates_ and moved its elements.
      // `wanted` is the level actually tried: if the template became referenced during its own
      // trial, it still gets its level 2 check.
      templates_[i].checked = wanted;
      again = true;
    }
  }
}

void SceneLoad::TrialBuild(const JsonTemplate& t, bool checkRequired) {
  // Objects of the trial live in a scene of their own that is dropped at once; references
  // to the scene's objects ("/Path") are checked against the scene being loaded.
  Scene scratch(scene_.engine(), "template check", -1);
  // The scope is this load, so templates and assets the trial brings in stay registered although
  // its objects are dropped.
  SceneBuilder trial(scratch, scene_, *this, SceneBuilder::Options{});
  trial.BuildTemplate(t, nullptr);
  trial.ResolveReferences();
  if (checkRequired) {
    trial.CheckRequired();
    trial.Validate();
  }
}

JsonTemplate* SceneLoad::AddTemplate(std::shared_ptr<const TemplateDef> def) {
  auto asset = std::make_unique<JsonTemplate>(std::move(def));
  JsonTemplate* raw = asset.get();
  // The null entry marks the name as a template's; AddTemplateAsset relies on it. Callers make
  // sure the name is free first, as emplace would leave an existing one in place.
  byName_.emplace(raw->name(),
                  Named{raw, "Template", raw->def().file, raw->def().pointer, nullptr});
  // Taken before the push_back, so the size is the index the new element gets: 0 for the first
  // template.
  templateIndex_.emplace(raw, templates_.size());
  templates_.push_back(TemplateState{raw, false, 0});
  scene_.AddAsset(std::move(asset));
  return raw;
}

JsonTemplate* SceneLoad::LoadFileTemplate(const std::string& name) {
  std::shared_ptr<const TemplateDef> def = library_.FileTemplate(name);
  if (!def) return nullptr;
  // The template is registered before its assets, so an asset in the file that bears the
  // template's own name is caught as a clash.
  JsonTemplate* t = AddTemplate(std::move(def));
  AddTemplateAssets(t->def());
  return t;
}

// Once per scene, when the template is first used, so that its instances share the assets.
void SceneLoad::AddTemplateAssets(const TemplateDef& def) {
  for (std::size_t i = 0; i < def.assets.size(); ++i)
    AddTemplateAsset(def, i);
}

void SceneLoad::AddTemplateAsset(const TemplateDef& def, std::size_t index) {
  const json& entry = def.assets[index];
  const std::string at = PointerJoin("/assets", index);
  const AssetHeader header = ReadAssetHeader(entry, def.file, at);
  const std::string& name = header.name;
  // Without this check, two identical entries in one file would pass the comparison at the end as
  // a shared asset.
  CheckUniqueInFile(def, index, name);
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    std::unique_ptr<Asset> asset = MakeAsset(*header.type, name);
    byName_.emplace(name, Named{asset.get(), header.type->name, def.file, at, &entry});
    unread_.push_back(UnreadAsset{asset.get(), header.type->fields, &entry, def.file, at});
    scene_.AddAsset(std::move(asset));
    return;
  }
  const Named& had = it->second;
  if (!had.entry) {
    throw SceneError(def.file, PointerJoin(at, "name"),
                     "asset name \"" + name + "\" is already a template's name");
  }
  if (had.file == file_) {
    // The scene re-tunes the template's asset; the template's entry must still be sound.
    if (had.typeName != header.type->name) {
      throw SceneError(file_, PointerJoin(had.pointer, "type"),
                       "asset \"" + name + "\" is a " + had.typeName + " but replaces the " +
                           header.type->name + " of " + def.file);
    }
    // Read into a stand-alone asset that never joins the scene, purely so that errors in the
    // template's entry are reported. overridden_ keeps it alive because unread_ and assetBuilder_
    // still point to it.
    overridden_.push_back(MakeAsset(*header.type, name));
    unread_.push_back(
        UnreadAsset{overridden_.back().get(), header.type->fields, &entry, def.file, at});
    return;
  }
  // Two template files may both define an asset if the entries are equal as JSON; key order does
  // not matter. Both then share the first one made, while a single differing value fails the load.
  if (*had.entry != entry) {
    throw SceneError(def.file, at,
                     "asset \"" + name + "\" differs from the one " + had.file + " defines");
  }
}

void SceneLoad::ReadTemplateAssets() {
  // Reading may bring in further templates and with them more unread assets.
  for (std::size_t i = 0; i < unread_.size(); ++i) {
    // Copied, not referenced: ReadAsset may load a template that appends to unread_ and
    // reallocates it.
    const UnreadAsset u = unread_[i];
    assetBuilder_.ReadAsset(*u.asset, *u.fields, *u.entry, u.file, u.pointer);
  }
  unread_.clear();
}

// Called for asset references only, not from FindTemplate. Does nothing for an asset that is not a
// template.
void SceneLoad::MarkReferenced(const Asset* asset) {
  if (auto it = templateIndex_.find(asset); it != templateIndex_.end()) {
    templates_[it->second].referenced = true;
  }
}

Asset* SceneLoad::FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) {
  auto it = byName_.find(name);
  Asset* asset = it != byName_.end() ? it->second.asset : nullptr;
  // The library is asked only when the field could hold a template, so a wrong name in any other
  // asset field fails without loading a file.
  if (!asset && type.acceptsAsset(TemplateProbe())) asset = LoadFileTemplate(name);
  if (!asset) {
    whyNot = "no asset named \"" + name + "\"";
    return nullptr;
  }
  if (!type.acceptsAsset(*asset)) {
    // Looked up again because `it` is still the end iterator when the template has just been
    // loaded.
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

// Options{true} turns on lenientReferences, so a path that names no object leaves the reference
// null instead of throwing.
RunTimeAssets::RunTimeAssets(Scene& scene, TemplateLibrary& library)
    : scene_(scene), library_(library), reader_(scene, scene, *this, SceneBuilder::Options{true}) {}

// Assets still waiting for Commit are not in the scene yet, so added_ is searched as well, and
// first.
Asset* RunTimeAssets::FindNamed(std::string_view name) const {
  for (const auto& asset : added_) {
    if (asset->name() == name) return asset.get();
  }
  return SceneAssetNamed(scene_, name);
}

Asset* RunTimeAssets::FindAsset(const TypeDesc& type, const std::string& name,
                                std::string& whyNot) {
  Asset* asset = FindNamed(name);
  if (!asset && type.acceptsAsset(TemplateProbe())) asset = AddFileTemplate(name);
  if (asset && type.acceptsAsset(*asset)) return asset;
  whyNot = "no " + type.name + " asset named \"" + name + "\"";
  return nullptr;
}

const JsonTemplate* RunTimeAssets::FindTemplate(const std::string& name, std::string& whyNot) {
  Asset* asset = FindNamed(name);
  if (!asset) asset = AddFileTemplate(name);
  // The cast also covers a null `asset`, which stays null and falls through to the message.
  if (auto* t = dynamic_cast<const JsonTemplate*>(asset)) return t;
  whyNot = "no template named \"" + name + "\"";
  return nullptr;
}

JsonTemplate* RunTimeAssets::AddFileTemplate(const std::string& name) {
  std::shared_ptr<const TemplateDef> def = library_.FileTemplate(name);
  if (!def) return nullptr;
  auto t = std::make_unique<JsonTemplate>(std::move(def));
  JsonTemplate* raw = t.get();
  // Added before its assets are looked at, so FindNamed already finds the template while they are
  // processed. `raw` survives growth of the vector, which moves only the owning pointers.
  added_.push_back(std::move(t));
  AddTemplateAssets(raw->def());
  return raw;
}

void RunTimeAssets::AddTemplateAssets(const TemplateDef& def) {
  for (std::size_t i = 0; i < def.assets.size(); ++i) {
    const std::string at = PointerJoin("/assets", i);
    const AssetHeader header = ReadAssetHeader(def.assets[i], def.file, at);
    // Unlike SceneLoad, this keeps the existing asset without comparing type or fields. The header
    // is checked first, so a malformed entry throws even when its name is taken.
    if (FindNamed(header.name)) continue;  // the scene's own, or the one another template brought
    added_.push_back(MakeAsset(*header.type, header.name));
    unread_.push_back(
        UnreadAsset{added_.back().get(), header.type->fields, &def.assets[i], def.file, at});
  }
}

// Reads first, then resolves, and moves ownership last. If reading or resolving throws, added_
// still holds every new asset and Abandon can deal with them.
void RunTimeAssets::Commit() {
  for (std::size_t i = 0; i < unread_.size(); ++i) {
    const UnreadAsset u = unread_[i];
    reader_.ReadAsset(*u.asset, *u.fields, *u.entry, u.file, u.pointer);
  }
  unread_.clear();
  reader_.ResolveReferences();
  for (auto& asset : added_)
    scene_.AddAsset(std::move(asset));
  added_.clear();
}

void RunTimeAssets::Abandon() {
  // The assets go to the scene instead of being destroyed, so pointers already handed out by
  // FindAsset or FindTemplate do not dangle. They lose their names first, so that later lookups do
  // not pick them up.
  for (auto& asset : added_) {
    asset->setName("");
    scene_.AddAsset(std::move(asset));
  }
  added_.clear();
}

}  // namespace bg
