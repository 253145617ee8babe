// Contacts and triggers: pairs gathered from Bullet's manifolds after a step, de-duplicated and
// sorted, compared with the previous step's, and delivered as component callbacks.
#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_physics.h"

namespace bg {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::RecordKind;

namespace {

enum TriggerKind : int { kEnter, kStay, kLeave };

}  // namespace

// ---- events ----

ColliderRecord* BulletPhysics::ColliderAt(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == int(RecordKind::Collider))
    return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != int(RecordKind::Body)) return nullptr;
  auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < int(b->colliders.size())) return b->colliders[childIndex];
  return b->colliders.size() == 1 ? b->colliders[0] : nullptr;
}

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
  return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

template <class Pair>
void SortAndMerge(std::vector<Pair>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  std::size_t out = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (out > 0 && pairs[out - 1].SamePair(pairs[i])) {
      Pair& into = pairs[out - 1];
      for (int k = 0; k < pairs[i].count && into.count < Collision::kMaxContacts; ++k)
        into.points[into.count++] = pairs[i].points[k];
    } else {
      pairs[out++] = pairs[i];
    }
  }
  pairs.resize(out);
}

}  // namespace

namespace {

// Asleep through the whole step, or static: Bullet left its contacts as they were. Whether a
// body was awake before the step is kept on Bullet's object (user index 2).
bool Resting(const btCollisionObject* o) {
  if (o->getUserIndex() != int(RecordKind::Body)) return !IsTriggerObject(o);
  return !o->getUserIndex2() && !o->isActive();
}

}  // namespace

void BulletPhysics::CollectEvents() {
  contactPairs_.clear();
  triggerPairs_.clear();
  if (SolverSawEveryMovingPair()) {
    for (const btPersistentManifold* m : solvedManifolds_)
      if (!Resting(m->getBody0()) || !Resting(m->getBody1())) AddContactPair(*m);
  } else {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
      if (m.getNumContacts() == 0) continue;
      if (IsTriggerObject(m.getBody0()) || IsTriggerObject(m.getBody1())) {
        AddTriggerPair(m);
      } else if (!Resting(m.getBody0()) || !Resting(m.getBody1())) {
        AddContactPair(m);
      }
    }
  }
  SortAndMerge(contactPairs_);
  SortAndMerge(triggerPairs_);
  // All lists are sorted: a merge walk and a search find the pairs that are new.
  std::size_t old = 0;
  for (const PairEntry& p : contactPairs_) {
    while (old < previousContactPairs_.size() && previousContactPairs_[old] < p)
      ++old;
    const bool wasMoving =
        old < previousContactPairs_.size() && previousContactPairs_[old].SamePair(p);
    if (!wasMoving && !std::binary_search(restingPairs_.begin(), restingPairs_.end(), p))
      EmitContactBegin(p);
  }
  KeepRestingPairs();
  old = 0;
  for (const PairEntry& p : triggerPairs_) {
    while (old < previousTriggerPairs_.size() && previousTriggerPairs_[old] < p)
      EmitTrigger(kLeave, previousTriggerPairs_[old++]);
    const bool kept = old < previousTriggerPairs_.size() && previousTriggerPairs_[old].SamePair(p);
    EmitTrigger(kept ? kStay : kEnter, p);
    if (kept) ++old;
  }
  while (old < previousTriggerPairs_.size())
    EmitTrigger(kLeave, previousTriggerPairs_[old++]);
  contactPairs_.swap(previousContactPairs_);
  triggerPairs_.swap(previousTriggerPairs_);
}

// The solver is handed the manifolds of every awake island, which are the moving pairs but for
// triggers (no response), pairs of a kinematic body with geometry that cannot be pushed (none
// pass the pair filter, but they would join no island) and bodies that Bullet put to sleep in
// this step's island pass (awake before the step, their manifolds were not solved). Without
// any of those, the solved manifolds are the moving pairs and the others need no look.
bool BulletPhysics::SolverSawEveryMovingPair() const {
  return !slotsStale_ && triggerColliders_ == 0 && !stepHadKinematic_ && !stepPutBodiesToSleep_;
}

// Pairs between resting sides are carried over from step to step in a list of their own: a
// settled pile's thousands of them are left alone unless a body among them woke up. Pairs of
// bodies that fell asleep join them; the previous step's moving pairs are consumed.
void BulletPhysics::KeepRestingPairs() {
  const auto moving = [](const PairEntry& p) { return !Resting(p.objectA) || !Resting(p.objectB); };
  if (restingSideWoke_) std::erase_if(restingPairs_, moving);
  restingSideWoke_ = false;
  std::erase_if(previousContactPairs_, moving);
  std::vector<PairEntry>& joining = previousContactPairs_;
  std::size_t i = restingPairs_.size(), j = joining.size(), k = i + j;
  if (j == 0) return;
  restingPairs_.resize(k);
  while (j > 0) {
    if (i > 0 && joining[j - 1] < restingPairs_[i - 1]) {
      restingPairs_[--k] = restingPairs_[--i];
    } else {
      restingPairs_[--k] = joining[--j];
    }
  }
}

void BulletPhysics::AddContactPair(const btPersistentManifold& m) {
  const std::size_t first = contactPairs_.size();
  for (int k = 0; k < m.getNumContacts(); ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    ColliderRecord* c0 = ColliderAt(m.getBody0(), pt.m_index0);
    ColliderRecord* c1 = ColliderAt(m.getBody1(), pt.m_index1);
    if (!c0 || !c1) continue;
    const bool zeroFirst = c0->id < c1->id;
    PairEntry* entry = nullptr;
    for (std::size_t i = first; i < contactPairs_.size() && !entry; ++i)
      if (contactPairs_[i].a == (zeroFirst ? c0 : c1) &&
          contactPairs_[i].b == (zeroFirst ? c1 : c0))
        entry = &contactPairs_[i];
    if (!entry) {
      entry = &contactPairs_.emplace_back();
      entry->a = zeroFirst ? c0 : c1;
      entry->b = zeroFirst ? c1 : c0;
      entry->aId = entry->a->id;
      entry->bId = entry->b->id;
      entry->objectA = zeroFirst ? m.getBody0() : m.getBody1();
      entry->objectB = zeroFirst ? m.getBody1() : m.getBody0();
      entry->aIsBody0 = zeroFirst;
    }
    if (entry->count >= Collision::kMaxContacts) continue;
    // Bullet's normal points from body 1 towards body 0; store it as seen by side a.
    const btVector3 normal = zeroFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    const btVector3 middle = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
    entry->points[entry->count++] = {ToVec3(middle), ToVec3(normal), pt.getDistance()};
  }
}

void BulletPhysics::AddTriggerPair(const btPersistentManifold& m) {
  bool overlapping = false;
  for (int k = 0; k < m.getNumContacts() && !overlapping; ++k)
    overlapping = m.getContactPoint(k).getDistance() < 0;
  if (!overlapping) return;
  const bool zeroIsTrigger = IsTriggerObject(m.getBody0());
  const btCollisionObject* trigger = zeroIsTrigger ? m.getBody0() : m.getBody1();
  const btCollisionObject* other = zeroIsTrigger ? m.getBody1() : m.getBody0();
  const btManifoldPoint& pt = m.getContactPoint(0);
  PairEntry entry;
  entry.a = ColliderAt(trigger, -1);
  entry.b = ColliderAt(other, zeroIsTrigger ? pt.m_index1 : pt.m_index0);
  if (!entry.a || !entry.b) return;
  entry.aId = entry.a->id;
  entry.bId = entry.b->id;
  entry.objectA = trigger;
  entry.objectB = other;
  triggerPairs_.push_back(entry);
}

namespace {

btVector3 PreStepVelocity(const ColliderRecord& c) {
  return c.body ? c.body->preStepVelocity : btVector3(0, 0, 0);
}

}  // namespace

void BulletPhysics::EmitContactBegin(const PairEntry& p) {
  for (int side = 0; side < 2; ++side) {
    const ColliderRecord& self = side == 0 ? *p.a : *p.b;
    const ColliderRecord& other = side == 0 ? *p.b : *p.a;
    ContactEvent e;
    Collision& c = e.collision;
    c.collider = other.collider;
    c.rigidbody = other.body ? other.body->component : nullptr;
    c.thisCollider = self.collider;
    c.relativeVelocity = ToVec3(PreStepVelocity(self) - PreStepVelocity(other));
    c.contactCount = p.count;
    for (int k = 0; k < p.count; ++k) {
      c.contacts[k] = p.points[k];
      if (side == 1) c.contacts[k].normal = -c.contacts[k].normal;
    }
    e.receiver = self.object;
    contactEvents_.push_back(e);
    if (self.body && self.body->object != self.object) {
      e.receiver = self.body->object;
      contactEvents_.push_back(e);
    }
  }
}

void BulletPhysics::QueueTrigger(int kind, Object* receiver, Collider* other) {
  triggerEvents_.push_back({receiver, other, kind});
}

void BulletPhysics::EmitTrigger(int kind, const PairEntry& p) {
  const ColliderRecord& trigger = *p.a;
  const ColliderRecord& other = *p.b;
  QueueTrigger(kind, trigger.object, other.collider);
  if (trigger.body && trigger.body->object != trigger.object)
    QueueTrigger(kind, trigger.body->object, other.collider);
  QueueTrigger(kind, other.object, trigger.collider);
  if (other.body && other.body->object != other.object)
    QueueTrigger(kind, other.body->object, trigger.collider);
}

// A collider leaving the world ends its pairs: triggers hear that it left.
void BulletPhysics::ScrubPairs(const ColliderRecord& c) {
  auto touches = [&](const PairEntry& p) { return p.a == &c || p.b == &c; };
  for (const PairEntry& p : previousTriggerPairs_)
    if (touches(p)) EmitTrigger(kLeave, p);
  std::erase_if(previousTriggerPairs_, touches);
  std::erase_if(previousContactPairs_, touches);
  std::erase_if(restingPairs_, touches);
}

namespace {

// Components that showed they do not override a callback are skipped from then on.
bool Receives(const Component& c, uint32_t bit) {
  return c.alive() && c.isActiveAndEnabled() && !(c.unusedCallbacks() & bit);
}

uint32_t TriggerBit(int kind) {
  if (kind == kEnter) return Component::kTriggerEnter;
  if (kind == kStay) return Component::kTriggerStay;
  return Component::kTriggerLeave;
}

}  // namespace

// Callbacks may enable, disable or destroy anything; lists are walked by index and copies.
void BulletPhysics::DeliverStepEvents() {
  for (std::size_t i = 0; i < contactEvents_.size(); ++i) {
    const ContactEvent e = contactEvents_[i];
    if (!e.receiver->alive()) continue;
    const auto& components = e.receiver->components();
    for (std::size_t k = 0; k < components.size(); ++k)
      if (Receives(*components[k], Component::kContact)) components[k]->OnContactBegin(e.collision);
  }
  contactEvents_.clear();
  for (std::size_t i = 0; i < triggerEvents_.size(); ++i) {
    const TriggerEvent e = triggerEvents_[i];
    if (!e.receiver->alive()) continue;
    const auto& components = e.receiver->components();
    for (std::size_t k = 0; k < components.size(); ++k) {
      Component& c = *components[k];
      if (!Receives(c, TriggerBit(e.kind))) continue;
      if (e.kind == kEnter) c.OnTriggerEnter(*e.other);
      if (e.kind == kStay) c.OnTriggerStay(*e.other);
      if (e.kind == kLeave) c.OnTriggerLeave(*e.other);
    }
  }
  triggerEvents_.clear();
}

}  // namespace bg
