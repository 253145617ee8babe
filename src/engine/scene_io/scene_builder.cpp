#include "engine/scene_io/scene_builder.h"

#include <algorithm>
#include <array>

#include "engine/scene_io/json_document.h"

namespace bg {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 10> kObjectKeys = {
    "name",  "tag",      "layer", "active",     "position",
    "euler", "rotation", "scale", "components", "children"};
constexpr std::array<std::string_view, 10> kInstanceKeys = {
    "template", "name",  "tag",      "layer", "active",
    "position", "euler", "rotation", "scale", "overrides"};
constexpr int kLayerCount = 32;

template <std::size_t N>
void CheckKeys(const json& entry, const std::array<std::string_view, N>& allowed,
               const std::string& file, const std::string& pointer, const char* what) {
  for (const auto& [key, value] : entry.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      throw SceneError(file, PointerJoin(pointer, key), std::string("unknown key of ") + what);
    }
  }
}

[[noreturn]] void Expected(const std::string& file, const std::string& pointer,
                           const std::string& what, const json& got) {
  throw SceneError(file, pointer, "expected " + what + ", got " + DescribeJson(got));
}

// Reads entry[key] into `out` when present; false when absent.
template <class T>
bool ReadOptional(const json& entry, const char* key, T& out, const std::string& file,
                  const std::string& pointer) {
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  FieldError error;
  if (!FieldFromJson(TypeOf<T>(), *it, &out, PointerJoin(pointer, key), nullptr, error)) {
    throw SceneError(file, error.pointer, error.message);
  }
  return true;
}

const json& ArrayMember(const json& entry, const char* key, const std::string& file,
                        const std::string& pointer) {
  static const json kEmpty = json::array();
  auto it = entry.find(key);
  if (it == entry.end()) return kEmpty;
  if (!it->is_array()) Expected(file, PointerJoin(pointer, key), "an array", *it);
  return *it;
}

Component* ComponentNamed(const Object& o, std::string_view typeName) {
  for (Component* c : o.components()) {
    if (c->alive() && c->type() && c->type()->name == typeName) return c;
  }
  return nullptr;
}

Object* ChildNamed(const std::vector<Object*>& candidates, std::string_view name) {
  for (Object* o : candidates) {
    if (o->alive() && o->name() == name) return o;
  }
  return nullptr;
}

Object* FindIn(const std::vector<Object*>& candidates, std::string_view path) {
  std::size_t slash = path.find('/');
  Object* first = ChildNamed(candidates, path.substr(0, slash));
  if (!first || slash == std::string_view::npos) return first;
  return FindBelow(*first, path.substr(slash + 1));
}

std::string RelativePath(const Object& root, const Object& o) {
  std::string path;
  for (const Object* at = &o; at && at != &root; at = at->parent()) {
    path = path.empty() ? at->name() : at->name() + "/" + path;
  }
  return path;
}

// Registered records describe the derived type, whose address may differ from its Component base.
void* FieldOwner(Component& c) {
  return c.type()->fieldOwner ? c.type()->fieldOwner(c) : static_cast<void*>(&c);
}

std::string Expectation(const TypeDesc& type) {
  if (type.kind == FieldKind::ObjectRef) return "a path to an object";
  if (type.kind == FieldKind::ComponentRef) return "a path to an object with " + type.name;
  return "the name of a " + type.name + " asset";
}

}  // namespace

Object* FindBelow(const Object& base, std::string_view path) {
  if (path.empty()) return nullptr;
  return FindIn(base.children(), path);
}

SceneBuilder::SceneBuilder(Scene& target, const Scene& lookup, AssetScope& assets, Options options)
    : target_(target), lookup_(lookup), assets_(assets), options_(options) {}

Object* SceneBuilder::Build(const json& entry, const std::string& file, const std::string& pointer,
                            Object* parent) {
  if (!entry.is_object()) Expected(file, pointer, "an object entry", entry);
  if (entry.contains("template")) return BuildInstance(entry, file, pointer, parent);
  return BuildPlain(entry, file, pointer, parent, "Object");
}

Object* SceneBuilder::BuildTemplate(const JsonTemplate& t, Object* parent) {
  int frame = -1;
  return BuildBody(t.def(), parent, frame);
}

Object* SceneBuilder::BuildPlain(const json& entry, const std::string& file,
                                 const std::string& pointer, Object* parent,
                                 const std::string& defaultName) {
  CheckKeys(entry, kObjectKeys, file, pointer, "an object entry");
  std::string name = defaultName;
  ReadOptional(entry, "name", name, file, pointer);
  Object* o = target_.CreateObject(name, parent);
  Note(o);
  ApplyObjectProperties(*o, entry, file, pointer);
  const std::string componentsPointer = PointerJoin(pointer, "components");
  const json& components = ArrayMember(entry, "components", file, pointer);
  for (std::size_t i = 0; i < components.size(); ++i) {
    BuildComponent(*o, components[i], file, PointerJoin(componentsPointer, i));
  }
  const std::string childrenPointer = PointerJoin(pointer, "children");
  const json& children = ArrayMember(entry, "children", file, pointer);
  for (std::size_t i = 0; i < children.size(); ++i) {
    Build(children[i], file, PointerJoin(childrenPointer, i), o);
  }
  return o;
}

Object* SceneBuilder::BuildInstance(const json& entry, const std::string& file,
                                    const std::string& pointer, Object* parent) {
  CheckKeys(entry, kInstanceKeys, file, pointer, "a template instance");
  const std::string templatePointer = PointerJoin(pointer, "template");
  const json& name = entry["template"];
  if (!name.is_string()) Expected(file, templatePointer, "a template name", name);
  std::string whyNot;
  const JsonTemplate* t = assets_.FindTemplate(name.get<std::string>(), whyNot);
  if (!t) throw SceneError(file, templatePointer, whyNot);
  if (std::find(instantiating_.begin(), instantiating_.end(), &t->def()) != instantiating_.end()) {
    throw SceneError(file, templatePointer, "template \"" + t->name() + "\" contains itself");
  }
  const int savedSite = site_;
  if (frame_ == -1) {
    site_ = static_cast<int>(sites_.size());
    sites_.push_back(Site{file, pointer, nullptr});
  }
  int frame = -1;
  Object* root = BuildBody(t->def(), parent, frame);
  if (frame_ == -1) sites_[static_cast<std::size_t>(site_)].root = root;
  std::string rename;
  if (ReadOptional(entry, "name", rename, file, pointer)) root->setName(std::move(rename));
  ApplyObjectProperties(*root, entry, file, pointer);
  if (auto it = entry.find("overrides"); it != entry.end()) {
    ApplyOverrides(*root, *it, file, PointerJoin(pointer, "overrides"), frame);
  }
  site_ = savedSite;
  return root;
}

Object* SceneBuilder::BuildBody(const TemplateDef& def, Object* parent, int& frame) {
  instantiating_.push_back(&def);
  const int savedFrame = frame_;
  frame = frame_ = static_cast<int>(frames_.size());
  frames_.push_back(Frame{nullptr, def.name});
  Object* root = nullptr;
  if (def.entry.is_object() && def.entry.contains("template")) {
    root = BuildInstance(def.entry, def.file, def.pointer, parent);
  } else {
    if (!def.entry.is_object()) Expected(def.file, def.pointer, "an object entry", def.entry);
    root = BuildPlain(def.entry, def.file, def.pointer, parent, def.name);
  }
  frames_[static_cast<std::size_t>(frame)].root = root;
  frame_ = savedFrame;
  instantiating_.pop_back();
  return root;
}

void SceneBuilder::BuildComponent(Object& o, const json& entry, const std::string& file,
                                  const std::string& pointer) {
  if (!entry.is_object()) Expected(file, pointer, "a component {\"type\": ...}", entry);
  auto typeIt = entry.find("type");
  if (typeIt == entry.end()) throw SceneError(file, pointer, "a component needs a \"type\"");
  const std::string typePointer = PointerJoin(pointer, "type");
  if (!typeIt->is_string()) Expected(file, typePointer, "a component type name", *typeIt);
  const ComponentType* type = ComponentRegistry::Get().Find(typeIt->get<std::string>());
  if (!type) {
    throw SceneError(file, typePointer,
                     "unknown component type \"" + typeIt->get<std::string>() + "\"");
  }
  bool enabled = true;
  ReadOptional(entry, "enabled", enabled, file, pointer);
  Component* c = o.AddComponent(*type);
  if (!enabled) c->SetEnabled(false);
  void* owner = FieldOwner(*c);
  ReadRecordInto(owner, *type->fields, entry, file, pointer, {"type", "enabled"});
  built_.push_back(Built{owner, type->fields, file, pointer, site_, &o, type->name});
}

void SceneBuilder::ReadAsset(Asset& asset, const RecordDesc& fields, const json& entry,
                             const std::string& file, const std::string& pointer) {
  void* owner = static_cast<void*>(&asset);
  ReadRecordInto(owner, fields, entry, file, pointer, {"type", "name"});
  built_.push_back(Built{owner, &fields, file, pointer, -1, nullptr, fields.name});
}

void SceneBuilder::ApplyObjectProperties(Object& o, const json& entry, const std::string& file,
                                         const std::string& pointer) {
  std::string tag;
  if (ReadOptional(entry, "tag", tag, file, pointer)) o.setTag(std::move(tag));
  int layer = 0;
  if (ReadOptional(entry, "layer", layer, file, pointer)) {
    if (layer < 0 || layer >= kLayerCount) {
      throw SceneError(file, PointerJoin(pointer, "layer"), "expected a layer from 0 to 31");
    }
    o.setLayer(layer);
  }
  bool active = true;
  if (ReadOptional(entry, "active", active, file, pointer)) o.SetActive(active);
  Vec3 v;
  if (ReadOptional(entry, "position", v, file, pointer)) o.setLocalPosition(v);
  if (ReadOptional(entry, "scale", v, file, pointer)) o.setLocalScale(v);
  if (entry.contains("euler") && entry.contains("rotation")) {
    throw SceneError(file, PointerJoin(pointer, "rotation"),
                     "give either \"euler\" or \"rotation\", not both");
  }
  if (ReadOptional(entry, "euler", v, file, pointer)) o.setLocalRotation(Quat::Euler(v));
  Quat q;
  if (ReadOptional(entry, "rotation", q, file, pointer)) o.setLocalRotation(q);
}

void SceneBuilder::ApplyOverrides(Object& root, const json& overrides, const std::string& file,
                                  const std::string& pointer, int frame) {
  if (!overrides.is_object()) {
    Expected(file, pointer, "an object {\"Path/ComponentType\": {fields}}", overrides);
  }
  const std::string& templateName = frames_[static_cast<std::size_t>(frame)].templateName;
  const int savedFrame = frame_;
  frame_ = frame;
  for (const auto& [key, value] : overrides.items()) {
    const std::string at = PointerJoin(pointer, key);
    std::size_t slash = key.rfind('/');
    std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
    std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    Object* target = path.empty() ? &root : FindBelow(root, path);
    if (!target) {
      throw SceneError(file, at, "no object \"" + path + "\" in template \"" + templateName + "\"");
    }
    Component* c = ComponentNamed(*target, typeName);
    if (!c) {
      throw SceneError(file, at,
                       "no component \"" + typeName + "\" on \"" +
                           (path.empty() ? root.name() : path) + "\" of template \"" +
                           templateName + "\"");
    }
    if (!value.is_object()) Expected(file, at, "an object of fields", value);
    bool enabled = c->enabled();
    if (ReadOptional(value, "enabled", enabled, file, at)) c->SetEnabled(enabled);
    overriding_ = true;
    ReadRecordInto(FieldOwner(*c), *c->type()->fields, value, file, at, {"enabled"});
    overriding_ = false;
  }
  frame_ = savedFrame;
}

void SceneBuilder::ReadRecordInto(void* owner, const RecordDesc& record, const json& value,
                                  const std::string& file, const std::string& pointer,
                                  std::initializer_list<std::string_view> ignoredKeys) {
  owner_ = owner;
  ownerFile_ = file;
  ownerPointerLength_ = pointer.size();
  FieldError error;
  if (!RecordFromJson(record, value, owner, pointer, this, error, ignoredKeys)) {
    throw SceneError(file, error.pointer, error.message);
  }
}

void SceneBuilder::Note(Object* o) {
  if (!firstCreated_) firstCreated_ = o;
}

void SceneBuilder::Forget(const std::string& pointer) {
  // Only an override can write a field a second time.
  if (!overriding_) return;
  const std::string slot = pointer.substr(ownerPointerLength_);
  std::erase_if(pending_, [&](const PendingRef& p) {
    return p.owner == owner_ &&
           (p.slot == slot || (p.slot.size() > slot.size() && p.slot.starts_with(slot) &&
                               p.slot[slot.size()] == '/'));
  });
}

void SceneBuilder::Defer(const TypeDesc& type, void* field, const std::string& path,
                         const std::string& pointer) {
  pending_.push_back(PendingRef{&type, field, path, frame_, ownerFile_, pointer, owner_,
                                pointer.substr(ownerPointerLength_)});
}

Asset* SceneBuilder::FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) {
  return assets_.FindAsset(type, name, whyNot);
}

Object* SceneBuilder::FindFromRoots(std::string_view path) const {
  if (path.empty()) return nullptr;
  return FindIn(lookup_.roots(), path);
}

Object* SceneBuilder::ResolvePath(const PendingRef& ref, std::string& whyNot) const {
  std::string_view path = ref.path;
  Object* found = nullptr;
  if (path.starts_with('/')) {
    found = FindFromRoots(path.substr(1));
    if (!found) whyNot = "no object at \"" + ref.path + "\" among the scene's roots";
  } else if (ref.frame >= 0) {
    const Frame& frame = frames_[static_cast<std::size_t>(ref.frame)];
    if (path.starts_with("./")) path.remove_prefix(2);
    found = (path.empty() || path == ".") ? frame.root : FindBelow(*frame.root, path);
    if (!found) {
      whyNot = "no object at \"" + ref.path + "\" below the root of template \"" +
               frame.templateName + "\"";
    }
  } else {
    found = FindFromRoots(path);
    if (!found) whyNot = "no object at \"" + ref.path + "\" in the scene";
  }
  return found;
}

void SceneBuilder::ResolveReferences() {
  for (const PendingRef& ref : pending_) {
    std::string whyNot;
    Object* target = ResolvePath(ref, whyNot);
    if (target && ref.type->kind == FieldKind::ObjectRef) {
      *static_cast<Object**>(ref.field) = target;
      continue;
    }
    Component* c = target ? ref.type->findComponent(*target) : nullptr;
    if (c) {
      ref.type->assign(ref.field, c);
      continue;
    }
    if (options_.lenientReferences) continue;
    if (target) whyNot = "object \"" + ref.path + "\" has no " + ref.type->name;
    throw SceneError(ref.file, ref.pointer, whyNot);
  }
  pending_.clear();
}

std::string SceneBuilder::RequiredPointer(const Built& b) const {
  if (b.site < 0) return b.pointer;
  const Site& site = sites_[static_cast<std::size_t>(b.site)];
  std::string relative = RelativePath(*site.root, *b.object);
  std::string key = relative.empty() ? b.typeName : relative + "/" + b.typeName;
  return PointerJoin(PointerJoin(site.pointer, "overrides"), key);
}

void SceneBuilder::CheckRequired() const {
  for (const Built& b : built_) {
    const std::string& file = b.site < 0 ? b.file : sites_[static_cast<std::size_t>(b.site)].file;
    CheckRecord(*b.record, b.owner, file, RequiredPointer(b));
  }
}

void SceneBuilder::CheckRecord(const RecordDesc& record, const void* owner, const std::string& file,
                               const std::string& pointer) const {
  for (const FieldDesc& f : record.fields) {
    CheckValue(*f.type, f.Address(owner), f.required, file, PointerJoin(pointer, f.name));
  }
}

void SceneBuilder::CheckValue(const TypeDesc& type, const void* field, bool required,
                              const std::string& file, const std::string& pointer) const {
  switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef:
      if (required && !type.read(field)) {
        throw SceneError(file, pointer,
                         "missing required reference, expected " + Expectation(type));
      }
      return;
    case FieldKind::Array:
      for (std::size_t i = 0; i < type.array.size(field); ++i) {
        CheckValue(*type.element, type.array.at(const_cast<void*>(field), i), required, file,
                   PointerJoin(pointer, i));
      }
      return;
    case FieldKind::Record:
      CheckRecord(*type.record, field, file, pointer);
      return;
    default:
      return;
  }
}

}  // namespace bg
