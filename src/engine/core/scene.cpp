/*
 * Builds a scene's object tree and answers lookups by name, tag, path, component type and asset
 * name. The scene owns its objects through objects_, while parents' children_ and roots_ hold
 * plain pointers into that storage. CreateObject is where an object enters both structures. The
 * lookups filter out objects that are no longer alive, and they return null or add nothing when
 * there is no match.
 */
#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

// Components go first: their destructors may still look at their objects.
Scene::~Scene() {
  components_.clear();
  objects_.clear();
}

// The object is stored before it is linked, so the tree only points at owned objects. A null
// parent makes it a root. While the engine is building, the active state is left unset here;
// otherwise a root starts active and a child takes its parent's state.
Object* Scene::CreateObject(std::string name, Object* parent) {
  objects_.push_back(std::unique_ptr<Object>(new Object(*this)));
  Object* o = objects_.back().get();
  o->name_ = std::move(name);
  o->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(o);
  if (!EngineInternals::Of(*engine_).building())
    o->UpdateActiveInHierarchy(!parent || parent->activeInHierarchy());
  return o;
}

Object* Scene::FindByName(std::string_view name, bool includeInactive) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    // The walk goes on after a match, so the test on found keeps the first hit when names repeat.
    if (!found && o.alive() && o.name() == name && (includeInactive || o.activeInHierarchy()))
      found = &o;
  });
  return found;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  Object* found = nullptr;
  ForEachObject([&](Object& o) {
    if (!found && o.alive() && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
  ForEachObject([&](Object& o) {
    if (o.alive() && o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
}

// For "/A/B/C" the leading slash goes, first is "A" and "B/C" is handed to that root's Find.
// Several roots may share a name, so a root without the rest of the path does not end the search.
// The roots are not filtered by active state.
Object* Scene::FindByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Object* r : roots_) {
    if (!r->alive() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Object* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

Component* Scene::FindComponentOfType(const ComponentType& type, bool includeInactive) const {
  Component* found = nullptr;
  ForEachObject([&](Object& o) {
    if (found || !o.alive() || (!includeInactive && !o.activeInHierarchy())) return;
    for (Component* c : o.components()) {
      // Type descriptors are compared by address, so only this exact type matches.
      if (c->alive() && c->type() == &type) {
        found = c;
        return;
      }
    }
  });
  return found;
}

Asset* Scene::FindAsset(std::string_view name) const {
  for (auto& a : assets_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

void Scene::AddAsset(std::unique_ptr<Asset> asset) {
  assets_.push_back(std::move(asset));
}

}  // namespace bg
