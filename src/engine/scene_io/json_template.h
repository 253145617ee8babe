// A template as the scene loader keeps it: the JSON of its root object entry and where that entry
// was read, so that messages about it name the right file and JSON Pointer.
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
  std::string pointer;  // of the entry in `file` ("" for a template file of its own)
  nlohmann::json entry;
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
