/*
 * Builds objects and components in a scene, and fills assets, from JSON entries, and reports a
 * fault as a SceneError with file and JSON pointer. Building recurses through object entries and
 * template bodies; each body opens a frame, and an instance then lays its own properties and
 * overrides over the finished tree. Object and component references are only queued while fields
 * are read, because their targets may not be built yet. So the caller builds everything first,
 * then calls ResolveReferences, and only then CheckRequired, which would otherwise find the queued
 * fields empty; Validate belongs after the last override.
 */
#include "engine/scene_io/scene_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene_io/json_document.h"

namespace bg {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 10> kObjectKeys = {
    "name",  "tag",      "layer", "active",     "position",
    "euler", "rotation", "scale", "components", "children"};
constexpr std::array<std::string_view, 14> kInstanceKeys = {
    "template", "name",  "tag",    "layer", "active", "position", "euler",
    "rotation", "scale", "remove", "add",   "move",   "objects",  "overrides"};
constexpr std::array<std::string_view, 8> kPropertyKeys = {
    "name", "tag", "layer", "active", "position", "euler", "rotation", "scale"};
constexpr int kLayerCount = 32;

// Refuses a key outside the allowed list, so that a misspelt one such as "positon" fails the load
// instead of being ignored.
template <std::size_t N>
void CheckKeys(const json& entry, const std::array<std::string_view, N>& allowed,
               const std::string& file, const JsonPath& at, const char* what) {
  for (const auto& [key, value] : entry.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      throw SceneError(file, at.Join(key), std::string("unknown key of ") + what);
    }
  }
}

[[noreturn]] void Expected(const std::string& file, const std::string& pointer,
                           const std::string& what, const json& got) {
  throw SceneError(file, pointer, "expected " + what + ", got " + DescribeJson(got));
}

[[noreturn]] void Expected(const std::string& file, const JsonPath& at, const std::string& what,
                           const json& got) {
  Expected(file, at.str(), what, got);
}

// Reads entry[key] into `out` when present; false when absent.
template <class T>
bool ReadOptional(const json& entry, const char* key, T& out, const std::string& file,
                  const JsonPath& at) {
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  FieldError error;
  // Pointers below the value are relative: the whole one is spelled out only for a message.
  if (!FieldFromJson(TypeOf<T>(), *it, &out, "", nullptr, error)) {
    // A bad second number in "position" comes back with the pointer "/1", so the message shows the
    // entry's own pointer followed by "/position/1".
    throw SceneError(file, at.Join(key) + error.pointer, error.message);
  }
  return true;
}

const json& ArrayMember(const json& entry, const char* key, const std::string& file,
                        const JsonPath& at) {
  // An absent key gives this shared empty array, so callers can loop without a test. Otherwise the
  // result refers into `entry` and is good only while `entry` lives.
  static const json kEmpty = json::array();
  auto it = entry.find(key);
  if (it == entry.end()) return kEmpty;
  if (!it->is_array()) Expected(file, at.Join(key), "an array", *it);
  return *it;
}

Component* ComponentNamed(const Object& o, std::string_view typeName) {
  for (Component* c : o.components()) {
    if (c->alive() && c->type() && c->type()->name == typeName) return c;
  }
  return nullptr;
}

Object* FirstNamed(const std::vector<Object*>& candidates, std::string_view name) {
  for (Object* o : candidates) {
    if (o->alive() && o->name() == name) return o;
  }
  return nullptr;
}

// Climbs from `o` to `root` and puts each name in front, so a Hub below Frame gives "Frame/Hub"
// and `root` itself gives an empty string. `o` has to lie below `root`, or the path names all its
// ancestors.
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

bool MissingInRecord(const RecordDesc& record, const void* owner, std::string& where,
                     const TypeDesc*& missing);

// A required reference left unset in `field`: its type, and where below `field` it is.
bool Missing(const TypeDesc& type, const void* field, bool required, std::string& where,
             const TypeDesc*& missing) {
  switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
    case FieldKind::AssetRef:
      // `required` is the flag of the field that holds the reference. An array hands it to each
      // element, so a required array may be empty but not hold an unset entry, while a nested
      // record goes by the flags of its own fields.
      if (!required || type.read(field)) return false;
      missing = &type;
      return true;
    case FieldKind::Array:
      for (std::size_t i = 0; i < type.array.size(field); ++i) {
        if (Missing(*type.element, type.array.at(const_cast<void*>(field), i), required, where,
                    missing)) {
          where = PointerJoin("", i) + where;
          return true;
        }
      }
      return false;
    case FieldKind::Record:
      return MissingInRecord(*type.record, field, where, missing);
    default:
      return false;
  }
}

bool MissingInRecord(const RecordDesc& record, const void* owner, std::string& where,
                     const TypeDesc*& missing) {
  for (const FieldDesc& f : record.fields) {
    // `where` grows from the inside out as the calls return: an unset `hub` in element 2 of
    // `wheels` gives "/hub", then "/2/hub", then "/wheels/2/hub".
    if (Missing(*f.type, f.Address(owner), f.required, where, missing)) {
      where = PointerJoin("", f.name) + where;
      return true;
    }
  }
  return false;
}

bool InvalidIn(const RecordDesc& record, const void* owner, std::string& where, std::string& error);

// A value whose type's Validate fails, inside `field`: where below it, and why.
bool Invalid(const TypeDesc& type, const void* field, std::string& where, std::string& error) {
  if (type.kind == FieldKind::Record) return InvalidIn(*type.record, field, where, error);
  if (type.kind != FieldKind::Array) return false;
  const FieldKind element = type.element->kind;
  // Only records are validated, so an array of plain values is done without visiting its elements.
  if (element != FieldKind::Record && element != FieldKind::Array) return false;
  for (std::size_t i = 0; i < type.array.size(field); ++i) {
    if (Invalid(*type.element, type.array.at(const_cast<void*>(field), i), where, error)) {
      where = PointerJoin("", i) + where;
      return true;
    }
  }
  return false;
}

bool InvalidIn(const RecordDesc& record, const void* owner, std::string& where,
               std::string& error) {
  for (const FieldDesc& f : record.fields) {
    if (Invalid(*f.type, f.Address(owner), where, error)) {
      where = PointerJoin("", f.name) + where;
      return true;
    }
  }
  // Records inside the fields are checked before this one, so the innermost fault is the one
  // reported. A record without a validate function passes.
  return record.validate && !record.validate(owner, where, error);
}

// Counts the object levels being built; too many fail before the stack does.
class DepthGuard {
 public:
  // The check comes before the increment because a constructor that throws gets no destructor
  // call, and the count must stay balanced. With a limit of 256, an object at level 256 is built
  // and one below it throws.
  DepthGuard(int& depth, const std::string& file, const JsonPath& at) : depth_(depth) {
    if (depth_ >= SceneBuilder::kMaxDepth) {
      throw SceneError(
          file, at.str(),
          "nesting deeper than " + std::to_string(SceneBuilder::kMaxDepth) + " objects");
    }
    ++depth_;
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

// Follows the first live child of each name and does not go back to try a twin: if two objects are
// called A and only the second has B, "A/B" gives null. An empty path would look for a child with
// an empty name, so callers treat it as the root themselves.
Object* FindBelow(const Object& base, std::string_view path) {
  const Object* at = &base;
  while (at) {
    const std::size_t slash = path.find('/');
    Object* next = FirstNamed(at->children(), path.substr(0, slash));
    if (!next || slash == std::string_view::npos) return next;
    path.remove_prefix(slash + 1);
    at = next;
  }
  return nullptr;
}

// `target` gets the new objects, while absolute paths are looked up from the roots of `lookup`;
// they may be two different scenes. Both, and `assets`, are used after construction and must
// outlive the builder.
SceneBuilder::SceneBuilder(Scene& target, const Scene& lookup, AssetScope& assets, Options options)
    : target_(target), lookup_(lookup), assets_(assets), options_(options) {}

// Child paths, origins_, built_ and pending_ hold the address of a path, so a path that one of
// them will refer to goes through here first, and paths_ must not move its elements as it grows.
const JsonPath& SceneBuilder::Keep(const JsonPath& path) {
  paths_.push_back(path);
  return paths_.back();
}

// Only the last file is compared, so going from file A to B and back stores A twice, which costs
// no more than a string. origins_ points at these strings, so they must keep their addresses.
const std::string& SceneBuilder::KeepFile(const std::string& file) {
  if (files_.empty() || files_.back() != file) files_.push_back(file);
  return files_.back();
}

// The path is made from the address of its text, so the text is stored first and the path refers
// to the stored one.
const JsonPath& SceneBuilder::KeepWhole(std::string pointer) {
  wholePointers_.push_back(std::move(pointer));
  return Keep(JsonPath(&wholePointers_.back()));
}

Object* SceneBuilder::Build(const json& entry, const std::string& file, const std::string& pointer,
                            Object* parent) {
  return BuildEntry(entry, file, KeepWhole(pointer), parent);
}

Object* SceneBuilder::BuildEntry(const json& entry, const std::string& file, const JsonPath& at,
                                 Object* parent) {
  if (!entry.is_object()) Expected(file, at, "an object entry", entry);
  if (entry.contains("template")) return BuildInstance(entry, file, at, parent);
  return BuildPlain(entry, file, at, parent, "Object");
}

// No site is opened here, so a required reference left unset below is reported at the template's
// own entry, not at an instance.
Object* SceneBuilder::BuildTemplate(const JsonTemplate& t, Object* parent) {
  int frame = -1;
  return BuildBody(t.def(), parent, frame);
}

Object* SceneBuilder::BuildPlain(const json& entry, const std::string& file, const JsonPath& at,
                                 Object* parent, const std::string& defaultName,
                                 const EditPath* edit) {
  const DepthGuard depth(depth_, file, at);
  CheckKeys(entry, kObjectKeys, file, at, "an object entry");
  std::string name = defaultName;
  ReadOptional(entry, "name", name, file, at);
  Object* o = target_.CreateObject(name, parent);
  // Both addresses are kept for messages about ambiguous paths, so `at` must already be a kept
  // path.
  origins_.emplace(o, Origin{&KeepFile(file), &at});
  Note(o);
  ApplyObjectProperties(*o, entry, file, at);
  const json& components = ArrayMember(entry, "components", file, at);
  for (std::size_t i = 0; i < components.size(); ++i) {
    BuildComponent(*o, components[i], file, Keep(JsonPath(&at, "components", i)));
  }
  const json& children = ArrayMember(entry, "children", file, at);
  // Edits belong to the innermost template being built. `edit` is null where they do not apply,
  // and then the children are built just as written.
  TemplateEdits* edits = frame_ >= 0 ? frames_[static_cast<std::size_t>(frame_)].edits : nullptr;
  if (edit && edits) {
    BuildEditedChildren(*edits, *o, children, file, at, *edit);
    return o;
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    BuildEntry(children[i], file, Keep(JsonPath(&at, "children", i)), o);
  }
  return o;
}

void SceneBuilder::BuildEditedChildren(TemplateEdits& edits, Object& o, const json& children,
                                       const std::string& file, const JsonPath& at,
                                       const EditPath& edit) {
  using Side = TemplateEdits::Side;
  // Around each child go the placements before it and those after it; placements without a sibling
  // follow the last child. With "after": "FrontWheel" on an added SwingArm, FrontWheel is built,
  // then SwingArm, then the next child.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const json& child = children[i];
    const JsonPath& childAt = Keep(JsonPath(&at, "children", i));
    if (!child.is_object()) Expected(file, childAt, "an object entry", child);
    const std::string name = TemplateEdits::NameOf(child);
    // Two paths are carried along: the one in the base as written, which "remove" and "move" name,
    // and the one in the edited tree, which "parent" names. Inside an added object there is no
    // base path.
    const std::string templatePath =
        edit.templatePath ? TemplateEdits::Join(*edit.templatePath, name) : "";
    // Skipped before the calls to PlaceAround, so a child left out does not serve as a neighbour
    // for a placement.
    if (edit.templatePath && edits.LeftOut(templatePath)) continue;
    PlaceAround(edits, o, edit.path, name, Side::Before);
    // A nested instance opens a frame of its own, so the edits of this base do not reach inside
    // it.
    if (child.contains("template")) {
      BuildEntry(child, file, childAt, &o);
    } else {
      const EditPath childEdit{edit.templatePath ? &templatePath : nullptr,
                               TemplateEdits::Join(edit.path, name)};
      BuildPlain(child, file, childAt, &o, "Object", &childEdit);
    }
    PlaceAround(edits, o, edit.path, name, Side::After);
  }
  PlaceAround(edits, o, edit.path, "", Side::Last);
}

void SceneBuilder::PlaceAround(TemplateEdits& edits, Object& parent, const std::string& parentPath,
                               const std::string& sibling, TemplateEdits::Side side) {
  while (TemplateEdits::Placement* p = edits.Next(parentPath, sibling, side)) {
    BuildPlaced(edits, *p, parent, parentPath);
  }
}

void SceneBuilder::BuildPlaced(TemplateEdits& edits, TemplateEdits::Placement& p, Object& parent,
                               const std::string& parentPath) {
  using Side = TemplateEdits::Side;
  // Marked before anything below is built: the nested PlaceAround calls ask for the next placement
  // again and must not be given this one.
  p.done = true;
  std::string file, pointer;
  const json& entry = edits.EntryOf(p, file, pointer);
  const JsonPath& at = KeepWhole(std::move(pointer));
  if (!entry.is_object()) Expected(file, at, "an object entry", entry);
  const std::string name = TemplateEdits::NameOf(entry);
  // A placed object counts as a sibling too, so another edit may go before or after it by its
  // name.
  PlaceAround(edits, parent, parentPath, name, Side::Before);
  if (entry.contains("template")) {
    BuildEntry(entry, file, at, &parent);
  } else {
    // A moved object keeps its path in the base, so that a "remove" of something inside it still
    // matches: RearWheel moved below SwingArm carries the base path "RearWheel" and the edited
    // path "SwingArm/RearWheel".
    const EditPath edit{p.added ? nullptr : &p.moved, TemplateEdits::Join(parentPath, name)};
    BuildPlain(entry, file, at, &parent, "Object", &edit);
  }
  PlaceAround(edits, parent, parentPath, name, Side::After);
}

Object* SceneBuilder::BuildInstance(const json& entry, const std::string& file, const JsonPath& at,
                                    Object* parent) {
  CheckKeys(entry, kInstanceKeys, file, at, "a template instance");
  const json& name = entry["template"];
  if (!name.is_string()) Expected(file, at.Join("template"), "a template name", name);
  std::string whyNot;
  const JsonTemplate* t = assets_.FindTemplate(name.get<std::string>(), whyNot);
  if (!t) throw SceneError(file, at.Join("template"), whyNot);
  // Compares with every template body still being built, so a loop through several templates is
  // caught as well. The depth guard would not stop a variant based on itself, since no object is
  // built before the next round.
  if (std::find(instantiating_.begin(), instantiating_.end(), &t->def()) != instantiating_.end()) {
    throw SceneError(file, at.Join("template"), "template \"" + t->name() + "\" contains itself");
  }
  if (std::unique_ptr<TemplateEdits> edits = TemplateEdits::Read(entry, file, at, t->def())) {
    // BuildBody takes this pointer and clears it at once, so the direct base is edited and not the
    // instances nested in it. edits_ owns the edits because the frame keeps a bare pointer.
    nextEdits_ = edits.get();
    edits_.push_back(std::move(edits));
  }
  const int savedSite = site_;
  // Only an instance outside any template opens a site; those nested in it inherit it. An override
  // there could still supply a required reference, so CheckRequired reports at that place.
  if (frame_ == -1) {
    site_ = static_cast<int>(sites_.size());
    sites_.push_back(Site{file, &at, nullptr});
  }
  int frame = -1;
  Object* root = BuildBody(t->def(), parent, frame);
  // By now the whole base is built, so an edit still unused has matched nothing.
  if (const TemplateEdits* edits = frames_[static_cast<std::size_t>(frame)].edits) {
    edits->CheckDone(t->name());
  }
  if (frame_ == -1) sites_[static_cast<std::size_t>(site_)].root = root;
  origins_[root] = Origin{&KeepFile(file), &at};  // the instance, not its template's root entry
  std::string rename;
  if (ReadOptional(entry, "name", rename, file, at)) root->setName(std::move(rename));
  ApplyObjectProperties(*root, entry, file, at);
  // "objects" goes before "overrides" and may rename things, so override keys use the new names:
  // once ArmL is renamed Arm, its key is "Arm/MeshRenderer".
  if (auto it = entry.find("objects"); it != entry.end()) {
    ApplyObjectOverrides(*root, *it, file, Keep(JsonPath(&at, "objects")), t->name());
  }
  if (auto it = entry.find("overrides"); it != entry.end()) {
    ApplyOverrides(*root, *it, file, Keep(JsonPath(&at, "overrides")), frame);
  }
  site_ = savedSite;
  return root;
}

Object* SceneBuilder::BuildBody(const TemplateDef& def, Object* parent, int& frame) {
  instantiating_.push_back(&def);
  const int savedFrame = frame_;
  // References keep the number of the frame, not its root, because the root is filled in only
  // after the whole body is built.
  frame = frame_ = static_cast<int>(frames_.size());
  TemplateEdits* edits = nextEdits_;
  nextEdits_ = nullptr;
  frames_.push_back(Frame{nullptr, def.name, edits});
  Object* root = nullptr;
  // A variant gets two frames, its own and, through BuildInstance, its base's. Both end up with
  // the same root object, so relative paths written in either start at the same place.
  if (def.entry.is_object() && def.entry.contains("template")) {
    if (edits) {
      throw SceneError(edits->file(), PointerJoin(edits->pointer(), "template"),
                       "template \"" + def.name +
                           "\" is itself a variant: \"remove\", \"add\" and \"move\" edit "
                           "a template whose root is an object entry");
    }
    root = BuildInstance(def.entry, def.file, Keep(JsonPath(&def.pointer)), parent);
    // A variant's root is named after the variant, as a plain template's root is.
    if (!def.entry.contains("name")) root->setName(def.name);
  } else {
    if (!def.entry.is_object()) Expected(def.file, def.pointer, "an object entry", def.entry);
    // The edit refers to this local string and is used only during the call below; the empty path
    // stands for the base's root.
    const std::string rootPath;
    const EditPath edit{&rootPath, ""};
    root = BuildPlain(def.entry, def.file, Keep(JsonPath(&def.pointer)), parent, def.name,
                      edits ? &edit : nullptr);
  }
  frames_[static_cast<std::size_t>(frame)].root = root;
  frame_ = savedFrame;
  instantiating_.pop_back();
  return root;
}

void SceneBuilder::BuildComponent(Object& o, const json& entry, const std::string& file,
                                  const JsonPath& at) {
  if (!entry.is_object()) Expected(file, at, "a component {\"type\": ...}", entry);
  auto typeIt = entry.find("type");
  if (typeIt == entry.end()) throw SceneError(file, at.str(), "a component needs a \"type\"");
  if (!typeIt->is_string()) Expected(file, at.Join("type"), "a component type name", *typeIt);
  const ComponentType* type = ComponentRegistry::Get().Find(typeIt->get<std::string>());
  if (!type) {
    throw SceneError(file, at.Join("type"),
                     "unknown component type \"" + typeIt->get<std::string>() + "\"");
  }
  bool enabled = true;
  ReadOptional(entry, "enabled", enabled, file, at);
  Component* c = o.AddComponent(*type);
  if (!enabled) c->SetEnabled(false);
  void* owner = FieldOwner(*c);
  // "type" and "enabled" are dealt with above, so the field reader is told to pass over them
  // instead of taking them for fields.
  ReadRecordInto(owner, *type->fields, entry, file, at, {"type", "enabled"});
  // The checks wait until overrides and references are in, so the component is just listed here
  // with the site it belongs to.
  built_.push_back(Built{owner, type->fields, file, &at, site_, &o, type->name});
}

std::shared_ptr<const json> AssetScope::AssetFile(const std::string&, std::string&,
                                                  std::string& whyNot) {
  whyNot = "asset files are not read here";
  return nullptr;
}

// An asset entry may take its fields from a file of the content folder (a ride recording made by
// playing); fields the entry gives as well override the file's.
void SceneBuilder::ReadAsset(Asset& asset, const RecordDesc& fields, const json& entry,
                             const std::string& file, const std::string& pointer) {
  void* owner = static_cast<void*>(&asset);
  const JsonPath& at = KeepWhole(pointer);
  if (auto it = entry.find("file"); entry.is_object() && it != entry.end()) {
    if (!it->is_string()) Expected(file, at.Join("file"), "a .json file below content/", *it);
    std::string path, whyNot;
    std::shared_ptr<const json> document = assets_.AssetFile(it->get<std::string>(), path, whyNot);
    if (!document) throw SceneError(file, at.Join("file"), whyNot);
    if (!document->is_object()) {
      throw SceneError(
          path, "",
          "expected an object of " + fields.name + " fields, got " + DescribeJson(*document));
    }
    assetFiles_.push_back(document);
    // These fields must be read before the entry's for the entry to win. A fault met while reading
    // them names the file they came from, with a pointer that starts at its root.
    ReadRecordInto(owner, fields, *document, KeepFile(path), KeepWhole(""), {});
  }
  ReadRecordInto(owner, fields, entry, file, at, {"type", "name", "file"});
  // A value refused by Validate is reported at the entry even when it came from the entry's file.
  // With site -1, RequiredPointer returns before it could use the null object.
  built_.push_back(Built{owner, &fields, file, &at, -1, nullptr, fields.name});
}

// Sets just what the entry gives, which lets one function serve new objects, instance roots laid
// over their template, and "objects" edits. The callers deal with "name".
void SceneBuilder::ApplyObjectProperties(Object& o, const json& entry, const std::string& file,
                                         const JsonPath& at) {
  std::string tag;
  if (ReadOptional(entry, "tag", tag, file, at)) o.setTag(std::move(tag));
  int layer = 0;
  if (ReadOptional(entry, "layer", layer, file, at)) {
    if (layer < 0 || layer >= kLayerCount) {
      throw SceneError(file, at.Join("layer"), "expected a layer from 0 to 31");
    }
    o.setLayer(layer);
  }
  bool active = true;
  if (ReadOptional(entry, "active", active, file, at)) o.SetActive(active);
  Vec3 v;
  if (ReadOptional(entry, "position", v, file, at)) o.setLocalPosition(v);
  // The range test is a negated "<=" rather than a ">", so that NaN, for which every comparison is
  // false, is refused too. Zero and negative factors pass.
  if (ReadOptional(entry, "scale", v, file, at)) {
    // Far beyond any scene, a scale overflows the physics and the drawing of what it scales.
    if (!(std::fabs(v.x) <= kMaxScale && std::fabs(v.y) <= kMaxScale &&
          std::fabs(v.z) <= kMaxScale))
      throw SceneError(file, at.Join("scale"), "expected factors from -100000 to 100000");
    o.setLocalScale(v);
  }
  // Refused because the one applied last would silently win. The test covers a single entry: an
  // instance may still give "rotation" over its template's "euler".
  if (entry.contains("euler") && entry.contains("rotation")) {
    throw SceneError(file, at.Join("rotation"), "give either \"euler\" or \"rotation\", not both");
  }
  if (ReadOptional(entry, "euler", v, file, at)) o.setLocalRotation(Quat::Euler(v));
  Quat q;
  if (ReadOptional(entry, "rotation", q, file, at)) o.setLocalRotation(q);
}

void SceneBuilder::ApplyObjectOverrides(Object& root, const json& objects, const std::string& file,
                                        const JsonPath& objectsAt,
                                        const std::string& templateName) {
  if (!objects.is_object()) {
    Expected(file, objectsAt, "an object {\"Path\": {\"position\": ...}}", objects);
  }
  for (const auto& [path, value] : objects.items()) {
    // Not kept, unlike the path in ApplyOverrides, because object properties are set at once and
    // nothing refers to this path after the loop turn.
    const JsonPath at(&objectsAt, path);
    Object* target = path.empty() ? &root : FindBelow(root, path);
    if (!target) {
      throw SceneError(file, at.str(),
                       "no object \"" + path + "\" in template \"" + templateName + "\"");
    }
    if (!value.is_object()) Expected(file, at, "an object of object properties", value);
    CheckKeys(value, kPropertyKeys, file, at, "an object's properties");
    std::string name;
    if (ReadOptional(value, "name", name, file, at)) target->setName(std::move(name));
    ApplyObjectProperties(*target, value, file, at);
  }
}

void SceneBuilder::ApplyOverrides(Object& root, const json& overrides, const std::string& file,
                                  const JsonPath& overridesAt, int frame) {
  if (!overrides.is_object()) {
    Expected(file, overridesAt, "an object {\"Path/ComponentType\": {fields}}", overrides);
  }
  const std::string& templateName = frames_[static_cast<std::size_t>(frame)].templateName;
  // References in overrides are relative to the instance's root, so they are queued under its
  // frame; by now frame_ is back to the surrounding one.
  const int savedFrame = frame_;
  frame_ = frame;
  for (const auto& [key, value] : overrides.items()) {
    const JsonPath& at = Keep(JsonPath(&overridesAt, key));
    // Split at the last slash: "Frame/Seat/MeshRenderer" gives the path "Frame/Seat" and the type
    // "MeshRenderer", and a key without a slash means the root.
    std::size_t slash = key.rfind('/');
    std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
    std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    Object* target = path.empty() ? &root : FindBelow(root, path);
    if (!target) {
      throw SceneError(file, at.str(),
                       "no object \"" + path + "\" in template \"" + templateName + "\"");
    }
    Component* c = ComponentNamed(*target, typeName);
    if (!c) {
      throw SceneError(file, at.str(),
                       "no component \"" + typeName + "\" on \"" +
                           (path.empty() ? root.name() : path) + "\" of template \"" +
                           templateName + "\"");
    }
    if (!value.is_object()) Expected(file, at, "an object of fields", value);
    bool enabled = c->enabled();
    if (ReadOptional(value, "enabled", enabled, file, at)) c->SetEnabled(enabled);
    overriding_ = true;
    // Nothing is added to built_, as the component is listed already and the later checks see its
    // final values.
    ReadRecordInto(FieldOwner(*c), *c->type()->fields, value, file, at, {"enabled"});
    overriding_ = false;
  }
  frame_ = savedFrame;
}

void SceneBuilder::ReadRecordInto(void* owner, const RecordDesc& record, const json& value,
                                  const std::string& file, const JsonPath& at,
                                  std::initializer_list<std::string_view> ignoredKeys) {
  // RecordFromJson calls back into Defer and Forget, which learn from these members whose field
  // they are handling. The address of `at` goes into queued references, so it has to be a kept
  // path.
  owner_ = owner;
  ownerFile_ = file;
  ownerPath_ = &at;
  FieldError error;
  // Field pointers are relative to the record; `at` is spelled out only for a message.
  if (!RecordFromJson(record, value, owner, "", this, error, ignoredKeys)) {
    throw SceneError(file, at.str() + error.pointer, error.message);
  }
}

void SceneBuilder::Note(Object* o) {
  if (!firstCreated_) firstCreated_ = o;
}

void SceneBuilder::Forget(const std::string& slot) {
  // Only an override can write a field a second time.
  if (!overriding_) return;
  // Drops the queued references at `slot` and below it: "/wheels" matches "/wheels" and
  // "/wheels/0" but not "/wheelsFront". They are marked, not erased, because pendingOf_ holds
  // indexes into pending_.
  auto [first, last] = pendingOf_.equal_range(owner_);
  for (auto it = first; it != last; ++it) {
    PendingRef& p = pending_[it->second];
    if (p.slot == slot ||
        (p.slot.size() > slot.size() && p.slot.starts_with(slot) && p.slot[slot.size()] == '/')) {
      p.live = false;
    }
  }
}

void SceneBuilder::Defer(const TypeDesc& type, void* field, const std::string& path,
                         const std::string& slot) {
  // The size before the push is the index the new entry gets. `field` must stay where it is until
  // ResolveReferences writes through it.
  pendingOf_.emplace(owner_, pending_.size());
  pending_.push_back(
      PendingRef{&type, field, path, frame_, ownerFile_, ownerPath_, owner_, slot, true});
}

Asset* SceneBuilder::FindAsset(const TypeDesc& type, const std::string& name, std::string& whyNot) {
  return assets_.FindAsset(type, name, whyNot);
}

const SceneBuilder::Twins* SceneBuilder::ChildNamed(const Object* parent,
                                                    std::string_view name) const {
  // A parent's children are indexed on first use, so many paths through one parent cost one pass.
  // The tree must not change until ResolveReferences drops the index.
  auto [it, added] = names_.try_emplace(parent);
  if (added) {
    for (Object* o : parent ? parent->children() : lookup_.roots()) {
      if (!o->alive()) continue;
      Twins& twins = it->second[o->name()];
      if (!twins.first) {
        twins.first = o;
      } else if (!twins.second) {
        twins.second = o;
      }
    }
  }
  auto found = it->second.find(name);
  return found == it->second.end() ? nullptr : &found->second;
}

Object* SceneBuilder::Lookup(const Object* parent, std::string_view path, Twins& twins) const {
  if (path.empty()) return nullptr;
  for (;;) {
    const std::size_t slash = path.find('/');
    const Twins* named = ChildNamed(parent, path.substr(0, slash));
    if (!named) return nullptr;
    // Only the first doubtful step is remembered; the walk goes on through the first of the two,
    // so that a lenient build still gets a result.
    if (named->second && !twins.first) twins = *named;
    if (slash == std::string_view::npos) return named->first;
    path.remove_prefix(slash + 1);
    parent = named->first;
  }
}

std::string SceneBuilder::Ambiguity(const PendingRef& ref, const Twins& twins) const {
  auto where = [&](const Object* o) {
    auto it = origins_.find(o);
    // An object this builder did not make has no origin in JSON, so its path in the scene is shown
    // instead.
    if (it == origins_.end()) return "'" + o->path() + "'";
    const std::string& file = *it->second.file;
    return (file == ref.file ? "" : file + ": ") + it->second.at->str();
  };
  return "path \"" + ref.path + "\" is ambiguous: two objects are named \"" + twins.first->name() +
         "\" there, at " + where(twins.first) + " and " + where(twins.second);
}

Object* SceneBuilder::ResolvePath(const PendingRef& ref, std::string& whyNot) const {
  std::string_view path = ref.path;
  Object* found = nullptr;
  Twins twins;
  if (path.starts_with('/')) {
    found = Lookup(nullptr, path.substr(1), twins);
    if (!found) whyNot = "no object at \"" + ref.path + "\" among the scene's roots";
  } else if (ref.frame >= 0) {
    const Frame& frame = frames_[static_cast<std::size_t>(ref.frame)];
    if (path.starts_with("./")) path.remove_prefix(2);
    found = (path.empty() || path == ".") ? frame.root : Lookup(frame.root, path, twins);
    if (!found) {
      whyNot = "no object at \"" + ref.path + "\" below the root of template \"" +
               frame.templateName + "\"";
    }
  } else {
    // Outside a template no root is implied, so an empty path finds nothing and "." is taken as an
    // object's name.
    found = Lookup(nullptr, path, twins);
    if (!found) whyNot = "no object at \"" + ref.path + "\" in the scene";
  }
  // Duplicate names are allowed; a path that cannot tell them apart is not.
  if (found && twins.second && !options_.lenientReferences) {
    whyNot = Ambiguity(ref, twins);
    return nullptr;
  }
  return found;
}

void SceneBuilder::ResolveReferences() {
  for (const PendingRef& ref : pending_) {
    if (!ref.live) continue;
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
    throw SceneError(ref.file, ref.record->str() + ref.slot, whyNot);
  }
  pending_.clear();
  pendingOf_.clear();
  names_.clear();  // objects made later are not in it
}

std::string SceneBuilder::RequiredPointer(const Built& b) const {
  if (b.site < 0) return b.at->str();
  const Site& site = sites_[static_cast<std::size_t>(b.site)];
  // For a Frame object below an instance at "/objects/3", the key is "Frame/BicycleController",
  // the override in which the scene could supply the reference. The site's root must be set by
  // then, so the instance has to be complete.
  std::string relative = RelativePath(*site.root, *b.object);
  std::string key = relative.empty() ? b.typeName : relative + "/" + b.typeName;
  return PointerJoin(site.at->Join("overrides"), key);
}

void SceneBuilder::Validate() const {
  for (const Built& b : built_) {
    std::string where, error;
    // The first fault in build order ends the check. For a component from a template the message
    // names its entry in the template, even if an override set the value.
    if (InvalidIn(*b.record, b.owner, where, error)) {
      throw SceneError(b.file, b.at->str() + where, error);
    }
  }
}

void SceneBuilder::CheckRequired() const {
  for (const Built& b : built_) {
    std::string where;
    const TypeDesc* missing = nullptr;
    if (!MissingInRecord(*b.record, b.owner, where, missing)) continue;
    // The file has to be chosen by the same test as in RequiredPointer, or the message would join
    // one file's name with another file's pointer.
    const std::string& file = b.site < 0 ? b.file : sites_[static_cast<std::size_t>(b.site)].file;
    throw SceneError(file, RequiredPointer(b) + where,
                     "missing required reference, expected " + Expectation(*missing));
  }
}

}  // namespace bg
