/*
 * Turns JSON text into the fields of one record and back with the scene loader's field code but no
 * reference context, and reports a failed read as false plus one line of text.
 */
#include "platform/record_text.h"

#include <nlohmann/json.hpp>

#include "engine/scene_io/field_json.h"
#include "engine/scene_io/json_document.h"

namespace bg {

bool RecordFromText(const RecordDesc& record, std::string_view text, void* owner,
                    std::string& error) {
  nlohmann::json document;
  try {
    document = ParseJsonDocument(std::string(text), "");
  } catch (const SceneError& e) {
    // The message starts with the empty file name's separator.
    error = e.what();
    if (error.rfind(": ", 0) == 0) error.erase(0, 2);
    return false;
  }
  if (!document.is_object()) {
    error = "expected an object of " + record.name + " fields, got " + DescribeJson(document);
    return false;
  }
  FieldError fieldError;
  if (!RecordFromJson(record, document, owner, "", nullptr, fieldError)) {
    error = (fieldError.pointer.empty() ? "" : fieldError.pointer + ": ") + fieldError.message;
    return false;
  }
  std::string where;
  // Validation runs last because it needs the fields filled in, so when it refuses the record the
  // owner already holds the values that were read.
  if (record.validate && !record.validate(owner, where, error)) {
    if (!where.empty()) error = where + ": " + error;
    return false;
  }
  return true;
}

std::string RecordToText(const RecordDesc& record, const void* owner) {
  return RecordToJson(record, owner).dump() + "\n";
}

}  // namespace bg
