// Persistent key-value preference store with integer and string values.
#pragma once

#include <string>
#include <string_view>

namespace bg {

class Prefs {
 public:
  virtual ~Prefs() = default;
  // A missing key, or one holding the other type, reads as 0 / "".
  virtual int GetInt(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // The key holds a text value (also an empty one, which GetInt would read as 0 like a number).
  virtual bool HoldsText(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Writes pending changes to disk now (the store also does this by itself).
  virtual void Save() = 0;
};

}  // namespace bg
