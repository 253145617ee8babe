// One load of one scene file into a Scene: assets, templates, objects, references, then a trial
// build of every template the scene can instantiate. Internal to JsonSceneSource.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene_io/json_template.h"
#include "engine/scene_io/scene_builder.h"
#include "platform/engine.h"

namespace bg {

// Template files of the content folder.
class TemplateLibrary {
 public:
  virtual ~TemplateLibrary() = default;
  // The template file's definition; null when there is no such file. Throws SceneError when the
  // file is broken.
  virtual std::shared_ptr<const TemplateDef> FileTemplate(const std::string& name) = 0;
  // The file a template of that name would be read from ("" when the name cannot be a file).
  virtual std::string FileTemplatePath(const std::string& name) const = 0;
  // A JSON file below the content folder ("recordings/demo_ride.json"), read once; null with
  // `whyNot` set when the name is not such a file or it does not exist. Throws SceneError when
  // the file is broken.
  virtual std::shared_ptr<const nlohmann::json> ContentDocument(const std::string& name,
                                                                std::string& path,
                                                                std::string& whyNot) {
    (void)name, (void)path;
    whyNot = "no content folder to read files from";
    return nullptr;
  }
};

// An asset of a template file, created when the template is first used and filled at the next
// point where no other record is being read (a template can turn up in the middle of one).
struct UnreadAsset {
  Asset* asset;
  const RecordDesc* fields;
  const nlohmann::json* entry;
  std::string file, pointer;
};

class SceneLoad final : public AssetScope {
 public:
  SceneLoad(Scene& scene, TemplateLibrary& library, std::string file);
  // Throws SceneError; what was built stays in the scene, which the caller then discards.
  void Run(const nlohmann::json& document);

  Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) override;
  const JsonTemplate* FindTemplate(const std::string& name, std::string& whyNot) override;
  std::shared_ptr<const nlohmann::json> AssetFile(const std::string& name, std::string& path,
                                                  std::string& whyNot) override {
    return library_.ContentDocument(name, path, whyNot);
  }

 private:
  struct Named {
    Asset* asset;
    std::string typeName;
    // Where an asset was defined (the scene file or a template file); no entry: a template.
    std::string file, pointer;
    const nlohmann::json* entry = nullptr;
  };

  struct TemplateState {
    JsonTemplate* asset;
    bool referenced = false;  // some field holds it: it can be instantiated as it is
    int checked = 0;          // 0: not yet; 1: built; 2: built and required references checked
  };

  void CheckTopLevel(const nlohmann::json& document) const;
  void CreateAssets(const nlohmann::json& assets);
  void RegisterTemplates(const nlohmann::json& templates);
  void BuildObjects(const nlohmann::json& objects);
  void CheckTemplates();
  void TrialBuild(const JsonTemplate& t, bool checkRequired);
  JsonTemplate* AddTemplate(std::shared_ptr<const TemplateDef> def);
  JsonTemplate* LoadFileTemplate(const std::string& name);
  void MarkReferenced(const Asset* asset);
  void AddTemplateAssets(const TemplateDef& def);
  void AddTemplateAsset(const TemplateDef& def, std::size_t index);
  void ReadTemplateAssets();

  Scene& scene_;
  TemplateLibrary& library_;
  std::string file_;
  SceneBuilder builder_;
  SceneBuilder assetBuilder_;  // for template files' assets, which arrive mid-record
  std::map<std::string, Named, std::less<>> byName_;
  std::vector<TemplateState> templates_;
  std::unordered_map<const Asset*, std::size_t> templateIndex_;  // in templates_
  std::vector<UnreadAsset> unread_;
  // Template assets the scene overrides: read only so that their faults still show.
  std::vector<std::unique_ptr<Asset>> overridden_;
};

// Assets of a loaded scene, for templates instantiated at run time. A template (or a nested one)
// whose assets the scene lacks brings them along: they are added to the scene on Commit, and an
// asset the scene already has by that name wins.
class RunTimeAssets final : public AssetScope {
 public:
  RunTimeAssets(Scene& scene, TemplateLibrary& library);
  Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) override;
  const JsonTemplate* FindTemplate(const std::string& name, std::string& whyNot) override;
  std::shared_ptr<const nlohmann::json> AssetFile(const std::string& name, std::string& path,
                                                  std::string& whyNot) override {
    return library_.ContentDocument(name, path, whyNot);
  }

  // Throws SceneError.
  void AddTemplateAssets(const TemplateDef& def);
  // Reads the added assets and hands them and the templates met to the scene; throws SceneError.
  void Commit();
  // After a failure: what was added stays alive, nameless, for the partial objects that are
  // being destroyed still point at it.
  void Abandon();

 private:
  Asset* FindNamed(std::string_view name) const;  // among the added, then the scene's
  JsonTemplate* AddFileTemplate(const std::string& name);

  Scene& scene_;
  TemplateLibrary& library_;
  SceneBuilder reader_;
  std::vector<std::unique_ptr<Asset>> added_;
  std::vector<UnreadAsset> unread_;
};

}  // namespace bg
