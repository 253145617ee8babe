/*
 * Turns the "remove", "add" and "move" lists of a template instance into records that are queried
 * while the template's tree is built. Read checks the form of the edits, not whether the objects
 * they name exist. That shows later: LeftOut marks the removals it meets, each placement carries a
 * `done` flag, and CheckDone throws for whatever is still unmarked, so it belongs after the whole
 * tree is built. The records point into the instance's JSON and at the template definition, and
 * both must outlive them.
 */
#include "engine/scene_io/template_edits.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/scene_io/field_json.h"
#include "engine/scene_io/json_document.h"

namespace bg {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 4> kPlacementKeys = {"object", "parent", "before", "after"};

[[noreturn]] void Expected(const std::string& file, const std::string& pointer,
                           const std::string& what, const json& got) {
  throw SceneError(file, pointer, "expected " + what + ", got " + DescribeJson(got));
}

// Reads entry[key] into `out` when present; false when absent.
template <class T>
bool ReadOptional(const json& entry, const char* key, T& out, const std::string& file,
                  const std::string& pointer) {
  // An absent key leaves `out` as it was, so the callers' empty defaults stand. A value of the
  // wrong type throws, with the pointer extended to the faulty part inside the value.
  auto it = entry.find(key);
  if (it == entry.end()) return false;
  FieldError error;
  if (!FieldFromJson(TypeOf<T>(), *it, &out, "", nullptr, error)) {
    throw SceneError(file, PointerJoin(pointer, key) + error.pointer, error.message);
  }
  return true;
}

TemplateEdits::Placement ReadPlacement(const json& item, bool added, const std::string& file,
                                       const std::string& at) {
  if (!item.is_object()) Expected(file, at, "an object {\"object\": ..., \"parent\": ...}", item);
  // Unknown keys are refused because a misspelt "before" would otherwise place the object last
  // without a word.
  for (const auto& [key, value] : item.items()) {
    if (std::find(kPlacementKeys.begin(), kPlacementKeys.end(), key) == kPlacementKeys.end()) {
      throw SceneError(file, PointerJoin(at, key),
                       added ? "unknown key of an added object" : "unknown key of a moved object");
    }
  }
  TemplateEdits::Placement p;
  p.pointer = at;
  ReadOptional(item, "parent", p.parent, file, at);
  ReadOptional(item, "before", p.before, file, at);
  ReadOptional(item, "after", p.after, file, at);
  // Both empty is valid and means last under the parent. An empty string counts the same as a
  // missing key.
  if (!p.before.empty() && !p.after.empty()) {
    throw SceneError(file, PointerJoin(at, "after"),
                     "give either \"before\" or \"after\", not both");
  }
  auto object = item.find("object");
  if (object == item.end()) throw SceneError(file, at, "needs an \"object\"");
  if (added) {
    if (!object->is_object()) Expected(file, PointerJoin(at, "object"), "an object entry", *object);
    // Points into the parsed document, with no copy made.
    p.added = &*object;
  } else if (!ReadOptional(item, "object", p.moved, file, at) || p.moved.empty()) {
    Expected(file, PointerJoin(at, "object"), "the path of an object of the template", *object);
  }
  return p;
}

// The entry at `path` (names) below a template's root entry; `pointer` goes along.
const json* EntryAt(const json& root, std::string_view path, std::string& pointer) {
  const json* at = &root;
  while (!path.empty()) {
    // With no slash left the segment is the whole rest. "Body/Wheel" gives "Body" and leaves
    // "Wheel", then gives "Wheel" and leaves nothing, which ends the loop. An empty path returns
    // the root itself.
    std::size_t slash = std::min(path.find('/'), path.size());
    std::string_view segment = path.substr(0, slash);
    path.remove_prefix(std::min(slash + 1, path.size()));
    auto children = at->find("children");
    if (children == at->end() || !children->is_array()) return nullptr;
    const json* next = nullptr;
    for (std::size_t i = 0; i < children->size() && !next; ++i) {
      // The first child of that name wins; a later one of the same name cannot be reached by path.
      if (!(*children)[i].is_object() || TemplateEdits::NameOf((*children)[i]) != segment) continue;
      next = &(*children)[i];
      // Follows the match by index: if Body is child 0 and Wheel its child 2, the steps added are
      // children, 0, children, 2.
      pointer = PointerJoin(PointerJoin(pointer, "children"), i);
    }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

}  // namespace

std::unique_ptr<TemplateEdits> TemplateEdits::Read(const json& entry, const std::string& file,
                                                   const JsonPath& at, const TemplateDef& def) {
  // An empty list still counts as an edit here; only an entry with none of the three keys gives
  // null.
  if (!entry.contains("remove") && !entry.contains("add") && !entry.contains("move")) {
    return nullptr;
  }
  const std::string pointer = at.str();
  auto edits = std::make_unique<TemplateEdits>();
  edits->def_ = &def;
  edits->file_ = file;
  edits->pointer_ = pointer;
  std::vector<std::string> removed;
  ReadOptional(entry, "remove", removed, file, pointer);
  for (std::size_t i = 0; i < removed.size(); ++i) {
    // Each path keeps the pointer of its own array element, so CheckDone can name the exact one
    // that matched nothing.
    edits->removed_.emplace_back(removed[i], PointerJoin(PointerJoin(pointer, "remove"), i));
  }
  edits->removedUsed_.assign(removed.size(), false);
  // Additions are stored before moves, whatever their order in the file. Next searches in this
  // order, so at the same spot added objects come before moved ones.
  for (const char* kind : {"add", "move"}) {
    auto list = entry.find(kind);
    if (list == entry.end()) continue;
    const std::string listPointer = PointerJoin(pointer, kind);
    if (!list->is_array()) Expected(file, listPointer, "an array", *list);
    for (std::size_t i = 0; i < list->size(); ++i) {
      edits->placements_.push_back(ReadPlacement((*list)[i], kind == std::string_view("add"), file,
                                                 PointerJoin(listPointer, i)));
    }
  }
  return edits;
}

std::string TemplateEdits::NameOf(const json& entry) {
  // A "name" that is not a string is passed over like a missing one, and the template's name is
  // tried next.
  for (const char* key : {"name", "template"}) {
    auto it = entry.find(key);
    if (it != entry.end() && it->is_string()) return it->get<std::string>();
  }
  return "Object";
}

std::string TemplateEdits::Join(const std::string& path, const std::string& name) {
  return path.empty() ? name : path + "/" + name;
}

bool TemplateEdits::LeftOut(const std::string& templatePath) {
  // Asking also records the removal as used, which CheckDone relies on. A path listed twice marks
  // only its first listing, so CheckDone rejects the second.
  for (std::size_t i = 0; i < removed_.size(); ++i) {
    if (removed_[i].first == templatePath) {
      removedUsed_[i] = true;
      return true;
    }
  }
  // A moved object is built where it goes.
  return std::any_of(placements_.begin(), placements_.end(),
                     [&](const Placement& p) { return !p.added && p.moved == templatePath; });
}

TemplateEdits::Placement* TemplateEdits::Next(const std::string& parentPath,
                                              const std::string& sibling, Side side) {
  for (Placement& p : placements_) {
    // The caller must set `done` on a placement it has built, or the next call returns the same
    // one again.
    if (p.done || p.parent != parentPath) continue;
    // `sibling` is not looked at for Last. A placement with "before" has an empty `after`, so it
    // cannot match the After side of a named sibling.
    const bool last = p.before.empty() && p.after.empty();
    if (side == Side::Last ? last : (side == Side::Before ? p.before : p.after) == sibling) {
      return &p;
    }
  }
  return nullptr;
}

const json& TemplateEdits::EntryOf(const Placement& p, std::string& file,
                                   std::string& pointer) const {
  // An added entry was written in the instance's file and a moved one in the template's. Both
  // outputs follow the entry, so that errors inside it are reported where it stands.
  if (p.added) {
    file = file_;
    pointer = PointerJoin(p.pointer, "object");
    return *p.added;
  }
  file = def_->file;
  pointer = def_->pointer;
  const json* entry = EntryAt(def_->entry, p.moved, pointer);
  if (!entry) {
    // The fault lies in the edit, so the error names the instance's file rather than the
    // template's.
    throw SceneError(file_, PointerJoin(p.pointer, "object"),
                     "no object \"" + p.moved + "\" in template \"" + def_->name + "\"");
  }
  return *entry;
}

void TemplateEdits::CheckDone(const std::string& templateName) const {
  for (std::size_t i = 0; i < removed_.size(); ++i) {
    if (removedUsed_[i]) continue;
    throw SceneError(
        file_, removed_[i].second,
        "no object \"" + removed_[i].first + "\" in template \"" + templateName + "\"");
  }
  for (const Placement& p : placements_) {
    if (p.done) continue;
    // Names the place that was never reached: parent "Body" with before "Wheel" gives
    // "Body/Wheel", parent "Body" alone gives "Body", and neither gives the root.
    const std::string& sibling = p.before.empty() ? p.after : p.before;
    const std::string where = sibling.empty()
                                  ? (p.parent.empty() ? "its root" : "\"" + p.parent + "\"")
                                  : "\"" + Join(p.parent, sibling) + "\"";
    throw SceneError(file_, p.pointer,
                     "no object " + where + " to place it at in template \"" + templateName + "\"");
  }
}

}  // namespace bg
