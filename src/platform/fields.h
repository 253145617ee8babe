// Field registry: each component type (and each nested record) describes its fields once, by
// name. The scene loader fills them from scene files and the trace reads them by the same names.
//
// A type may also check a whole record once its references are resolved, with a static
//   bool Validate(const T& value, std::string& where, std::string& error)
// that returns false with `error` set and `where` the JSON Pointer below the record of the value
// at fault ("" for the record itself); the load then fails there (a joint connected to its own
// body, a button bound to an operation nothing has).
//
//   struct PedalAdjustments {
//     float crankRadius = 0;
//     static void Describe(Fields<PedalAdjustments>& f) { f("crankRadius",
//     &PedalAdjustments::crankRadius); }
//   };
//
// Supported member types: bool, int, float, std::string, Vec2, Vec3, Quat (Euler degrees in
// files), Color, Curve, enums named by BG_ENUM_NAMES, Object*, pointers to components,
// pointers to assets (physics and render materials, templates), std::vector of any of these, and
// records with a static Describe.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace bg {

class Object;
class Component;
class Asset;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  Curve,
  Enum,
  ObjectRef,
  ComponentRef,
  AssetRef,
  Array,
  Record,
};

struct TypeDesc;
struct RecordDesc;

struct EnumDesc {
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const;
  bool ValueOf(std::string_view name, int& value) const;
};

// The names of an enum's values, given by BG_ENUM_NAMES next to the enum.
template <class E>
struct EnumInfo;

// Scene files and the trace name an enum's values by their enumerators' names. Declare the table
// once, at namespace bg scope just after the enum (after the class for a member enum):
//   enum class ShadowMode { None = 0, Hard = 1, Soft = 2 };
//   BG_ENUM_NAMES(ShadowMode, None, Hard, Soft);
// Up to 16 enumerators.
#define BG_ENUM_NAMES(E, ...)                                          \
  template <>                                                          \
  struct EnumInfo<E> {                                                 \
    static const EnumDesc& Get() {                                     \
      static const EnumDesc desc{{BG_ENUM_FOR_EACH_(E, __VA_ARGS__)}}; \
      return desc;                                                     \
    }                                                                  \
  }
#define BG_ENUM_ENTRY_(E, v) \
  { #v, static_cast < int>(E::v) }
#define BG_ENUM_1_(E, a) BG_ENUM_ENTRY_(E, a)
#define BG_ENUM_2_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_1_(E, __VA_ARGS__)
#define BG_ENUM_3_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_2_(E, __VA_ARGS__)
#define BG_ENUM_4_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_3_(E, __VA_ARGS__)
#define BG_ENUM_5_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_4_(E, __VA_ARGS__)
#define BG_ENUM_6_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_5_(E, __VA_ARGS__)
#define BG_ENUM_7_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_6_(E, __VA_ARGS__)
#define BG_ENUM_8_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_7_(E, __VA_ARGS__)
#define BG_ENUM_9_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_8_(E, __VA_ARGS__)
#define BG_ENUM_10_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_9_(E, __VA_ARGS__)
#define BG_ENUM_11_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_10_(E, __VA_ARGS__)
#define BG_ENUM_12_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_11_(E, __VA_ARGS__)
#define BG_ENUM_13_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_12_(E, __VA_ARGS__)
#define BG_ENUM_14_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_13_(E, __VA_ARGS__)
#define BG_ENUM_15_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_14_(E, __VA_ARGS__)
#define BG_ENUM_16_(E, a, ...) BG_ENUM_ENTRY_(E, a), BG_ENUM_15_(E, __VA_ARGS__)
#define BG_ENUM_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, NAME, \
                      ...)                                                                         \
  NAME
#define BG_ENUM_FOR_EACH_(E, ...)                                                             \
  BG_ENUM_PICK_(__VA_ARGS__, BG_ENUM_16_, BG_ENUM_15_, BG_ENUM_14_, BG_ENUM_13_, BG_ENUM_12_, \
                BG_ENUM_11_, BG_ENUM_10_, BG_ENUM_9_, BG_ENUM_8_, BG_ENUM_7_, BG_ENUM_6_,     \
                BG_ENUM_5_, BG_ENUM_4_, BG_ENUM_3_, BG_ENUM_2_, BG_ENUM_1_)                   \
  (E, __VA_ARGS__)

// Where a field lives inside its owner.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void* Address(void* owner) const = 0;
};

// The values a number field accepts from scene data (each component of a vector, each element
// of an array); a value outside fails the load. The code's own defaults are not checked.
struct FieldRange {
  bool hasLow = false, lowOpen = false;
  bool hasHigh = false, highOpen = false;
  double low = 0, high = 0;

  bool Any() const { return hasLow || hasHigh; }
  bool Contains(double v) const {
    if (hasLow && (lowOpen ? !(v > low) : !(v >= low))) return false;
    if (hasHigh && (highOpen ? !(v < high) : !(v <= high))) return false;
    return true;
  }
};

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;
  std::unique_ptr<FieldAccess> access;
  // A reference that must be set in scene data (a dangling or absent one fails the load).
  bool required = false;
  FieldRange range;

  void* Address(void* owner) const { return access->Address(owner); }
  const void* Address(const void* owner) const { return access->Address(const_cast<void*>(owner)); }
};

struct RecordDesc {
  std::string name;
  std::vector<FieldDesc> fields;
  // The type's static Validate, when it has one.
  bool (*validate)(const void* owner, std::string& where, std::string& error) = nullptr;
  const FieldDesc* Find(std::string_view fieldName) const;
};

struct ArrayOps {
  std::size_t (*size)(const void* vec) = nullptr;
  void (*resize)(void* vec, std::size_t n) = nullptr;
  void* (*at)(void* vec, std::size_t i) = nullptr;
};

struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  std::string name;                       // for messages: "float", "Vec3", "RigidBody", ...
  const EnumDesc* enumeration = nullptr;  // Enum
  const RecordDesc* record = nullptr;     // Record
  const TypeDesc* element = nullptr;      // Array
  ArrayOps array;                         // Array
  // ComponentRef: the component of that type on an object (nullptr when absent).
  Component* (*findComponent)(Object& object) = nullptr;
  // ComponentRef / AssetRef: stores a resolved pointer into the field.
  void (*assign)(void* field, void* target) = nullptr;
  // AssetRef: whether an asset is of the referenced type.
  bool (*acceptsAsset)(const Asset& asset) = nullptr;
  // ComponentRef / AssetRef / ObjectRef: reads the pointer stored in the field.
  const void* (*read)(const void* field) = nullptr;
};

template <class T>
const TypeDesc& TypeOf();

template <class T>
class Fields;

namespace detail {

template <class Owner, class M>
class MemberAccess final : public FieldAccess {
 public:
  explicit MemberAccess(M Owner::*member) : member_(member) {}
  void* Address(void* owner) const override { return &(static_cast<Owner*>(owner)->*member_); }

 private:
  M Owner::*member_;
};

template <class T>
concept DescribedRecord = requires(Fields<T>& f) {
  T::Describe(f);
};

template <class T>
concept ValidatedRecord = requires(const T& value, std::string& text) {
  { T::Validate(value, text, text) } -> std::same_as<bool>;
};

template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires {
  EnumInfo<T>::Get();
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

TypeDesc MakeScalar(FieldKind kind, const char* name);
// Defined in engine.h, once Object is complete.
template <class C>
Component* FindComponentOn(Object& object);
const RecordDesc& FinishRecord(std::unique_ptr<RecordDesc> desc);

template <class T>
void DescribeInto(RecordDesc& desc);

}  // namespace detail

// Builder handed to T::Describe.
template <class T>
class Fields {
 public:
  explicit Fields(RecordDesc& desc) : desc_(desc) {}
  template <class M>
  Fields& operator()(const char* name, M T::*member) {
    return Add(name, member, false);
  }
  // A reference that scene data must provide.
  template <class M>
  Fields& Required(const char* name, M T::*member) {
    return Add(name, member, true);
  }
  // Fields of a base class, described by the base.
  template <class Base>
  Fields& Inherit() {
    detail::DescribeInto<Base>(desc_);
    return *this;
  }

  // Ranges of the field added last (numbers, vectors of numbers and arrays of them):
  //   f("mass", &T::mass).Above(0)     mass > 0
  //   f("bounciness", &T::b).Range(0, 1)  0 <= b <= 1
  Fields& Min(double low) { return Low(low, false); }
  Fields& Above(double low) { return Low(low, true); }
  Fields& Max(double high) { return High(high, false); }
  Fields& Below(double high) { return High(high, true); }
  Fields& Range(double low, double high) { return Min(low).Max(high); }

 private:
  template <class M>
  Fields& Add(const char* name, M T::*member, bool required) {
    FieldDesc f;
    f.name = name;
    f.type = &TypeOf<M>();
    f.access = std::make_unique<detail::MemberAccess<T, M>>(member);
    f.required = required;
    desc_.fields.push_back(std::move(f));
    return *this;
  }
  Fields& Low(double low, bool open) {
    FieldRange& r = desc_.fields.back().range;
    r.hasLow = true;
    r.low = low;
    r.lowOpen = open;
    return *this;
  }
  Fields& High(double high, bool open) {
    FieldRange& r = desc_.fields.back().range;
    r.hasHigh = true;
    r.high = high;
    r.highOpen = open;
    return *this;
  }
  RecordDesc& desc_;
};

namespace detail {
template <class T>
void DescribeInto(RecordDesc& desc) {
  // Base described through a derived pointer: member pointers of a base convert implicitly.
  Fields<T> builder(desc);
  T::Describe(builder);
}

template <class T>
const RecordDesc& RecordOf(const char* name) {
  static const RecordDesc& desc = [name]() -> const RecordDesc& {
    auto d = std::make_unique<RecordDesc>();
    d->name = name;
    DescribeInto<T>(*d);
    if constexpr (ValidatedRecord<T>) {
      d->validate = [](const void* owner, std::string& where, std::string& error) {
        return T::Validate(*static_cast<const T*>(owner), where, error);
      };
    }
    return FinishRecord(std::move(d));
  }();
  return desc;
}

std::string TypeNameFromSignature(const char* pretty);

template <class T>
std::string TypeName() {
  return TypeNameFromSignature(__PRETTY_FUNCTION__);
}
}  // namespace detail

template <class T>
const TypeDesc& TypeOf() {
  using detail::MakeScalar;
  if constexpr (std::is_same_v<T, bool>) {
    static const TypeDesc d = MakeScalar(FieldKind::Bool, "bool");
    return d;
  } else if constexpr (std::is_same_v<T, int>) {
    static const TypeDesc d = MakeScalar(FieldKind::Int, "int");
    return d;
  } else if constexpr (std::is_same_v<T, float>) {
    static const TypeDesc d = MakeScalar(FieldKind::Float, "float");
    return d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    static const TypeDesc d = MakeScalar(FieldKind::String, "string");
    return d;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    static const TypeDesc d = MakeScalar(FieldKind::Vec2, "Vec2");
    return d;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    static const TypeDesc d = MakeScalar(FieldKind::Vec3, "Vec3");
    return d;
  } else if constexpr (std::is_same_v<T, Quat>) {
    static const TypeDesc d = MakeScalar(FieldKind::Quat, "Quat");
    return d;
  } else if constexpr (std::is_same_v<T, Color>) {
    static const TypeDesc d = MakeScalar(FieldKind::Color, "Color");
    return d;
  } else if constexpr (std::is_same_v<T, Curve>) {
    static const TypeDesc d = MakeScalar(FieldKind::Curve, "Curve");
    return d;
  } else if constexpr (detail::DescribedEnum<T>) {
    static_assert(sizeof(T) == sizeof(int), "enum fields are stored as 32-bit integers");
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::Enum, "enum");
      t.name = detail::TypeName<T>();
      t.enumeration = &EnumInfo<T>::Get();
      return t;
    }();
    return d;
  } else if constexpr (std::is_same_v<T, Object*>) {
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::ObjectRef, "object");
      t.read = [](const void* f) -> const void* { return *static_cast<Object* const*>(f); };
      return t;
    }();
    return d;
  } else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
    using C = std::remove_pointer_t<T>;
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::ComponentRef, "component");
      t.name = detail::TypeName<C>();
      t.findComponent = [](Object& o) -> Component* { return detail::FindComponentOn<C>(o); };
      t.assign = [](void* f, void* target) {
        *static_cast<C**>(f) = static_cast<C*>(static_cast<Component*>(target));
      };
      t.read = [](const void* f) -> const void* {
        return static_cast<const Component*>(*static_cast<C* const*>(f));
      };
      return t;
    }();
    return d;
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_pointer_t<T>>) {
    using A = std::remove_pointer_t<T>;
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::AssetRef, "asset");
      t.name = detail::TypeName<A>();
      t.acceptsAsset = [](const Asset& a) { return dynamic_cast<const A*>(&a) != nullptr; };
      t.assign = [](void* f, void* target) {
        *static_cast<A**>(f) = static_cast<A*>(static_cast<Asset*>(target));
      };
      t.read = [](const void* f) -> const void* {
        return static_cast<const Asset*>(*static_cast<A* const*>(f));
      };
      return t;
    }();
    return d;
  } else if constexpr (detail::IsVector<T>::value) {
    using E = typename detail::IsVector<T>::Element;
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::Array, "array");
      t.element = &TypeOf<E>();
      t.name = "array of " + t.element->name;
      t.array.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
      t.array.resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
      t.array.at = [](void* v, std::size_t i) -> void* {
        return static_cast<void*>(&(*static_cast<T*>(v))[i]);
      };
      return t;
    }();
    return d;
  } else if constexpr (detail::DescribedRecord<T>) {
    static const TypeDesc d = [] {
      TypeDesc t = MakeScalar(FieldKind::Record, "record");
      t.name = detail::TypeName<T>();
      static const std::string recordName = t.name;
      t.record = &detail::RecordOf<T>(recordName.c_str());
      return t;
    }();
    return d;
  } else {
    static_assert(sizeof(T) == 0, "this member type cannot be a registered field");
  }
}

}  // namespace bg
