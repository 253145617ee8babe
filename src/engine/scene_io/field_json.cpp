/*
 * Converts fields described by a TypeDesc to JSON and back, working on untyped storage whose real
 * type the descriptor's kind gives. FieldToJson and RecordToJson recurse through arrays and
 * records to write. FieldFromJson and RecordFromJson do the reverse through ReadValue, carrying a
 * pointer to the current JSON place so that an error can name it. The first problem throws a
 * Failure, which these two entry points turn into a FieldError. Values are stored as they are
 * read, so a failed read can leave earlier members or elements already changed. References to
 * objects and assets go through the ReferenceSink.
 */
#include "engine/scene_io/field_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/scene_io/json_document.h"

namespace bg {

using nlohmann::json;

namespace {

// ---- writing ----

// float -> double through its shortest decimal form, so 0.1f is written 0.1, not
// 0.10000000149011612, and reads back as the same float.
json FloatJson(float f) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(f)) return nullptr;
  char text[32];
  // to_chars writes no terminator but strtod needs one, so a byte of the buffer is held back for
  // it.
  auto [end, ec] = std::to_chars(text, text + sizeof(text) - 1, f);
  *end = '\0';
  return std::strtod(text, nullptr);
}

// Writes both tangents with each key. ReadCurve then takes them as given, and no tangent mode is
// needed to restore the curve.
json CurveJson(const Curve& curve) {
  json keys = json::array();
  for (const Keyframe& k : curve.keys()) {
    keys.push_back(
        {FloatJson(k.time), FloatJson(k.value), FloatJson(k.inTangent), FloatJson(k.outTangent)});
  }
  return keys;
}

json EnumJson(const EnumDesc& desc, const void* field) {
  int value;
  // Copies the bytes because the field's real enum type is unknown here. It must be as large as an
  // int.
  std::memcpy(&value, field, sizeof value);
  // A value without a name is written as its number.
  if (const std::string* name = desc.NameOf(value)) return *name;
  return value;
}

json ObjectRefJson(const Object* o) {
  // An object that is no longer alive is written like an empty reference. The pointer must still
  // be readable for this test.
  if (!o || !o->alive()) return nullptr;
  return o->name();
}

// Refers to the component through its object; the field's own type tells which component is meant.
// Either one being dead gives null.
json ComponentRefJson(const Component* c) {
  if (!c || !c->alive() || !c->object().alive()) return nullptr;
  return c->object().name();
}

json AssetRefJson(const Asset* a) {
  // Both branches are wrapped in json because the conditional needs one common type.
  return a ? json(a->name()) : json(nullptr);
}

json ArrayJson(const TypeDesc& type, const void* field) {
  json out = json::array();
  std::size_t n = type.array.size(field);
  for (std::size_t i = 0; i < n; ++i) {
    // The accessor takes a mutable pointer, hence the cast; the element is only read.
    out.push_back(FieldToJson(*type.element, type.array.at(const_cast<void*>(field), i)));
  }
  return out;
}

// ---- reading ----

// Thrown below FieldFromJson, turned into a FieldError at its surface.
struct Failure {
  std::string pointer;
  std::string message;
};

[[noreturn]] void Fail(const std::string& pointer, std::string message) {
  throw Failure{pointer, std::move(message)};
}

// Never returns, so readers can call it in place of a return statement and use the value
// afterwards as already checked.
[[noreturn]] void Expected(const std::string& pointer, const std::string& what, const json& got) {
  Fail(pointer, "expected " + what + ", got " + DescribeJson(got));
}

float ReadFloat(const json& v, const std::string& pointer) {
  if (!v.is_number()) Expected(pointer, "a number", v);
  float f = static_cast<float>(v.get<double>());
  // Tested after narrowing: 1e39 is a fine double but becomes infinite as a float.
  if (!std::isfinite(f)) Fail(pointer, "number " + v.dump() + " is out of range for a float");
  return f;
}

// Accepts whole numbers however they are spelled: 3.0 reads as 3, while 3.5 is refused.
int ReadInt(const json& v, const std::string& pointer) {
  if (!v.is_number()) Expected(pointer, "an integer", v);
  double d = v.get<double>();
  // The library counts unsigned numbers as integers too, so the signed case has to exclude them.
  if (v.is_number_integer() && !v.is_number_unsigned()) d = static_cast<double>(v.get<int64_t>());
  if (v.is_number_unsigned()) d = static_cast<double>(v.get<uint64_t>());
  if (d != std::floor(d)) Expected(pointer, "an integer", v);
  // Must come before the cast, which is undefined for a double outside the range of int. Both
  // limits are exact as doubles.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
    Fail(pointer, "integer " + v.dump() + " is out of range");
  }
  return static_cast<int>(d);
}

template <std::size_t N>
std::array<float, N> ReadFloats(const json& v, const std::string& pointer,
                                const std::string& what) {
  // The length must match exactly. `what` describes the whole value for this error, while a bad
  // component is reported at its own index.
  if (!v.is_array() || v.size() != N) Expected(pointer, what, v);
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i)
    out[i] = ReadFloat(v[i], PointerJoin(pointer, i));
  return out;
}

// The number of elements decides the meaning: three are Euler degrees, four a quaternion. Other
// lengths and other types fail in ReadFloats with a message naming both forms.
Quat ReadQuat(const json& v, const std::string& pointer) {
  const std::string what = "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
  if (v.is_array() && v.size() == 3) {
    auto e = ReadFloats<3>(v, pointer, what);
    return Quat::Euler(Vec3{e[0], e[1], e[2]});
  }
  auto q = ReadFloats<4>(v, pointer, what);
  float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (!std::isfinite(length)) {
    // The squares of large components (3e38) overflow a float, which would leave a zero
    // quaternion: those are normalised in double.
    double squares = 0;
    for (float c : q)
      squares += static_cast<double>(c) * c;
    const double wide = std::sqrt(squares);
    for (float& c : q)
      c = static_cast<float>(c / wide);
    // The components are already normalised, so the division below must leave them as they are.
    length = 1;
  }
  // Dividing by a length this small would give a meaningless direction. Otherwise any length is
  // accepted: [0, 0, 0, 2] becomes [0, 0, 0, 1].
  if (length < 1e-6f) Fail(pointer, "a quaternion of zero length is no rotation");
  return Quat{q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Takes '#' with six or eight hex digits. `out` is untouched when the text is refused.
bool ParseHexColor(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1, so six digits give an opaque colour.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned byte = 0;
    const char* first = text.data() + 1 + i * 2;
    auto [end, ec] = std::from_chars(first, first + 2, byte, 16);
    // Both digits must be used: "1g" parses as 1 but stops one character early and is refused.
    // "80" gives 128 / 255 = 0.502.
    if (ec != std::errc() || end != first + 2) return false;
    channels[i] = static_cast<float>(byte) / 255.0f;
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// Array components are stored as they come, without a limit to 0..1, so brighter colours pass.
Color ReadColor(const json& v, const std::string& pointer) {
  const std::string what = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  Color c;
  if (v.is_string()) {
    if (!ParseHexColor(v.get<std::string>(), c)) Expected(pointer, what, v);
    return c;
  }
  if (v.is_array() && v.size() == 3) {
    auto rgb = ReadFloats<3>(v, pointer, what);
    return Color{rgb[0], rgb[1], rgb[2], 1};
  }
  auto rgba = ReadFloats<4>(v, pointer, what);
  return Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

enum class TangentMode { Flat, Linear, Auto };

float Slope(const Keyframe& a, const Keyframe& b) {
  float dt = b.time - a.time;
  // Two keys may share a time to make a step; they get slope 0 instead of a division by zero.
  return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}

// Fills tangents only for keys that came without them. Slopes depend on times and values alone, so
// changing the keys in place does not affect later ones. For keys (0, 0), (1, 2), (3, 2), the
// middle one gets 2 in and 0 out with Linear, and 2 / 3 on both sides with Auto.
void FillTangents(std::vector<Keyframe>& keys, const std::vector<bool>& given, TangentMode mode) {
  if (mode == TangentMode::Flat) return;
  const std::size_t n = keys.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (given[i]) continue;
    // At either end the missing neighbour is the key itself, so Auto uses the slope of the one
    // segment there is. A lone key gets 0.
    const Keyframe& prev = keys[i > 0 ? i - 1 : i];
    const Keyframe& next = keys[i + 1 < n ? i + 1 : i];
    if (mode == TangentMode::Auto) {
      keys[i].inTangent = keys[i].outTangent = Slope(prev, next);
      continue;
    }
    // An end key has one segment, and its slope serves both sides.
    float in = i > 0 ? Slope(prev, keys[i]) : Slope(keys[i], next);
    float out = i + 1 < n ? Slope(keys[i], next) : in;
    keys[i].inTangent = in;
    keys[i].outTangent = out;
  }
}

TangentMode ReadTangentMode(const json& v, const std::string& pointer) {
  const std::string what = "\"flat\", \"linear\" or \"auto\"";
  if (!v.is_string()) Expected(pointer, what, v);
  const std::string& mode = v.get_ref<const std::string&>();
  if (mode == "flat") return TangentMode::Flat;
  if (mode == "linear") return TangentMode::Linear;
  if (mode == "auto") return TangentMode::Auto;
  // Also reached by an unknown word. Expected throws, so no return is needed here.
  Expected(pointer, what, v);
}

Keyframe ReadKey(const json& v, const std::string& pointer, bool& tangentsGiven) {
  const std::string what = "a key [time, value] or [time, value, inTangent, outTangent]";
  if (!v.is_array() || (v.size() != 2 && v.size() != 4)) Expected(pointer, what, v);
  tangentsGiven = v.size() == 4;
  if (tangentsGiven) {
    auto k = ReadFloats<4>(v, pointer, what);
    return Keyframe{k[0], k[1], k[2], k[3]};
  }
  auto k = ReadFloats<2>(v, pointer, what);
  // The zeros are the flat tangents; FillTangents replaces them when another mode was asked for.
  return Keyframe{k[0], k[1], 0, 0};
}

// Takes a bare array of keys, or an object with "keys" and an optional "tangents". The bare form
// means flat tangents for keys that give none.
Curve ReadCurve(const json& v, const std::string& pointer) {
  const json* keysJson = &v;
  std::string keysPointer = pointer;
  TangentMode mode = TangentMode::Flat;
  if (v.is_object()) {
    // Unknown members are refused first, so a misspelt "keys" is reported by its own name and not
    // as missing.
    for (const auto& [key, member] : v.items()) {
      if (key == "tangents") {
        mode = ReadTangentMode(member, PointerJoin(pointer, key));
      } else if (key != "keys") {
        Fail(PointerJoin(pointer, key), "unknown curve member, expected \"keys\" or \"tangents\"");
      }
    }
    if (!v.contains("keys")) Fail(pointer, "a curve object needs \"keys\"");
    keysJson = &v["keys"];
    keysPointer = PointerJoin(pointer, "keys");
  }
  if (!keysJson->is_array()) {
    Expected(keysPointer, "a curve: an array of keys [time, value, inTangent, outTangent]",
             *keysJson);
  }
  std::vector<Keyframe> keys;
  std::vector<bool> given;
  for (std::size_t i = 0; i < keysJson->size(); ++i) {
    bool tangentsGiven = false;
    std::string keyPointer = PointerJoin(keysPointer, i);
    keys.push_back(ReadKey((*keysJson)[i], keyPointer, tangentsGiven));
    given.push_back(tangentsGiven);
    // Equal times pass. The error points at the key's first element, its time.
    if (i > 0 && keys[i].time < keys[i - 1].time) {
      Fail(PointerJoin(keyPointer, std::size_t{0}), "key times must not decrease");
    }
  }
  FillTangents(keys, given, mode);
  return Curve(std::move(keys));
}

std::string EnumChoices(const EnumDesc& desc) {
  std::string out = "one of";
  for (std::size_t i = 0; i < desc.values.size(); ++i) {
    out += (i == 0 ? " \"" : ", \"") + desc.values[i].first + "\"";
  }
  return out;
}

void ReadEnum(const TypeDesc& type, const json& v, void* field, const std::string& pointer) {
  int value = 0;
  // The string test comes first because get<std::string> throws the library's own exception on
  // other types, which the entry points do not catch.
  if (!v.is_string() || !type.enumeration->ValueOf(v.get<std::string>(), value)) {
    Expected(pointer, EnumChoices(*type.enumeration), v);
  }
  std::memcpy(field, &value, sizeof value);
}

void ClearReference(const TypeDesc& type, void* field) {
  if (type.kind == FieldKind::ObjectRef) {
    *static_cast<Object**>(field) = nullptr;
  } else {
    // The pointer type of a component field is known only to its descriptor, so its own function
    // writes the null.
    type.assign(field, nullptr);
  }
}

std::string ReferenceExpectation(const TypeDesc& type) {
  if (type.kind == FieldKind::ObjectRef) return "a path to an object, or null";
  return "a path to an object with " + type.name + ", or null";
}

// Checks the JSON type before touching anything, then drops what the sink recorded for this place
// and clears the field. A null is then complete and needs no sink; a path is passed on together
// with the field's address, which must stay valid until the sink is done with it.
void ReadReference(const TypeDesc& type, const json& v, void* field, const std::string& pointer,
                   ReferenceSink* refs) {
  if (!v.is_null() && !v.is_string()) Expected(pointer, ReferenceExpectation(type), v);
  if (refs) refs->Forget(pointer);
  ClearReference(type, field);
  if (v.is_null()) return;
  if (!refs) Fail(pointer, "object references cannot be read here");
  refs->Defer(type, field, v.get<std::string>(), pointer);
}

// Unlike object references, assets are looked up at once. The field keeps its old value when the
// lookup fails, and the sink supplies the reason.
void ReadAsset(const TypeDesc& type, const json& v, void* field, const std::string& pointer,
               ReferenceSink* refs) {
  if (v.is_null()) {
    type.assign(field, nullptr);
    return;
  }
  if (!v.is_string()) Expected(pointer, "the name of a " + type.name + " asset, or null", v);
  if (!refs) Fail(pointer, "asset references cannot be read here");
  std::string whyNot;
  Asset* asset = refs->FindAsset(type, v.get<std::string>(), whyNot);
  if (!asset) Fail(pointer, whyNot);
  type.assign(field, asset);
}

// Declared ahead because arrays and records contain values, which may again be arrays or records.
void ReadValue(const TypeDesc& type, const json& v, void* field, const std::string& pointer,
               ReferenceSink* refs);

void ReadArray(const TypeDesc& type, const json& v, void* field, const std::string& pointer,
               ReferenceSink* refs) {
  if (!v.is_array()) Expected(pointer, "an array (of " + type.element->name + ")", v);
  // Resizing moves the elements: references recorded into the old storage must go first.
  if (refs) refs->Forget(pointer);
  type.array.resize(field, v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The element's address is taken after the resize, since earlier addresses may no longer hold.
    ReadValue(*type.element, v[i], type.array.at(field, i), PointerJoin(pointer, i), refs);
  }
}

std::string FormatBound(double v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof(text), v);
  return std::string(text, end);
}

// Two closed bounds read "from 0 to 1". With an open or missing bound it uses signs instead, such
// as "> 0 and <= 1" or ">= 0".
std::string RangeText(const FieldRange& r) {
  if (r.hasLow && r.hasHigh && !r.lowOpen && !r.highOpen) {
    return "from " + FormatBound(r.low) + " to " + FormatBound(r.high);
  }
  std::string out;
  if (r.hasLow) out = (r.lowOpen ? "> " : ">= ") + FormatBound(r.low);
  if (r.hasLow && r.hasHigh) out += " and ";
  if (r.hasHigh) out += (r.highOpen ? "< " : "<= ") + FormatBound(r.high);
  return out;
}

void CheckNumber(const FieldRange& range, double value, const json& v, const std::string& pointer,
                 const char* what) {
  // Tests the number as stored in the field but quotes the JSON the user wrote.
  if (!range.Contains(value)) Expected(pointer, std::string(what) + " " + RangeText(range), v);
}

// The range applies to the number, to each component of a vector and to each array element.
void CheckRange(const FieldRange& range, const TypeDesc& type, const json& v, const void* field,
                const std::string& pointer) {
  switch (type.kind) {
    case FieldKind::Float:
      return CheckNumber(range, *static_cast<const float*>(field), v, pointer, "a number");
    case FieldKind::Int:
      return CheckNumber(range, *static_cast<const int*>(field), v, pointer, "an integer");
    case FieldKind::Vec2:
    case FieldKind::Vec3: {
      float xyz[3] = {};
      if (type.kind == FieldKind::Vec2) {
        const Vec2& xy = *static_cast<const Vec2*>(field);
        xyz[0] = xy.x;
        xyz[1] = xy.y;
      } else {
        const Vec3& p = *static_cast<const Vec3*>(field);
        xyz[0] = p.x;
        xyz[1] = p.y;
        xyz[2] = p.z;
      }
      // ReadValue has already matched the array's length to the vector, so the index picks the
      // same component in both.
      for (std::size_t i = 0; i < v.size() && i < 3; ++i) {
        CheckNumber(range, xyz[i], v[i], PointerJoin(pointer, i), "a number");
      }
      return;
    }
    case FieldKind::Array:
      for (std::size_t i = 0; i < v.size(); ++i) {
        // Recursion lets a range on an array of vectors reach each component, with the pointer
        // extended at each level.
        CheckRange(range, *type.element, v[i], type.array.at(const_cast<void*>(field), i),
                   PointerJoin(pointer, i));
      }
      return;
    // Ranges have no effect on the remaining kinds.
    default:
      return;
  }
}

// Goes by the keys in the JSON, so fields it does not mention keep their current values. A key
// that is neither ignored nor known is an error, which catches misspelt names.
void ReadRecord(const RecordDesc& record, const json& v, void* owner, const std::string& pointer,
                ReferenceSink* refs, std::initializer_list<std::string_view> ignoredKeys) {
  if (!v.is_object()) Expected(pointer, "an object with the fields of " + record.name, v);
  for (const auto& [key, member] : v.items()) {
    if (std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end()) continue;
    std::string memberPointer = PointerJoin(pointer, key);
    const FieldDesc* desc = record.Find(key);
    if (!desc) Fail(memberPointer, "unknown field \"" + key + "\" of " + record.name);
    ReadValue(*desc->type, member, desc->Address(owner), memberPointer, refs);
    if (desc->range.Any()) {
      // Runs after the value is stored, because it reads the field back. A number out of range is
      // therefore already in the field when this throws.
      CheckRange(desc->range, *desc->type, member, desc->Address(owner), memberPointer);
    }
  }
}

template <class T>
void Store(void* field, T value) {
  *static_cast<T*>(field) = std::move(value);
}

// For the kinds that go through Store, conversion finishes before the assignment, so bad JSON
// leaves that field as it was.
void ReadValue(const TypeDesc& type, const json& v, void* field, const std::string& pointer,
               ReferenceSink* refs) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) Expected(pointer, "true or false", v);
      return Store(field, v.get<bool>());
    case FieldKind::Int:
      return Store(field, ReadInt(v, pointer));
    case FieldKind::Float:
      return Store(field, ReadFloat(v, pointer));
    case FieldKind::String:
      if (!v.is_string()) Expected(pointer, "a string", v);
      return Store(field, v.get<std::string>());
    case FieldKind::Vec2: {
      auto xy = ReadFloats<2>(v, pointer, "an array of 2 numbers [x, y]");
      return Store(field, Vec2{xy[0], xy[1]});
    }
    case FieldKind::Vec3: {
      auto xyz = ReadFloats<3>(v, pointer, "an array of 3 numbers [x, y, z]");
      return Store(field, Vec3{xyz[0], xyz[1], xyz[2]});
    }
    case FieldKind::Quat:
      return Store(field, ReadQuat(v, pointer));
    case FieldKind::Color:
      return Store(field, ReadColor(v, pointer));
    case FieldKind::Curve:
      return Store(field, ReadCurve(v, pointer));
    case FieldKind::Enum:
      return ReadEnum(type, v, field, pointer);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return ReadReference(type, v, field, pointer, refs);
    case FieldKind::AssetRef:
      return ReadAsset(type, v, field, pointer, refs);
    case FieldKind::Array:
      return ReadArray(type, v, field, pointer, refs);
    case FieldKind::Record:
      // The caller's ignored keys are not passed down: they apply to the outermost record only.
      return ReadRecord(*type.record, v, field, pointer, refs, {});
  }
}

}  // namespace

json FieldToJson(const TypeDesc& type, const void* field) {
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(field);
    case FieldKind::Int:
      return *static_cast<const int*>(field);
    case FieldKind::Float:
      return FloatJson(*static_cast<const float*>(field));
    case FieldKind::String:
      return *static_cast<const std::string*>(field);
    case FieldKind::Vec2: {
      const Vec2& v = *static_cast<const Vec2*>(field);
      return {FloatJson(v.x), FloatJson(v.y)};
    }
    case FieldKind::Vec3: {
      const Vec3& v = *static_cast<const Vec3*>(field);
      return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)};
    }
    // Rotations are written as four numbers, the form ReadQuat takes as a quaternion, so no Euler
    // conversion is involved.
    case FieldKind::Quat: {
      const Quat& q = *static_cast<const Quat*>(field);
      return {FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)};
    }
    case FieldKind::Color: {
      const Color& c = *static_cast<const Color*>(field);
      return {FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)};
    }
    case FieldKind::Curve:
      return CurveJson(*static_cast<const Curve*>(field));
    case FieldKind::Enum:
      return EnumJson(*type.enumeration, field);
    case FieldKind::ObjectRef:
      // Reference fields differ in pointer type, so the descriptor's own function fetches the
      // pointer.
      return ObjectRefJson(static_cast<const Object*>(type.read(field)));
    case FieldKind::ComponentRef:
      return ComponentRefJson(static_cast<const Component*>(type.read(field)));
    case FieldKind::AssetRef:
      return AssetRefJson(static_cast<const Asset*>(type.read(field)));
    case FieldKind::Array:
      return ArrayJson(type, field);
    case FieldKind::Record:
      return RecordToJson(*type.record, field);
  }
  return nullptr;
}

// Writes each field, whatever its value. The library's default object sorts its keys, so the
// output is in name order, not in the order of `fields`.
json RecordToJson(const RecordDesc& record, const void* owner) {
  json out = json::object();
  for (const FieldDesc& f : record.fields)
    out[f.name] = FieldToJson(*f.type, f.Address(owner));
  return out;
}

bool FieldFromJson(const TypeDesc& type, const json& value, void* field, const std::string& pointer,
                   ReferenceSink* refs, FieldError& error) {
  try {
    ReadValue(type, value, field, pointer, refs);
    return true;
  } catch (const Failure& f) {
    error = FieldError{f.pointer, f.message};
    return false;
  }
}

// `ignoredKeys` lets the caller keep members of its own in the same object without them being
// reported as unknown fields. `error` is set only when the result is false.
bool RecordFromJson(const RecordDesc& record, const json& value, void* owner,
                    const std::string& pointer, ReferenceSink* refs, FieldError& error,
                    std::initializer_list<std::string_view> ignoredKeys) {
  try {
    ReadRecord(record, value, owner, pointer, refs, ignoredKeys);
    return true;
  } catch (const Failure& f) {
    error = FieldError{f.pointer, f.message};
    return false;
  }
}

}  // namespace bg
