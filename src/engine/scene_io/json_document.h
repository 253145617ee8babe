// Reading JSON documents for scene files: one-line errors that name the file, the JSON Pointer
// (RFC 6901) of the offending value and what was expected.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bg {

// A scene or template file that cannot be used. Thrown inside the loader, caught at its surface.
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& file, const std::string& pointer, const std::string& message);
  // About the file as a whole (missing, unreadable): "file: message".
  SceneError(const std::string& file, const std::string& message);
};

// "/objects" + "3" -> "/objects/3"; keys are escaped ("Frame/Bike" -> "Frame~1Bike").
std::string PointerJoin(const std::string& base, std::string_view key);
std::string PointerJoin(const std::string& base, std::size_t index);

// A JSON Pointer kept as a chain of steps and spelled out only when a message needs it, so that
// reading a deep document costs no string per level. A step adds "/key", "/index" or
// "/key/index" to its parent's; a chain starts at the document root or at a pointer given whole.
// Parents and whole pointers must outlive the steps made from them.
class JsonPath {
 public:
  JsonPath() = default;
  explicit JsonPath(const std::string* whole) : whole_(whole) {}
  JsonPath(const JsonPath* parent, std::string_view key) : parent_(parent), key_(key) {}
  JsonPath(const JsonPath* parent, std::size_t index) : parent_(parent), index_(index) {}
  JsonPath(const JsonPath* parent, std::string_view key, std::size_t index)
      : parent_(parent), key_(key), index_(index) {}

  std::string str() const;
  std::string Join(std::string_view key) const { return PointerJoin(str(), key); }

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  void AppendTo(std::string& out) const;

  const JsonPath* parent_ = nullptr;
  const std::string* whole_ = nullptr;
  std::string_view key_;
  std::size_t index_ = kNoIndex;
};

// Containers nested deeper than this in one document are refused before anything reads them
// (copying or comparing a JSON value recurses once per level).
constexpr int kMaxJsonDepth = 1000;

// A value shown in a message: strings quoted, containers summarised, long text cut short.
std::string DescribeJson(const nlohmann::json& value);

bool ReadWholeFile(const std::string& path, std::string& text);

// Parses `text`; a syntax error, a key given twice in one object or nesting deeper than
// kMaxJsonDepth is a SceneError naming `file`.
nlohmann::json ParseJsonDocument(const std::string& text, const std::string& file);

}  // namespace bg
