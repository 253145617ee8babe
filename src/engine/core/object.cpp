/*
 * Implements the object tree: local transforms with a lazily computed world pose, parenting,
 * active state, path lookup and attaching components. Setters change only local values and mark
 * the subtree dirty; the next world query goes up through the parents and refills the caches on
 * its way back. Changes of parent or active flag compare the new effective state with
 * activeInHierarchy_ and notify EngineInternals only when the two differ, and not while a tree is
 * being built.
 */
#include <cassert>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {
namespace {

using Pose = Object::WorldTransform;

// An axis with zero scale yields 0 instead of an infinity or NaN that would spread into local
// positions and scales.
Vec3 SafeDivide(Vec3 v, Vec3 s) {
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

Object::Object(Scene& scene) : scene_(&scene) {}
Object::~Object() = default;

void Object::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++transformRevision_;
  InvalidateWorld();
}

void Object::setLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  ++transformRevision_;
  InvalidateWorld();
}

void Object::setLocalScale(Vec3 s) {
  localScale_ = s;
  ++transformRevision_;
  InvalidateWorld();
}

// A clean object has a clean parent, so a dirty one needs no walk below it.
void Object::InvalidateWorld() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Object* c : children_)
    c->InvalidateWorld();
}

const Object::WorldTransform& Object::CachedWorld() const {
  // A destroyed object has left its parent's children, so no change above it would reach it.
  if (!worldDirty_ && !destroyed_) return world_;
  if (parent_) {
    // The recursion cleans the parent before this object, which keeps the rule InvalidateWorld
    // relies on. With an unrotated parent at x 10 and scale 2, a local x of 1 lands at 10 + 2 * 1
    // = 12.
    const Pose& p = parent_->CachedWorld();
    world_ = {p.position + p.rotation * Scale(p.scale, localPosition_), p.rotation * localRotation_,
              Scale(p.scale, localScale_)};
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  worldDirty_ = false;
  return world_;
}

Object::WorldTransform Object::worldTransform() const {
  return CachedWorld();
}

Vec3 Object::position() const {
  return CachedWorld().position;
}
Quat Object::rotation() const {
  return CachedWorld().rotation;
}
Vec3 Object::lossyScale() const {
  return CachedWorld().scale;
}

void Object::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Object::setRotation(Quat q) {
  setLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Object::SetPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// Unlike the setters, this leaves transformRevision_ alone, so code comparing revisions sees no
// change. Descendants are still marked dirty, and the local scale is kept.
void Object::SetWorldPoseSilently(Vec3 p, Quat q) {
  if (parent_) {
    const Pose& pp = parent_->CachedWorld();
    localPosition_ = SafeDivide(pp.rotation.Inverse() * (p - pp.position), pp.scale);
    localRotation_ = (pp.rotation.Inverse() * q).Normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.Normalized();
  }
  InvalidateWorld();
}

Vec3 Object::TransformPoint(Vec3 local) const {
  const Pose& w = CachedWorld();
  return w.position + w.rotation * Scale(w.scale, local);
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
  const Pose& w = CachedWorld();
  return SafeDivide(w.rotation.Inverse() * (world - w.position), w.scale);
}

void Object::SetParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make the walks up the parents and down the children endless.
  assert(!parent || !parent->IsChildOf(*this));
  // Must be a copy: CachedWorld returns a reference to world_, which is overwritten once the
  // object is evaluated under its new parent.
  Pose world = CachedWorld();
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  std::erase(siblings, this);
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
  InvalidateWorld();
  if (keepWorld) {
    // These setters raise transformRevision_ themselves, so only the other branch does it by hand.
    // A world scale of 6 under a parent scale of 2 becomes a local scale of 3.
    setPosition(world.position);
    setRotation(world.rotation);
    if (parent_)
      setLocalScale(SafeDivide(world.scale, parent_->lossyScale()));
    else
      setLocalScale(world.scale);
  } else {
    ++transformRevision_;
  }
  EngineInternals& internals = EngineInternals::Of(engine());
  if (internals.building()) return;
  bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (nowActive && !activeInHierarchy_) internals.ObjectActivated(*this);
  if (!nowActive && activeInHierarchy_) internals.ObjectDeactivated(*this);
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = this; o; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  EngineInternals& internals = EngineInternals::Of(engine());
  if (internals.building()) return;
  bool nowActive = active && (!parent_ || parent_->activeInHierarchy_);
  if (nowActive == activeInHierarchy_) return;
  if (nowActive)
    internals.ObjectActivated(*this);
  else
    internals.ObjectDeactivated(*this);
}

// Refreshes the flags of the whole subtree without sending any callbacks. Each child receives this
// object's combined result, so one inactive ancestor switches off everything below it.
void Object::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_ && !destroyed_;
  for (Object* c : children_)
    c->UpdateActiveInHierarchy(activeInHierarchy_);
}

// Walks down one name at a time, skipping empty and "." parts, so "a//./b" finds the same object
// as "a/b". An empty path returns this object and a missing name returns null. Among living
// siblings of the same name the first wins, with no return to try the others.
Object* Object::Find(std::string_view path) const {
  const Object* current = this;
  while (!path.empty() && current) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    const Object* next = nullptr;
    for (Object* c : current->children_) {
      if (c->alive() && c->name_ == name) {
        next = c;
        break;
      }
    }
    current = next;
  }
  return const_cast<Object*>(current);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_)
    o = o->parent_;
  return o;
}

// Begins with the root's own name, whereas Find called on the root starts at its children.
std::string Object::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

Component* Object::AddComponent(const ComponentType& type) {
  return Attach(type.create(), &type);
}

Component* Object::Attach(Component* c, const ComponentType* type) {
  // The back pointers and both lists are filled before ComponentAdded, so whatever it triggers can
  // already reach the object and its type.
  c->object_ = this;
  c->type_ = type;
  scene_->components_.emplace_back(c);
  components_.push_back(c);
  EngineInternals::Of(engine()).ComponentAdded(*c);
  return c;
}

}  // namespace bg
