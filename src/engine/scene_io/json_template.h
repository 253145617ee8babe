// A template as the scene loader keeps it: the JSON of its root object entry and where that entry
// was read, so that messages about it name the right file and JSON Pointer, plus the assets a
// template file defines for itself.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/engine.h"

namespace bg {

struct TemplateDef {
  std::string name;
  std::string file;     // for messages
  std::string pointer;  // of the entry in `file` ("" or "/object" for a template file)
  nlohmann::json entry;
  nlohmann::json assets = nlohmann::json::array();  // a template file's "assets", at "/assets"
};

class JsonTemplate final : public Template {
 public:
  explicit JsonTemplate(std::shared_ptr<const TemplateDef> def) : def_(std::move(def)) {
    setName(def_->name);
  }
  const TemplateDef& def() const { return *def_; }

 private:
  std::shared_ptr<const TemplateDef> def_;
};

}  // namespace bg
