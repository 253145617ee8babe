/*
 * Finds scene, template and content files below one content folder, parses them and passes the
 * documents to SceneLoad or SceneBuilder. Names go through IsContentName before they become paths,
 * but a scene given as a .json path is used as it stands. Templates and content documents are kept
 * by name once read, while scene files and the build index are read again on each use. The helpers
 * throw SceneError; Load, LoadTemplate and NameOfIndex turn it into a message, whereas
 * ContentDocument and FileTemplate let a broken file's error through.
 */
#include "engine/scene_io/json_scene_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/scene_io/json_document.h"
#include "engine/scene_io/scene_builder.h"

namespace bg {

using nlohmann::json;

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a shorter text the subtraction would wrap and substr would
  // throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsBuildIndex(std::string_view text) {
  // The largest accepted value is 999999999, so the std::stoi in SceneFile cannot overflow. Ten
  // digits or more are treated as a scene name.
  constexpr std::size_t kMaxDigits = 9;  // fits an int
  return !text.empty() && text.size() <= kMaxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Names become file names below the content folder and must stay there.
bool IsContentName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (std::any_of(name.begin(), name.end(), [](char c) {
        return c == '\\' || std::iscntrl(static_cast<unsigned char>(c));
      })) {
    return false;
  }
  std::size_t start = 0;
  // Running up to and including name.size() lets a trailing slash show up as an empty last
  // segment, so "a/" fails like "a//b". Segments are compared whole: "a/../b" is refused, "a..b"
  // is accepted.
  while (start <= name.size()) {
    std::size_t slash = std::min(name.find('/', start), name.size());
    std::string_view segment = name.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = slash + 1;
  }
  return true;
}

json ReadDocument(const std::string& file, const char* what) {
  std::error_code ec;
  // With the error_code overloads a failed check does not throw; it returns false and counts as a
  // missing file. A folder of that name gets as far as the next check and is reported as
  // unreadable.
  if (!std::filesystem::exists(file, ec)) throw SceneError(file, std::string("no such ") + what);
  std::string text;
  if (!std::filesystem::is_regular_file(file, ec) || !ReadWholeFile(file, text)) {
    throw SceneError(file, "cannot read the file");
  }
  return ParseJsonDocument(text, file);
}

// Either an object entry, or {"assets": [...], "object": {entry}}: neither key can start an
// object entry, so old files read as before.
TemplateDef ParseTemplateFile(const std::string& name, const std::string& path, json document) {
  if (!document.is_object()) {
    throw SceneError(path, "",
                     "expected a template (an object entry, or {\"assets\": [...], "
                     "\"object\": {...}}), got " +
                         DescribeJson(document));
  }
  if (!document.contains("object") && !document.contains("assets")) {
    return TemplateDef{name, path, "", std::move(document)};
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "assets" && key != "object") {
      throw SceneError(path, PointerJoin("", key),
                       "unknown key of a template file, expected \"assets\" or \"object\"");
    }
  }
  if (!document.contains("object")) {
    throw SceneError(path, "", "a template file with \"assets\" needs an \"object\" entry");
  }
  // Moving the entry out leaves the "object" key in place with a null value, so the lookup of
  // "assets" below still works. "/object" is where the entry sits in the file; in the plain form
  // above it is the whole document, hence the empty pointer.
  TemplateDef def{name, path, "/object", std::move(document["object"])};
  if (auto it = document.find("assets"); it != document.end()) {
    if (!it->is_array()) {
      throw SceneError(path, "/assets", "expected an array of assets, got " + DescribeJson(*it));
    }
    def.assets = std::move(*it);
  }
  return def;
}

}  // namespace

JsonSceneSource::JsonSceneSource(std::string contentFolder) : content_(std::move(contentFolder)) {
  while (content_.size() > 1 && content_.back() == '/')
    content_.pop_back();
}

// The .json test comes first, so such a path skips the name checks. "0" with a build index of
// ["Town"] gives <content>/scenes/Town.json; a name taken from the index is checked like one given
// directly.
std::string JsonSceneSource::SceneFile(std::string_view nameOrPath) const {
  if (EndsWith(nameOrPath, ".json")) return std::string(nameOrPath);
  std::string name(nameOrPath);
  if (IsBuildIndex(name)) name = NameOfIndexOrThrow(std::stoi(name));
  if (!IsContentName(name)) {
    throw SceneError("scene \"" + name + "\"",
                     "not a scene name (a name, a build index or a .json path)");
  }
  return content_ + "/scenes/" + name + ".json";
}

bool JsonSceneSource::Load(std::string_view nameOrPath, Scene& scene, std::string& error) {
  // Declared outside the try so that the handlers can see how far the load got: it is still empty
  // when SceneFile itself threw. A SceneError already names its file, other exceptions get the
  // name put in front.
  std::string file;
  try {
    file = SceneFile(nameOrPath);
    json document = ReadDocument(file, "scene file");
    SceneLoad(scene, *this, file).Run(document);
    return true;
  } catch (const SceneError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = (file.empty() ? std::string(nameOrPath) : file) + ": " + e.what();
  }
  return false;
}

std::string JsonSceneSource::BuildIndexFile() const {
  return content_ + "/scenes/build_index.json";
}

std::string JsonSceneSource::NameOfIndexOrThrow(int index) const {
  const std::string file = BuildIndexFile();
  json names = ReadDocument(file, "build index");
  if (!names.is_array()) {
    throw SceneError(file, "", "expected an array of scene names, got " + DescribeJson(names));
  }
  // The sign is tested before the cast to an unsigned type. With three names the valid indexes are
  // 0 to 2.
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) {
    throw SceneError(file, "no scene at build index " + std::to_string(index) + " (it lists " +
                               std::to_string(names.size()) + ")");
  }
  // Every entry, not only the one asked for: a broken index fails the first load, not a later one.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) {
      throw SceneError(file, PointerJoin("", i),
                       "expected a scene name, got " + DescribeJson(names[i]));
    }
  }
  return names[static_cast<std::size_t>(index)].get<std::string>();
}

bool JsonSceneSource::NameOfIndex(int index, std::string& name, std::string* whyNot) const {
  try {
    // The throw comes before the assignment, so `name` keeps its value on failure.
    name = NameOfIndexOrThrow(index);
    return true;
  } catch (const std::exception& e) {
    if (whyNot) *whyNot = e.what();
    return false;
  }
}

bool JsonSceneSource::Has(std::string_view nameOrPath) const {
  try {
    std::error_code ignored;
    // For a build index this reads and checks the whole index file, but the scene file itself is
    // only looked up, not parsed.
    return std::filesystem::is_regular_file(SceneFile(nameOrPath), ignored);
  } catch (const std::exception&) {
    return false;  // an unknown build index or a name that is no scene name
  }
}

bool JsonSceneSource::HasBuildIndex() const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still counts as an index.
  return std::filesystem::exists(std::filesystem::symlink_status(BuildIndexFile(), ignored));
}

std::string JsonSceneSource::FileTemplatePath(const std::string& name) const {
  return IsContentName(name) ? content_ + "/templates/" + name + ".json" : std::string();
}

std::shared_ptr<const nlohmann::json> JsonSceneSource::ContentDocument(const std::string& name,
                                                                       std::string& path,
                                                                       std::string& whyNot) {
  if (!IsContentName(name) || !EndsWith(name, ".json")) {
    whyNot = "\"" + name + "\" is not a .json file below the content folder";
    return nullptr;
  }
  // Set before the cache lookup, so the caller gets the path on a hit too. Failures are not
  // cached: a missing file is looked for again at the next call.
  path = content_ + "/" + name;
  if (auto it = contentDocuments_.find(name); it != contentDocuments_.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    whyNot = "no such file " + path;
    return nullptr;
  }
  auto document = std::make_shared<const json>(ReadDocument(path, "file"));
  contentDocuments_.emplace(name, document);
  return document;
}

std::shared_ptr<const TemplateDef> JsonSceneSource::FileTemplate(const std::string& name) {
  if (auto it = fileTemplates_.find(name); it != fileTemplates_.end()) return it->second;
  const std::string path = FileTemplatePath(name);
  std::error_code ec;
  // Null stands for both a bad name and a missing file; LoadTemplate tells them apart by the empty
  // path.
  if (path.empty() || !std::filesystem::exists(path, ec)) return nullptr;
  auto def = std::make_shared<const TemplateDef>(
      ParseTemplateFile(name, path, ReadDocument(path, "template file")));
  fileTemplates_.emplace(name, def);
  return def;
}

const Template* JsonSceneSource::LoadTemplate(const std::string& name, std::string& error) {
  // The map owns each template through a unique_ptr, so the raw pointer handed out stays the same
  // when the map grows, and asking again for a name returns the same template.
  if (auto it = looseTemplates_.find(name); it != looseTemplates_.end()) return it->second.get();
  try {
    std::shared_ptr<const TemplateDef> def = FileTemplate(name);
    if (!def) {
      const std::string path = FileTemplatePath(name);
      error = path.empty() ? "template \"" + name + "\": not a template name"
                           : path + ": no such template file";
      return nullptr;
    }
    auto t = std::make_unique<JsonTemplate>(std::move(def));
    return looseTemplates_.emplace(name, std::move(t)).first->second.get();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

Object* JsonSceneSource::Instantiate(Scene& scene, const Template& t, Object* parent) {
  const auto* jsonTemplate = dynamic_cast<const JsonTemplate*>(&t);
  if (!jsonTemplate) return nullptr;
  // Both live outside the try because the handler needs them to undo the work.
  RunTimeAssets assets(scene, *this);
  SceneBuilder builder(scene, scene, assets, SceneBuilder::Options{true});
  try {
    // The order matters: assets come first because asset names are looked up while fields are
    // read, references are resolved once all objects exist, and Commit is last so that a throw in
    // an earlier step ends in Abandon.
    assets.AddTemplateAssets(jsonTemplate->def());
    Object* root = builder.BuildTemplate(*jsonTemplate, parent);
    builder.ResolveReferences();
    assets.Commit();
    return root;
  } catch (const std::exception&) {
    // The load built this template once already, so only a changed scene (or a template read
    // outside any scene) gets here; leave no half-built instance behind.
    if (Object* partial = builder.firstCreated()) scene.engine().Destroy(partial);
    assets.Abandon();
    return nullptr;
  }
}

}  // namespace bg
