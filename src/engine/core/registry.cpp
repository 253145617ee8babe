/*
 * Keeps the tables that map names to component types, asset types, enum values and record fields,
 * all searched linearly. Registering a name again with the same create function keeps the first
 * entry, while a conflicting one ends the program. The detail functions help build type
 * descriptions, including a type's short name cut out of a compiler's function signature.
 */
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {
namespace {

// Two types under one name would make scene files mean whichever registered first: a programming
// error, caught at start-up where every type registers.
[[noreturn]] void NameTaken(const char* kind, const std::string& name, const char* why) {
  std::fprintf(stderr, "%s type name \"%s\" is registered twice: %s\n", kind, name.c_str(), why);
  std::abort();
}

}  // namespace

ComponentRegistry& ComponentRegistry::Get() {
  // Built on first use, so registrations running during static initialisation find it ready
  // whatever the order of the source files.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(ComponentType type, const ComponentType*& slot) {
  for (auto& existing : types_) {
    if (existing->name != type.name) continue;
    // The same type again (programs that register everything per test) is harmless.
    if (existing->create != type.create) NameTaken("component", type.name, "by another type");
    if (existing->executionOrder != type.executionOrder)
      NameTaken("component", type.name, "with another execution order");
    // A repeated registration gets the entry already stored, so every slot for this type points to
    // the same object.
    slot = existing.get();
    return;
  }
  // Each type has its own heap allocation, so pointers handed out through slots and Find stay
  // valid when the vector grows.
  types_.push_back(std::make_unique<ComponentType>(std::move(type)));
  slot = types_.back().get();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (auto& t : types_) {
    if (t->name == name) return t.get();
  }
  return nullptr;
}

AssetRegistry& AssetRegistry::Get() {
  static AssetRegistry registry;
  return registry;
}

void AssetRegistry::Register(AssetType type) {
  for (auto& existing : types_) {
    if (existing->name != type.name) continue;
    if (existing->create != type.create) NameTaken("asset", type.name, "by another type");
    return;
  }
  types_.push_back(std::make_unique<AssetType>(std::move(type)));
}

const AssetType* AssetRegistry::Find(std::string_view name) const {
  for (auto& t : types_) {
    if (t->name == name) return t.get();
  }
  return nullptr;
}

// If several names share a value, the first listed is returned; null means no name has it.
const std::string* EnumDesc::NameOf(int value) const {
  for (auto& [name, v] : values) {
    if (v == value) return &name;
  }
  return nullptr;
}

// On failure `value` is left as the caller set it.
bool EnumDesc::ValueOf(std::string_view name, int& value) const {
  for (auto& [n, v] : values) {
    if (n == name) {
      value = v;
      return true;
    }
  }
  return false;
}

const FieldDesc* RecordDesc::Find(std::string_view fieldName) const {
  for (auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

namespace detail {

TypeDesc MakeScalar(FieldKind kind, const char* name) {
  TypeDesc t;
  t.kind = kind;
  t.name = name;
  return t;
}

const RecordDesc& FinishRecord(std::unique_ptr<RecordDesc> desc) {
  // Holds every finished record until the program exits, so the returned reference can be kept.
  static std::vector<std::unique_ptr<RecordDesc>> records;
  records.push_back(std::move(desc));
  return *records.back();
}

// "... [with T = bg::PedalAdjustments; ...]" -> "PedalAdjustments".
std::string TypeNameFromSignature(const char* pretty) {
  const char* start = std::strstr(pretty, "T = ");
  if (!start) return "?";
  start += 4;
  const char* end = start;
  int depth = 0;
  // A ';' or ']' inside template arguments does not end the name; only one outside all angle
  // brackets does.
  while (*end && !(depth == 0 && (*end == ';' || *end == ']'))) {
    if (*end == '<') ++depth;
    if (*end == '>') --depth;
    ++end;
  }
  std::string full(start, end);
  std::size_t lastColon = std::string::npos;
  depth = 0;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    // Colons inside angle brackets are ignored, so "bg::List<bg::Item>" becomes "List<bg::Item>"
    // and not "Item>".
    if (depth == 0 && full[i] == ':') lastColon = i;
  }
  return lastColon == std::string::npos ? full : full.substr(lastColon + 1);
}

}  // namespace detail
}  // namespace bg
