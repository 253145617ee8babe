/*
 * Checks the object tree: world poses, reparenting, lookups, and what remains of an object after
 * it is destroyed. The pose tests compare the engine's cached world transforms with FreshWorld,
 * which recomputes them from local values alone. They alternate partial reads with changes at
 * different levels, so that a cached pose that missed an invalidation shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The world pose walked up the chain afresh, with the arithmetic the cache must reproduce exactly.
Object::WorldTransform FreshWorld(const Object& o) {
  Object::WorldTransform local{o.localPosition(), o.localRotation(), o.localScale()};
  if (!o.parent()) return local;
  Object::WorldTransform p = FreshWorld(*o.parent());
  // The offset is scaled, then rotated, then moved. With a parent at (10, 0, 0), yaw 90 and scale
  // 2, a child at (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0, 0). Grouping the
  // operations differently could change the last bits and fail the exact comparison.
  return {p.position + p.rotation * Scale(p.scale, local.position), p.rotation * local.rotation,
          Scale(p.scale, local.scale)};
}

// Bit for bit: headless traces depend on it.
void ExpectSameWorld(const Object& o) {
  Object::WorldTransform fresh = FreshWorld(o);
  Object::WorldTransform read = o.worldTransform();
  // Comparing bytes is stricter than comparing floats: it also tells -0 from 0.
  EXPECT_EQ(std::memcmp(&fresh, &read, sizeof fresh), 0) << o.path();
  // The position has its own getter, so it is checked apart from the full transform.
  Vec3 position = o.position();
  EXPECT_EQ(std::memcmp(&fresh.position, &position, sizeof position), 0) << o.path();
}

struct ObjectFixture : ::testing::Test {
  Engine engine;
  void SetUp() override { EngineInternals::Of(engine).NewEmptyScene(); }
  Object* Make(const char* name, Object* parent = nullptr) {
    return engine.scene().CreateObject(name, parent);
  }
};

TEST_F(ObjectFixture, WorldTransformComposesParentRotationScaleAndPosition) {
  Object* parent = Make("P");
  parent->setLocalPosition({10, 0, 0});
  parent->setLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
  parent->setLocalScale({2, 2, 2});
  Object* child = Make("C", parent);
  child->setLocalPosition({0, 0, 1});
  // The parent's forward is +x after a 90 degree yaw; scale doubles the offset.
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->forward(), {1, 0, 0});
  // Setting a world position solves for the local one: the offset (0, 5, 0) is untouched by the
  // yaw and halved by the parent's scale.
  child->setPosition({10, 5, 0});
  ExpectNear(child->localPosition(), {0, 2.5f, 0});
  ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(ObjectFixture, ReparentingKeepsTheWorldPoseWhenAsked) {
  Object* a = Make("A");
  a->setLocalPosition({1, 2, 3});
  a->setLocalRotation(Quat::Euler(0, 45, 0));
  Object* b = Make("B");
  b->setLocalPosition({-5, 0, 0});
  // With true the local pose is recomputed under A so that B stays where it was. With false,
  // below, the local values are kept and the world pose changes instead.
  b->SetParent(a, true);
  ExpectNear(b->position(), {-5, 0, 0});
  b->SetParent(nullptr, false);
  ExpectNear(b->position(), b->localPosition());
}

TEST_F(ObjectFixture, LookupsByNamePathTagAndType) {
  Object* bike = Make("Bike");
  Object* frame = Make("Frame", bike);
  Object* wheel = Make("Wheel", frame);
  wheel->setTag("Player");
  EXPECT_EQ(engine.scene().FindByPath("Bike/Frame/Wheel"), wheel);
  EXPECT_EQ(bike->Find("Frame/Wheel"), wheel);
  EXPECT_EQ(bike->Find("Wheel"), nullptr) << "Find takes direct children or a path";
  EXPECT_EQ(wheel->root(), bike);
  EXPECT_EQ(wheel->path(), "Bike/Frame/Wheel");
  EXPECT_EQ(engine.scene().FindWithTag("Player"), wheel);

  struct Marker : Component {};
  Marker* m = wheel->AddComponent<Marker>();
  EXPECT_EQ(bike->GetComponentInChildren<Marker>(), m);
  // The search upwards begins at the object itself, which is where the marker sits.
  EXPECT_EQ(wheel->GetComponentInParent<Marker>(), m);
  // The wheel stays active in itself but is inactive through its parent. Default lookups then skip
  // it, and those passed true still find it.
  frame->SetActive(false);
  EXPECT_EQ(engine.scene().FindWithTag("Player"), nullptr) << "tags find active objects only";
  EXPECT_EQ(engine.scene().FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.scene().FindObjectOfType<Marker>(true), m);
  EXPECT_EQ(bike->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(engine.scene().FindByName("Wheel", true), wheel);
}

TEST_F(ObjectFixture, CachedWorldPosesFollowEveryChangeAbove) {
  // P has children C (with grandchild G) and S; each step reads some poses, changes one, and
  // checks all of them, so that a pose cached before the change would show.
  Object* p = Make("P");
  Object* c = Make("C", p);
  Object* g = Make("G", c);
  Object* s = Make("S", p);
  Object* q = Make("Q");
  c->setLocalPosition({0, 0, 2});
  g->setLocalPosition({1, 0, 0});
  s->setLocalScale({1, 3, 1});
  // Q is checked from the start, although it only becomes a parent later, so that a change leaking
  // into an unrelated tree would show.
  Object* all[] = {p, c, g, s, q};
  auto checkAll = [&](const char* step) {
    SCOPED_TRACE(step);
    for (Object* o : all)
      ExpectSameWorld(*o);
  };
  checkAll("first reads");
  p->setLocalRotation(Quat::Euler(0, 90, 0));
  checkAll("parent turned");
  (void)c->position();  // C clean again, G still dirty
  // C is up to date here while G below it is not. The move has to reach both.
  p->setLocalPosition({5, 0, 0});
  checkAll("parent moved after a partial read");
  c->setLocalScale({2, 2, 2});
  (void)c->position();
  p->setLocalScale({1, 1, 0.5f});
  checkAll("middle scaled, then the top");
  q->setLocalPosition({0, 7, 0});
  c->SetParent(q, false);
  checkAll("reparented below a moved object, local pose kept");
  // C keeps its local (0, 0, 2) under Q at (0, 7, 0), and G's (1, 0, 0) is doubled, which gives
  // (2, 7, 2).
  ExpectNear(g->position(), {2, 7, 2});  // C doubles G's offset
  // P no longer has C below it, so this move may change only P and S.
  p->setPosition({-100, 0, 0});
  checkAll("old parent moved");
  q->setRotation(Quat::Euler(30, 0, 0));
  checkAll("new parent turned");
  Vec3 before = g->position();
  c->SetParent(nullptr, true);
  ExpectNear(g->position(), before);
  checkAll("unparented keeping the world pose");
}

// A change at any depth must reach everything below it and nothing above.
TEST_F(ObjectFixture, DeepChainsCacheAndInvalidateFromAnyLevel) {
  std::vector<Object*> chain{Make("L0")};
  for (int i = 1; i < 200; ++i) {
    chain.push_back(Make("L", chain.back()));
    chain.back()->setLocalPosition({0, 1, 0});
    chain.back()->setLocalRotation(Quat::Euler(0, 3, 1));
  }
  ExpectSameWorld(*chain.back());
  for (int level : {0, 100, 198, 199}) {
    chain[level]->setLocalPosition(chain[level]->localPosition() + Vec3{0.5f, 0, 0});
    // The changed object, a middle one and the last are read. For levels 198 and 199, object 150
    // lies above the change and must keep its pose.
    for (int i : {level, 150, 199})
      ExpectSameWorld(*chain[i]);
  }
}

// A destroyed child keeps its link to the parent for its pose. Its position was read before, so a
// stale cache would still give (1, 0, 0) instead of (1, 4, 0).
TEST_F(ObjectFixture, DestroyedObjectsStillFollowTheirFormerParent) {
  Object* p = Make("P");
  Object* c = Make("C", p);
  c->setLocalPosition({1, 0, 0});
  (void)c->position();
  engine.Destroy(c);
  engine.Tick(0.02f);
  ASSERT_FALSE(c->alive());
  p->setLocalPosition({0, 4, 0});
  ExpectNear(c->position(), {1, 4, 0});
}

TEST_F(ObjectFixture, TransformWritesCountRevisions) {
  Object* o = Make("O");
  uint64_t r0 = o->transformRevision();
  o->setPosition({1, 0, 0});
  o->setRotation(Quat::Euler(10, 0, 0));
  // Each write through a world setter counts exactly once, whatever it has to convert on the way.
  EXPECT_EQ(o->transformRevision(), r0 + 2);
}

}  // namespace
}  // namespace bg
