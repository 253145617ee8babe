// Colliders: registration, which body each one moves with (or static geometry of its own), and
// following run-time edits of shape, trigger flag and pose.
#include <algorithm>
#include <string>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/object_pose.h"
#include "engine/physics/physics_record_access.h"

namespace bg {

using detail::BodyRecord;
using detail::ChainRevision;
using detail::ColliderRecord;
using detail::PoseOf;
using detail::RecordKind;

// A collider is registered in two stages: the record with its id, key and shape is completed
// first, then it is given a home, either a body above it or a collision object of its own. The
// shape comes first because CreateStaticObject hands it straight to Bullet.
void BulletPhysics::Add(Collider& component) {
  if (PhysicsRecordAccess::RecordOf(component)) return;
  auto rec = std::make_unique<ColliderRecord>();
  ColliderRecord& c = *rec;
  // Ids rise in registration order. RehomeCollidersBelow sorts by them, and contact pairs use them
  // to decide which collider is side a.
  c.id = nextId_++;
  c.collider = &component;
  c.object = &component.object();
  c.trigger = component.isTrigger;
  c.kind = KindOf(component);
  c.key = ShapeKeyOf(c, c.object->lossyScale());
  if (const char* fault = BuildShape(c)) ReportBadCollider(c, fault);
  PhysicsRecordAccess::SetRecord(component, &c);
  colliders_.push_back(std::move(rec));
  // While this is set, CollectEvents walks all of the dispatcher's manifolds instead of relying on
  // the solved ones.
  slotsStale_ = true;
  BodyRecord* owner = FindOwnerBody(*c.object);
  if (owner && c.kind == ColliderKind::Mesh) {
    ReportBadCollider(c, "is a static triangle mesh and cannot move with a rigid body");
    owner = nullptr;
  }
  if (owner) {
    MoveCollider(c, owner);
  } else {
    CreateStaticObject(c);
  }
}

void BulletPhysics::ReportBadCollider(const ColliderRecord& c, const char* what) {
  Report(*c.object, std::string("collider ") + what);
}

void BulletPhysics::Remove(Collider& component) {
  ColliderRecord* c = PhysicsRecordAccess::RecordOf(component);
  if (!c) return;
  if (c->object3d) FlushRebuilds();
  // Pairs hold raw pointers to the record, and the leave events queued here read its object and
  // body, so this must run while the record is still intact.
  ScrubPairs(*c);
  if (c->object3d) world_->removeCollisionObject(c->object3d.get());
  BodyRecord* body = c->body;
  if (body) {
    auto& list = c->trigger ? body->triggers : body->colliders;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
  }
  PhysicsRecordAccess::SetRecord(component, nullptr);
  auto it = std::find_if(colliders_.begin(), colliders_.end(),
                         [&](const auto& p) { return p.get() == c; });
  // Ownership is taken out of the vector before the erase, so the record outlives its slot and its
  // trigger flag can still be read below. It is freed on return.
  std::unique_ptr<ColliderRecord> doomed = std::move(*it);
  colliders_.erase(it);
  slotsStale_ = true;
  if (body && !doomed->trigger) RequestRebuild(*body);
}

// A lookup per ancestor, not a scan of its components: objects may carry thousands.
BodyRecord* BulletPhysics::FindOwnerBody(const Object& object) const {
  // The walk starts at the object itself, so the nearest body wins: with bodies on both a parent
  // and a grandparent, the parent's is returned. A body whose component is no longer alive is
  // passed over and the search goes on upwards.
  for (const Object* o = &object; o; o = o->parent()) {
    auto it = bodyOf_.find(o);
    if (it != bodyOf_.end() && it->second->component->alive()) return it->second;
  }
  return nullptr;
}

// A body entering at `root` can only take colliders at or below it.
void BulletPhysics::RehomeCollidersBelow(const Object& root) {
  std::vector<ColliderRecord*> found;
  std::vector<const Object*> open = {&root};
  while (!open.empty()) {
    const Object* o = open.back();
    open.pop_back();
    for (Component* comp : o->components()) {
      auto* collider = dynamic_cast<Collider*>(comp);
      if (ColliderRecord* c = collider ? PhysicsRecordAccess::RecordOf(*collider) : nullptr)
        found.push_back(c);
    }
    open.insert(open.end(), o->children().begin(), o->children().end());
  }
  // The walk above yields hierarchy order; sorting by id restores the creation order that
  // RehomeColliders expects.
  std::sort(found.begin(), found.end(),
            [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
  RehomeColliders(found);
}

// `colliders` in creation order.
void BulletPhysics::RehomeColliders(const std::vector<ColliderRecord*>& colliders) {
  for (ColliderRecord* c : colliders) {
    BodyRecord* owner = FindOwnerBody(*c->object);
    if (owner && c->kind == ColliderKind::Mesh) owner = nullptr;
    // A collider whose owner is unchanged is skipped, which spares it ended pairs and its body a
    // rebuild.
    if (owner != c->body) MoveCollider(*c, owner);
  }
}

// Detaches the collider from its present home, then attaches it to `body`, or makes it static when
// that is null. The trigger flag must still be the one it was listed under, since it picks the
// list to erase from.
void BulletPhysics::MoveCollider(ColliderRecord& c, BodyRecord* body) {
  ScrubPairs(c);
  // Only a trigger going to a body keeps its collision object. A solid one becomes part of the
  // body's shape, and anything turning static gets a new object below.
  if (c.object3d && (!c.trigger || !body)) {
    world_->removeCollisionObject(c.object3d.get());
    c.object3d.reset();
  }
  BodyRecord* old = c.body;
  slotsStale_ = true;
  if (old) {
    auto& list = c.trigger ? old->triggers : old->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  c.body = body;
  if (body) {
    (c.trigger ? body->triggers : body->colliders).push_back(&c);
    if (c.trigger && !c.object3d) CreateStaticObject(c);
  } else {
    CreateStaticObject(c);
  }
  // Both bodies change shape, one losing the collider and the other gaining it. Triggers are not
  // part of a body's shape, so they cause no rebuild.
  if (old && !c.trigger) RequestRebuild(*old);
  if (body && !c.trigger) RequestRebuild(*body);
}

// Static geometry and triggers are collision objects of their own.
void BulletPhysics::CreateStaticObject(ColliderRecord& c) {
  if (c.object3d) return;
  FlushRebuilds();
  c.object3d = std::make_unique<btCollisionObject>();
  c.object3d->setCollisionShape(c.shape.get());
  // Pointer and kind belong together: ColliderAt checks the kind before it casts the pointer.
  c.object3d->setUserPointer(&c);
  c.object3d->setUserIndex(int(RecordKind::Collider));
  c.object3d->setFriction(0);
  const bool solidStatic = !c.trigger;
  if (c.trigger) {
    c.object3d->setCollisionFlags(c.object3d->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Sleeping bodies inside a trigger still count as inside.
    c.object3d->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // Static as Bullet means it: it joins no island, so bodies resting on it sleep island by
    // island, and a pair of it with a sleeping body skips the narrow phase.
    c.object3d->setCollisionFlags(c.object3d->getCollisionFlags() |
                                  btCollisionObject::CF_STATIC_OBJECT);
    c.object3d->setActivationState(ISLAND_SLEEPING);
  }
  // The pose is set before the object enters the world, so that its broadphase box is first
  // computed in the right place.
  PlaceStaticObject(c);
  FlagEdgeContacts(c);
  const int group =
      solidStatic ? int(btBroadphaseProxy::StaticFilter) : int(btBroadphaseProxy::DefaultFilter);
  world_->addCollisionObject(c.object3d.get(), group, -1);
}

// Smooth meshes have their contacts corrected as they are made (AdjustInternalEdges).
void BulletPhysics::FlagEdgeContacts(ColliderRecord& c) {
  const int flag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  const int flags = c.object3d->getCollisionFlags();
  c.object3d->setCollisionFlags(c.edges ? flags | flag : flags & ~flag);
}

void BulletPhysics::PlaceStaticObject(ColliderRecord& c) {
  const btTransform center(btQuaternion::getIdentity(), ToBt(Scale(c.key.center, c.key.scale)));
  if (c.body) {
    // The offset is relative to the body's object: with the body at x = 10 and the collider at x =
    // 13, it is 3, and a body pose of x = 11 then puts the trigger at 14.
    c.inBody = PoseOf(*c.body->object).inverseTimes(PoseOf(*c.object)) * center;
    c.object3d->setWorldTransform(c.body->ObjectPose() * c.inBody);
  } else {
    c.object3d->setWorldTransform(PoseOf(*c.object) * center);
  }
  c.chainRevision = ChainRevision(c.object);
  // Before the object is added to the world it has no broadphase proxy, so there is no box to
  // refresh.
  if (c.object3d->getBroadphaseHandle()) world_->updateSingleAabb(c.object3d.get());
}

// Follows run-time edits of a collider: trigger flag, shape values, its object's pose and scale.
void BulletPhysics::SyncCollider(ColliderRecord& c) {
  // This runs first because a flip replaces the collision object and changes lists that the rest
  // depends on.
  if (c.collider->isTrigger != c.trigger) FlipTrigger(c);
  const uint64_t world = ChainRevision(c.object);
  const bool moved = world != c.worldRevision;
  c.worldRevision = world;
  const detail::ShapeKey key = ShapeKeyOf(c, moved ? c.object->lossyScale() : c.key.scale);
  BodyRecord* body = c.body;
  // A changed shape is handled completely here, including any move in the same step, hence the
  // early return.
  if (!(key == c.key)) {
    c.key = key;
    ScrubPairs(c);
    if (const char* fault = BuildShape(c)) ReportBadCollider(c, fault);
    if (c.object3d) {
      if (!body && !c.trigger) WakeBodiesTouching(*c.object3d);
      c.object3d->setCollisionShape(c.shape.get());
      PlaceStaticObject(c);
      FlagEdgeContacts(c);
    }
    if (body && !c.trigger) RequestRebuild(*body);
    return;
  }
  if (body && !c.trigger) {
    // The revision is taken only up to the body's object, so moving the whole body does not
    // rebuild it; moving the collider within it does.
    if (moved && ChainRevision(c.object, body->object) != c.chainRevision) RequestRebuild(*body);
  } else if (body) {
    // Triggers on a body follow it each step.
    if (moved || body->body->isActive()) {
      // The stored offset is enough while only the body moves. After an edit of the hierarchy,
      // PlaceStaticObject works out a new one.
      c.object3d->setWorldTransform(body->ObjectPose() * c.inBody);
      if (moved) PlaceStaticObject(c);
      world_->updateSingleAabb(c.object3d.get());
    }
  } else if (moved) {
    // Bodies are woken before the move, while the pair cache still reflects the old place.
    if (!c.trigger) WakeBodiesTouching(*c.object3d);
    PlaceStaticObject(c);
  }
}

// Bodies asleep on static geometry that moves would hang where it was.
void BulletPhysics::WakeBodiesTouching(const btCollisionObject& o) {
  btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  auto wake = [this](btCollisionObject* other) {
    other->activate();
    // Bullet's activate() leaves static and kinematic objects as they are, so the state is checked
    // again before the body is reported as woken.
    if (other->getUserIndex() == int(RecordKind::Body) && other->isActive())
      Woken(*static_cast<BodyRecord*>(other->getUserPointer()));
  };
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (a == &o) wake(b);
    if (b == &o) wake(a);
  }
}

void BulletPhysics::FlipTrigger(ColliderRecord& c) {
  BodyRecord* body = c.body;
  // Detaching happens under the old flag, so the collider leaves the list it is really in. That
  // call also creates a static object with the old flag's settings, which must be dropped, as
  // CreateStaticObject returns early when one exists.
  MoveCollider(c, nullptr);
  if (c.object3d) world_->removeCollisionObject(c.object3d.get());
  c.object3d.reset();
  c.trigger = c.collider->isTrigger;
  MoveCollider(c, body);
}

}  // namespace bg
