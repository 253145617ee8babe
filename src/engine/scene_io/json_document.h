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

// A value shown in a message: strings quoted, containers summarised, long text cut short.
std::string DescribeJson(const nlohmann::json& value);

bool ReadWholeFile(const std::string& path, std::string& text);

// Parses `text`; a syntax error or a key given twice in one object is a SceneError naming `file`.
nlohmann::json ParseJsonDocument(const std::string& text, const std::string& file);

}  // namespace bg
