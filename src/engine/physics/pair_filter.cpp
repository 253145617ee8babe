/*
 * Decides which overlapping broadphase proxies may become a pair. Each Bullet object is reduced to
 * its body, layer and kind through the record behind its user pointer, then the pair has to pass
 * three tests: different bodies, kinds that touch, and layers that collide.
 */
#include "engine/physics/pair_filter.h"

#include "engine/physics/bullet_physics.h"

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::RecordKind;

namespace {

enum class Kind { Static, Kinematic, Dynamic, Trigger };

struct Side {
  const BodyRecord* body = nullptr;
  int layer = 0;
  Kind kind = Kind::Static;
};

// Solids meet when one of them can be pushed; triggers notice bodies (and, when they ride on a
// body themselves, static geometry too), never other triggers.
bool Touches(const Side& a, const Side& b) {
  switch (a.kind) {
    case Kind::Static:
      return b.kind == Kind::Dynamic || (b.kind == Kind::Trigger && b.body);
    case Kind::Kinematic:
      return b.kind == Kind::Dynamic || b.kind == Kind::Trigger;
    case Kind::Dynamic:
      return true;
    case Kind::Trigger:
      return b.kind != Kind::Trigger && (b.kind != Kind::Static || a.body);
  }
  return false;
}

Side Classify(const btCollisionObject* o) {
  Side s;
  // The user index tells which record type the pointer holds, so the two must be set together; any
  // other index is read as a collider.
  if (o->getUserIndex() == int(RecordKind::Body)) {
    auto* body = static_cast<const BodyRecord*>(o->getUserPointer());
    s.body = body;
    s.layer = body->object->layer();
    s.kind = body->kinematic ? Kind::Kinematic : Kind::Dynamic;
  } else {
    auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
    s.body = c->body;
    s.layer = c->object->layer();
    s.kind = c->trigger ? Kind::Trigger : Kind::Static;
  }
  return s;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Side a = Classify(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Side b = Classify(static_cast<btCollisionObject*>(p1->m_clientObject));
  // Keeps a trigger that rides on a body from noticing that same body.
  if (a.body && a.body == b.body) return false;
  // Both orders must agree, so a rule changed in one case of Touches needs its mirror changed too,
  // or the pair stays off.
  if (!Touches(a, b) || !Touches(b, a)) return false;
  return physics_.CollidesLayers(a.layer, b.layer);
}

}  // namespace bg
