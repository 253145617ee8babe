// Which bodies and colliders a step visits in full. Most of a large world rests: its bodies
// sleep and nothing edits them. Those are told apart by streaming through compact slots
// (settings, transform revisions, activation) instead of visiting every record, and only the
// rest get the per-body work of a step.
#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/physics/bullet_physics.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/object_pose.h"

namespace bg {

using detail::BodyRecord;
using detail::BodySettings;
using detail::BodySlot;
using detail::ChainRevision;
using detail::ColliderRecord;
using detail::ColliderSlot;

namespace {

// Slots ahead whose records are fetched while this one is checked: the records are scattered
// over the heap, and waiting for each in turn is what a settled pile would cost otherwise.
constexpr std::size_t kAhead = 16;

void Prefetch(const void* p) {
  __builtin_prefetch(p);
}

void PrefetchBody(const BodySlot& s) {
  Prefetch(s.component);
  Prefetch(s.object);
}

}  // namespace

void BulletPhysics::Touch(BodyRecord& b) {
  if (b.touched) return;
  b.touched = true;
  touched_.push_back(&b);
}

void BulletPhysics::RefreshSlots() {
  if (!slotsStale_) return;
  bodySlots_.resize(bodies_.size());
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord& b = *bodies_[i];
    b.slot = int(i);
    assert(BodySettings::Covers(*b.component));
    BodySlot& s = bodySlots_[i] = BodySlot{};
    s.record = &b;
    s.component = b.component;
    s.object = b.object;
    s.body = b.body.get();
    s.chainRevision = b.chainRevision;  // full: the first step after this visits it anyway
  }
  colliderSlots_.resize(colliders_.size());
  triggerColliders_ = 0;
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderRecord& c = *colliders_[i];
    triggerColliders_ += c.trigger ? 1 : 0;
    colliderSlots_[i] = {&c,     c.collider, c.object, c.body ? c.body->slot : -1,
                         c.kind, c.trigger,  c.key,    c.worldRevision};
  }
  slotsStale_ = false;
  restingSideWoke_ = true;
}

// Settings and teleports of every body that moves, was edited or touched; the others only
// count towards the solver iterations.
int BulletPhysics::SweepBodies(float dt) {
  const bool all = std::bit_cast<uint32_t>(dt) != std::bit_cast<uint32_t>(sweptDt_);
  sweptDt_ = dt;
  for (BodyRecord* b : touched_) {
    b->touched = false;
    bodySlots_[std::size_t(b->slot)].touched = true;
  }
  touched_.clear();
  fullSlots_.clear();
  fullSlotsSorted_ = true;
  int iterations = defaultIterations_;
  const std::size_t n = bodySlots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) PrefetchBody(bodySlots_[i + kAhead]);
    BodySlot& s = bodySlots_[i];
    const RigidBody& r = *s.component;
    iterations = std::max(iterations, r.solverIterations);
    // Activity is not asked here: settings and teleports of an unedited body are no-ops.
    s.revisionNow = ChainRevision(s.object);
    s.full = s.full || s.visitNext || s.touched || all || !s.settings.Matches(r) ||
             s.revisionNow != s.chainRevision;
    s.touched = false;
    if (!s.full) continue;
    fullSlots_.push_back(int(i));
    ApplySettings(*s.record, dt);
    SyncTeleport(*s.record);
    s.settings.Take(r);
    s.chainRevision = s.record->chainRevision;
  }
  bodiesSwept_ = true;
  return detail::ClampSolverIterations(iterations);  // the clamp of the largest: the largest clamp
}

// A collider is synced when its values or its object's transform changed; a trigger on a body
// also while the body moves, which it follows.
void BulletPhysics::SweepColliders() {
  const std::size_t n = colliderSlots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      Prefetch(colliderSlots_[i + kAhead].component);
      Prefetch(colliderSlots_[i + kAhead].object);
    }
    ColliderSlot& s = colliderSlots_[i];
    const BodySlot* body = s.bodySlot >= 0 ? &bodySlots_[std::size_t(s.bodySlot)] : nullptr;
    const bool follows = s.trigger && body && body->body->isActive();
    // A collider on its body's own object: that revision was just taken, and nothing since
    // writes transforms other than silently.
    const uint64_t revision =
        body && body->object == s.object ? body->revisionNow : ChainRevision(s.object);
    if (!follows && s.component->isTrigger == s.trigger && revision == s.worldRevision &&
        SameShape(s.kind, *s.component, s.key))
      continue;
    ColliderRecord& c = *s.record;
    SyncCollider(c);
    s.trigger = c.trigger;
    s.key = c.key;
    s.worldRevision = c.worldRevision;
  }
}

// The layer woke `b` itself (a new shape, static geometry moving under it): before this step's
// sweep it is touched like a body game code acted on; after it, it joins the step's full visits.
void BulletPhysics::Woken(BodyRecord& b) {
  if (!bodiesSwept_) {
    Touch(b);
    return;
  }
  BodySlot& s = bodySlots_[std::size_t(b.slot)];
  if (s.full) return;
  s.full = true;
  fullSlots_.push_back(b.slot);
  fullSlotsSorted_ = false;
}

// Every body awake now was visited in full by the sweep or woken by the layer since: a body
// awake at the end of a step is visited in full in the next (see WritePoses).
void BulletPhysics::ApplyAccumulatedForces() {
  bodiesSwept_ = false;
  if (!fullSlotsSorted_) std::sort(fullSlots_.begin(), fullSlots_.end());
  for (const int i : fullSlots_) {
    BodySlot& s = bodySlots_[std::size_t(i)];
    ApplyAccumulated(*s.record);
    s.visitNext = s.record->activeBeforeStep;
  }
}

// Bodies visited in full, and those Bullet woke during the step. Any other body slept through
// the step and was resting before it: a body awake at the end of a step is visited in full in
// the next, so its slot is already marked resting.
void BulletPhysics::WritePoses() {
  const std::size_t visited = fullSlots_.size();
  for (const BodyRecord* b : solvedBodies_) {
    BodySlot& s = bodySlots_[std::size_t(b->slot)];
    if (s.full || s.woke) continue;
    s.woke = true;
    fullSlots_.push_back(b->slot);
  }
  // Parents' poses first: bodies are in hierarchy depth order.
  if (fullSlots_.size() > visited) std::sort(fullSlots_.begin(), fullSlots_.end());
  stepHadKinematic_ = stepPutBodiesToSleep_ = false;
  for (const int i : fullSlots_) {
    BodySlot& s = bodySlots_[std::size_t(i)];
    const bool active = s.body->isActive();
    if (s.full || active) WritePose(*s.record);
    const bool sleptIn = !active && s.full && s.body->getUserIndex2();
    stepPutBodiesToSleep_ = stepPutBodiesToSleep_ || sleptIn;
    stepHadKinematic_ = stepHadKinematic_ || s.record->kinematic;
    const bool resting = !active && !sleptIn;
    s.visitNext = s.visitNext || active;
    s.full = s.woke = false;
    restingSideWoke_ = restingSideWoke_ || (s.resting && !resting);
    s.resting = resting;
  }
}

}  // namespace bg
