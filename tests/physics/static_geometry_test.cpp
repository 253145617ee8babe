// Static colliders and sleeping bodies settle in the broadphase, where nothing refreshes their
// bounds on its own: whatever game code does to them must be seen where it leaves them, by
// queries and by bodies alike.
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using StaticGeometryTest = PhysicsTest;

// What a ray straight down at (x, z) hits first, and at what height; "" for nothing.
std::string HitBelow(Physics& physics, float x, float z, float& height) {
  RaycastHit hit;
  height = -1;
  if (!physics.Raycast({x, 10, z}, {0, -1, 0}, hit, 20)) return "";
  height = hit.point.y;
  return hit.collider->object().name();
}

TEST_F(StaticGeometryTest, StaticCollidersEditedByGameCodeAreFoundWhereTheyAreNow) {
  struct Case {
    const char* name;
    // Builds the collider on `block`, a child of `stand`; the block starts at (20, 0.5, 0).
    std::function<void(Object& block)> make;
    std::function<void(Object& stand, Object& block)> edit;
    float x, top;          // where its top is after the edit (z = 0)
    bool vacated = false;  // nothing of it is left where it was
  };
  auto box = [](Object& o) { o.AddComponent<BoxCollider>(); };
  auto capsule = [](Object& o) {  // lying along x, 2 m long: its top at 1
    auto* c = o.AddComponent<CapsuleCollider>();
    c->direction = CapsuleCollider::Direction::X;
  };
  auto plane = [](Object& o) {  // 4 x 4 m, facing up at the block's height
    o.SetActive(false);
    auto* m = o.AddComponent<MeshCollider>();
    m->shape = MeshCollider::Shape::Plane;
    m->size = {4, 0, 4};
    o.SetActive(true);
  };
  const std::vector<Case> cases = {
      {"box moved", box,
       [](Object&, Object& b) {
         b.setPosition({30, 2.5f, 0});
       },
       30, 3, true},
      {"box moved with its parent", box,
       [](Object& s, Object&) {
         s.setPosition({0, 1, 0});
       },
       20, 2},
      {"box grown", box, [](Object&, Object& b) { b.GetComponent<BoxCollider>()->size.y = 3; }, 20,
       2},
      {"box recentred", box,
       [](Object&, Object& b) {
         b.GetComponent<BoxCollider>()->center = {0, 1, 0};
       },
       20, 2},
      {"box scaled", box,
       [](Object&, Object& b) {
         b.setLocalScale({1, 3, 1});
       },
       20, 2},
      {"box turned", box,
       [](Object&, Object& b) {
         b.GetComponent<BoxCollider>()->size = {3, 1, 1};
         b.setRotation(Quat::AngleAxis(90, {0, 0, 1}));
       },
       20, 2},
      {"capsule moved", capsule,
       [](Object&, Object& b) {
         b.setPosition({30, 2.5f, 0});
       },
       30, 3, true},
      {"capsule thickened", capsule,
       [](Object&, Object& b) { b.GetComponent<CapsuleCollider>()->radius = 1; }, 20, 1.5f},
      {"plane moved", plane,
       [](Object&, Object& b) {
         b.setPosition({30, 2.5f, 0});
       },
       30, 2.5f, true},
      {"plane widened", plane,
       [](Object&, Object& b) {
         b.GetComponent<MeshCollider>()->size = {30, 0, 4};
       },
       30, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineInternals::Of(engine).NewEmptyScene("Edits");
    Ground();
    Object* stand = engine.scene().CreateObject("Stand");
    Object* block = engine.scene().CreateObject("Block", stand);
    block->setPosition({20, 0.5f, 0});
    c.make(*block);
    Body(Box("Insomniac", {-5, 0.5f, 0})).sleepThreshold = 0;  // keeps the world stepping
    Run(50);  // long enough for the broadphase to set the block aside as fixed
    c.edit(*stand, *block);
    Run(1);
    float height;
    EXPECT_EQ(HitBelow(*physics, c.x, 0, height), "Block");
    EXPECT_NEAR(height, c.top, 1e-3f);
    if (c.vacated) {
      EXPECT_EQ(HitBelow(*physics, 20, 0, height), "Ground");
    }
    Object* ball = Ball("Ball", {c.x, c.top + 1, 0}, 0.25f);
    Run(40);
    EXPECT_NEAR(ball->position().y, c.top + 0.25f, 0.02f);
  }
}

// Bullet's bound of a body covers where the step started and where it would have gone
// unhindered; a bounce takes it elsewhere. Put to sleep right after one, it is found where the
// bounce left it, though no step refreshes a sleeping body's bound.
TEST_F(StaticGeometryTest, BodyPutToSleepAfterABounceIsFoundWhereItStopped) {
  Ground(Material(0, 0, 1, CombineMode::Maximum));
  Body(Box("Insomniac", {-5, 0.5f, 0})).sleepThreshold = 0;
  Object* ball = Ball("Ball", {0, 3, 0});
  Body(ball).setVelocity({0, -20, 0});  // 0.4 m a step
  for (int i = 0; i < 20 && Body(ball).velocity().y < 0; ++i)
    Run(1);
  ASSERT_GT(Body(ball).velocity().y, 10);
  Body(ball).Sleep();
  const float top = ball->position().y + 0.45f;  // above where the step began
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({-2, top, 0}, {1, 0, 0}, hit, 4));
  EXPECT_EQ(hit.collider->object().name(), "Ball");
  Run(1);
  ASSERT_TRUE(physics->Raycast({-2, top, 0}, {1, 0, 0}, hit, 4));
  EXPECT_EQ(hit.collider->object().name(), "Ball");
}

}  // namespace
}  // namespace bg::test
