// Field codecs: registered fields to and from JSON, shared by the scene loader and the trace.
//
// Written forms (FieldToJson):
//   bool, int, string       as themselves; float as the shortest number that reads back the same
//                           float (a NaN or infinity, which JSON lacks, as null)
//   Vec2, Vec3              [x, y] and [x, y, z]
//   Quat                    [x, y, z, w]
//   Color                   [r, g, b, a]
//   Curve                   [[time, value, inTangent, outTangent], ...]
//   enum                    its name (a value without a name as its number)
//   object, component refs  the referenced object's name; null when unset or destroyed
//   asset refs              the asset's name; null when unset
//   arrays, records         arrays and objects of the above
//
// Read forms (FieldFromJson) accept everything written, plus:
//   int                     any number with an integral value
//   Quat                    Euler degrees [x, y, z] (built roll, then pitch, then yaw)
//   Color                   [r, g, b] (alpha 1), "#rrggbb" or "#rrggbbaa"
//   Curve                   [[time, value], ...] (tangents 0), or {"keys": [...], "tangents":
//                           "flat" | "linear" | "auto"} where the mode fills tangents that a key
//                           leaves out: "linear" takes the slopes to the neighbour keys, "auto"
//                           the slope between the two neighbours (smooth through each key)
//   object, component refs  a path, handed to the ReferenceSink (resolved once all objects exist)
//   asset refs              a name, looked up through the ReferenceSink
//   records                 only the fields given are written; the others keep their values
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

// What was wrong and where: `pointer` is the JSON Pointer of the offending value.
struct FieldError {
  std::string pointer;
  std::string message;
};

// Receives what a field cannot settle by itself while it is read.
class ReferenceSink {
 public:
  virtual ~ReferenceSink() = default;
  // An object or component reference at `pointer` is being (re)written, or an array holding
  // references is being replaced: earlier references recorded at or below it are void.
  virtual void Forget(const std::string& pointer) = 0;
  // An object (ComponentRef: component) reference to resolve later by path.
  virtual void Defer(const TypeDesc& type, void* field, const std::string& path,
                     const std::string& pointer) = 0;
  // The asset named `name` if it suits `type` (an AssetRef); otherwise null and `whyNot` set.
  virtual Asset* FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) = 0;
};

nlohmann::json FieldToJson(const TypeDesc& type, const void* field);
nlohmann::json RecordToJson(const RecordDesc& record, const void* owner);

// Reads `value` into `field`. `pointer` is where `value` sits in its document (for messages).
// Without a sink, any reference other than null is an error.
bool FieldFromJson(const TypeDesc& type, const nlohmann::json& value, void* field,
                   const std::string& pointer, ReferenceSink* refs, FieldError& error);
// Reads the members of a JSON object into the fields of `owner`; keys in `ignoredKeys` belong to
// the caller ("type", "enabled"), any other unknown key is an error.
bool RecordFromJson(const RecordDesc& record, const nlohmann::json& value, void* owner,
                    const std::string& pointer, ReferenceSink* refs, FieldError& error,
                    std::initializer_list<std::string_view> ignoredKeys = {});

}  // namespace bg
