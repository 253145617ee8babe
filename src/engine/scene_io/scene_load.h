// One load of one scene file into a Scene: assets, templates, objects, references, then a trial
// build of every template the scene can instantiate. Internal to JsonSceneSource.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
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
};

class SceneLoad final : public AssetScope {
 public:
  SceneLoad(Scene& scene, TemplateLibrary& library, std::string file);
  // Throws SceneError; what was built stays in the scene, which the caller then discards.
  void Run(const nlohmann::json& document);

  Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) override;
  const JsonTemplate* FindTemplate(const std::string& name, std::string& whyNot) override;

 private:
  struct Named {
    Asset* asset;
    std::string typeName;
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

  Scene& scene_;
  TemplateLibrary& library_;
  std::string file_;
  SceneBuilder builder_;
  std::map<std::string, Named, std::less<>> byName_;
  std::vector<TemplateState> templates_;
};

// Assets of a loaded scene, for templates instantiated at run time.
class LoadedSceneAssets final : public AssetScope {
 public:
  explicit LoadedSceneAssets(const Scene& scene) : scene_(scene) {}
  Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) override;
  const JsonTemplate* FindTemplate(const std::string& name, std::string& whyNot) override;

 private:
  const Scene& scene_;
};

}  // namespace bg
