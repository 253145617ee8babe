#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"

namespace bg {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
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
  EXPECT_EQ(wheel->GetComponentInParent<Marker>(), m);
  frame->SetActive(false);
  EXPECT_EQ(engine.scene().FindWithTag("Player"), nullptr) << "tags find active objects only";
  EXPECT_EQ(engine.scene().FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(engine.scene().FindObjectOfType<Marker>(true), m);
  EXPECT_EQ(bike->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(engine.scene().FindByName("Wheel", true), wheel);
}

TEST_F(ObjectFixture, TransformWritesCountRevisions) {
  Object* o = Make("O");
  uint64_t r0 = o->transformRevision();
  o->setPosition({1, 0, 0});
  o->setRotation(Quat::Euler(10, 0, 0));
  EXPECT_EQ(o->transformRevision(), r0 + 2);
}

}  // namespace
}  // namespace bg
