#include <cmath>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using BadInputTest = PhysicsTest;

TEST_F(BadInputTest, BrokenMeshIsReportedAndCollidesWithNothing) {
  Object* o = engine.scene().CreateObject("Terrain");
  testing::internal::CaptureStderr();
  auto* mesh = o->AddComponent<MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh->indices = {0, 1, 7};
  Run(1);  // the edit reaches the shape in the step
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("'Terrain'"), std::string::npos) << log;
  EXPECT_NE(log.find("triangle"), std::string::npos) << log;
  Object* ball = Ball("Ball", {0, 1, 0});
  testing::internal::CaptureStderr();
  Run(50);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reported when edited, not every step";
  EXPECT_LT(ball->position().y, -1);
}

TEST_F(BadInputTest, MeshUnderABodyIsRefused) {
  Object* o = Box("Cart", {0, 5, 0});
  Object* child = engine.scene().CreateObject("Deck", o);
  testing::internal::CaptureStderr();
  child->AddComponent<MeshCollider>()->shape = MeshCollider::Shape::Plane;
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Cart/Deck"), std::string::npos) << log;
  EXPECT_EQ(child->GetComponent<MeshCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(BadInputTest, NonFiniteValuesNeverReachTheSimulation) {
  Object* o = Ball("Ball", {0, 5, 0});
  RigidBody& rb = Body(o);
  rb.useGravity = false;
  testing::internal::CaptureStderr();
  rb.AddForce({NAN, 0, 0});
  rb.setVelocity({INFINITY, 0, 0});
  Run(1);
  o->setPosition({NAN, 0, 0});
  Run(1);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("non-finite force"), std::string::npos) << log;
  EXPECT_NE(log.find("non-finite velocity"), std::string::npos) << log;
  EXPECT_NE(log.find("non-finite value"), std::string::npos) << log;
  EXPECT_EQ(o->position(), Vec3(0, 5, 0));
  EXPECT_EQ(rb.velocity(), Vec3());
}

TEST_F(BadInputTest, NonPositiveMassIsReportedAndStaysFinite) {
  for (float mass : {0.0f, -2.0f, NAN}) {
    Object* o = Ball("Ball", {0, 5, 0});
    testing::internal::CaptureStderr();
    Body(o).mass = mass;
    Run(10);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("mass must be above 0"), std::string::npos) << mass;
    EXPECT_EQ(log.find("mass", log.find("mass") + 4), std::string::npos) << "reported once";
    EXPECT_TRUE(std::isfinite(o->position().y)) << mass;
    engine.Destroy(o);
  }
}

}  // namespace
}  // namespace bg::test
