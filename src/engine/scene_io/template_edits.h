// What a template instance changes in its template's tree ("remove", "add", "move"; see
// json_scene_source.h), read from the instance entry and consulted while the scene builder builds
// the template, so that the tree comes out edited and in order. Internal to the scene builder.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene_io/json_document.h"
#include "engine/scene_io/json_template.h"

namespace bg {

class TemplateEdits {
 public:
  // Where an object is added or moved to: under `parent` (a path in the edited tree), just
  // before or after the sibling named, or last.
  struct Placement {
    std::string parent, before, after;
    const nlohmann::json* added = nullptr;  // an entry of "add", or
    std::string moved;                      // the template path of an object of "move"
    std::string pointer;                    // of the edit, in the instance's file
    bool done = false;
  };
  enum class Side { Before, After, Last };

  // The edits of an instance entry at `at` in `file` of template `def`; null when it makes none.
  // Throws SceneError for a malformed edit.
  static std::unique_ptr<TemplateEdits> Read(const nlohmann::json& entry, const std::string& file,
                                             const JsonPath& at, const TemplateDef& def);

  // The name an entry gives its object, without building it; "a/b" paths.
  static std::string NameOf(const nlohmann::json& entry);
  static std::string Join(const std::string& path, const std::string& name);

  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  // True when the template's object at `templatePath` is not built where the template has it
  // (removed, or moved elsewhere).
  bool LeftOut(const std::string& templatePath);
  // A placement not yet built under `parentPath` on that side of `sibling` (Last: no sibling).
  Placement* Next(const std::string& parentPath, const std::string& sibling, Side side);
  // The entry a placement builds, with the file and pointer it was read at; throws SceneError for
  // a move of an object the template lacks.
  const nlohmann::json& EntryOf(const Placement& p, std::string& file, std::string& pointer) const;
  // Throws SceneError for an edit that named no object of template `templateName`.
  void CheckDone(const std::string& templateName) const;

 private:
  const TemplateDef* def_ = nullptr;
  std::string file_, pointer_;
  std::vector<std::pair<std::string, std::string>> removed_;  // template path, pointer
  std::vector<bool> removedUsed_;
  std::vector<Placement> placements_;
};

}  // namespace bg
