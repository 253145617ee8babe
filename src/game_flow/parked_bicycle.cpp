#include "game_flow/parked_bicycle.h"

#include "bicycle/bicycle_controller.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "rider/cyclist_anim_controller.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

constexpr const char* kStandInName = "ParkedBicycle";

// Everything that decides how a mesh looks, not which object carries it.
void CopyLook(const MeshRenderer& from, MeshRenderer& to) {
  to.mesh = from.mesh;
  to.size = from.size;
  to.radius = from.radius;
  to.height = from.height;
  to.tubeRadius = from.tubeRadius;
  to.material = from.material;
  to.heightField = from.heightField;
  to.castShadows = from.castShadows;
}

// Null, disabled and trigger colliders all count as not solid, so a caller may use the pointer
// once this returns true.
bool Solid(const Collider* c) {
  return c && c->enabled() && !c->isTrigger;
}

void CopyParts(const Object& from, Object& to) {
  if (const auto* mesh = from.GetComponent<MeshRenderer>(); mesh && mesh->enabled())
    CopyLook(*mesh, *to.AddComponent<MeshRenderer>());
  // Static colliders (no body above them): the walker stops at the bicycle as at a post.
  if (const auto* box = from.GetComponent<BoxCollider>(); Solid(box)) {
    auto* copy = to.AddComponent<BoxCollider>();
    copy->center = box->center;
    copy->size = box->size;
    copy->material = box->material;
  }
  if (const auto* sphere = from.GetComponent<SphereCollider>(); Solid(sphere)) {
    auto* copy = to.AddComponent<SphereCollider>();
    copy->center = sphere->center;
    copy->radius = sphere->radius;
    copy->material = sphere->material;
  }
}

// An object with no parts of its own still counts when a descendant has some, because the copy
// keeps the chain of parents between them.
bool HasParts(const Object& o, const Object* skip) {
  // Tests activeSelf, not activeInHierarchy: the bicycle is switched off while it is copied, so
  // every part below it is inactive in the hierarchy.
  if (&o == skip || !o.activeSelf()) return false;
  if (o.GetComponent<MeshRenderer>() || Solid(o.GetComponent<BoxCollider>()) ||
      Solid(o.GetComponent<SphereCollider>()))
    return true;
  for (const Object* child : o.children())
    if (HasParts(*child, skip)) return true;
  return false;
}

void PlaceLike(const Object& source, Object& copy) {
  copy.setPosition(source.position());
  copy.setRotation(source.rotation());
  copy.setLocalScale(source.localScale());
}

}  // namespace

void ParkedBicycle::Describe(Fields<ParkedBicycle>& f) {
  f("standIn", &ParkedBicycle::standIn);
}

void ParkedBicycle::OnStart() {
  Follow(scene());
}

void ParkedBicycle::OnDestroy() {
  Unfollow();
}

void ParkedBicycle::ModeSwitched(PlayerMode::Mode now) {
  if (now != PlayerMode::Mode::Walking && standIn) Remove();
}

void ParkedBicycle::OnAfterFrame() {
  Object* bicycle = followed() ? followed()->bicycleObject() : nullptr;
  const bool parkedAway = bicycle && followed()->walking() && !bicycle->activeInHierarchy();
  if (parkedAway && !standIn) Build(*bicycle);
  if (!parkedAway && standIn) Remove();
}

void ParkedBicycle::Build(Object& bicycle) {
  const CyclistAnimController* rider = followed()->rider();
  // Null when there is no rider; CopyTree then matches no object against it and leaves nothing
  // out.
  const Object* riderModel = rider ? rider->cyclist : nullptr;
  standIn = scene().CreateObject(kStandInName);
  PlaceLike(bicycle, *standIn);
  // The root is copied here and not through CopyTree, whose HasParts test would refuse a bicycle
  // that is itself switched off.
  CopyParts(bicycle, *standIn);
  for (const Object* child : bicycle.children())
    CopyTree(*child, *standIn, riderModel);
}

void ParkedBicycle::CopyTree(const Object& source, Object& copyParent, const Object* skip) {
  if (!HasParts(source, skip)) return;
  Object* copy = scene().CreateObject(source.name(), &copyParent);
  PlaceLike(source, *copy);
  CopyParts(source, *copy);
  for (const Object* child : source.children())
    CopyTree(*child, *copy, skip);
}

void ParkedBicycle::Remove() {
  if (standIn->alive()) {
    standIn->SetActive(false);  // its colliders leave the world now, not at the end of the phase
    engine().Destroy(standIn);
  }
  // Cleared even if something else destroyed the object, so that OnAfterFrame can build a new one.
  standIn = nullptr;
}

}  // namespace bg
