/*
 * Feeds the physics layer broken meshes, enormous colliders, non-finite values, bad masses and
 * huge iteration counts, and checks that it reports them or holds them in range while the
 * simulation stays finite. Tests that expect a report capture stderr, make the bad edit, run steps
 * and then search the log for the object's name or the message. Googletest allows one stderr
 * capture at a time, so each must be read back before the next begins. The engine, the physics
 * world and the object helpers come from the shared fixture.
 */
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using BadInputTest = PhysicsTest;

TEST_F(BadInputTest, BrokenMeshIsReportedAndCollidesWithNothing) {
  Object* o = engine.scene().CreateObject("Terrain");
  testing::internal::CaptureStderr();
  auto* mesh = o->AddComponent<MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 7 points past the two vertices, so the only triangle cannot be built.
  mesh->indices = {0, 1, 7};
  Run(1);  // the edit reaches the shape in the step
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("'Terrain'"), std::string::npos) << log;
  EXPECT_NE(log.find("triangle"), std::string::npos) << log;
  Object* ball = Ball("Ball", {0, 1, 0});
  // A second capture, begun after the first report was read, so that a repeat in the later steps
  // would show up by itself.
  testing::internal::CaptureStderr();
  Run(50);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reported when edited, not every step";
  EXPECT_LT(ball->position().y, -1);
}

// A collider made enormous (by its size, its object's scale or a parent's) would overflow the
// collision arithmetic: it is reported once and touches nothing, and a ball falling through
// where it is stays finite instead of being flung a billion kilometres away.
TEST_F(BadInputTest, CollidersTooLargeToSimulateTouchNothing) {
  struct Case {
    const char* name;
    // The wall is already parented when this runs, so a case can make it huge through its parent's
    // scale.
    void (*make)(Object& wall);
  };
  // The cases reach the limit by different routes: the collider's size, its own scale, its
  // parent's scale, and a height of 1e7 m, which is finite but far above 100 km.
  const Case cases[] = {
      {"a box sized 1e30",
       [](Object& o) {
         o.AddComponent<BoxCollider>()->size = {1e30f, 1, 1};
       }},
      {"a box scaled by 1e30",
       [](Object& o) {
         o.AddComponent<BoxCollider>();
         o.setLocalScale({1e30f, 1e30f, 1e30f});
       }},
      {"a sphere whose parent is scaled by 1e20",
       [](Object& o) {
         o.parent()->setLocalScale({1e20f, 1e20f, 1e20f});
         o.AddComponent<SphereCollider>()->radius = 1;
       }},
      {"a capsule 1e7 m tall", [](Object& o) { o.AddComponent<CapsuleCollider>()->height = 1e7f; }},
      {"a ramp scaled by 1e30",
       [](Object& o) {
         o.AddComponent<MeshCollider>()->shape = MeshCollider::Shape::Ramp;
         o.setLocalScale({1e30f, 1e30f, 1e30f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* holder = engine.scene().CreateObject(std::string("Holder ") + c.name);
    Object* wall = engine.scene().CreateObject("Wall", holder);
    wall->setPosition({0, -1, 0});
    // Capturing starts before the collider is made and ends after the steps, so the report is
    // caught whether it comes on creation or in a step.
    testing::internal::CaptureStderr();
    c.make(*wall);
    Object* ball = Ball("Ball", {0, 2, 0});
    Run(60);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("/Wall': collider is larger than 100 km or not finite once scaled"),
              std::string::npos)
        << log;
    EXPECT_TRUE(std::isfinite(ball->position().y));
    EXPECT_LT(ball->position().y, -1) << "fell through";
    // 60 steps of 0.02 s are 1.2 s of free fall, about 7 m, so the ball should be near -5. The
    // bounds tell that apart from resting on the wall and from being flung away.
    EXPECT_GT(ball->position().y, -100);
    EXPECT_LT(std::fabs(ball->position().x) + std::fabs(ball->position().z), 1e-3);
    engine.Destroy(holder);
    engine.Destroy(ball);
    Run(1);
  }
}

TEST_F(BadInputTest, MeshUnderABodyIsRefused) {
  Object* o = Box("Cart", {0, 5, 0});
  Object* child = engine.scene().CreateObject("Deck", o);
  testing::internal::CaptureStderr();
  child->AddComponent<MeshCollider>()->shape = MeshCollider::Shape::Plane;
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Cart/Deck"), std::string::npos) << log;
  // The collider does not attach to the cart's body, although its parent has one.
  EXPECT_EQ(child->GetComponent<MeshCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(BadInputTest, NonFiniteValuesNeverReachTheSimulation) {
  Object* o = Ball("Ball", {0, 5, 0});
  RigidBody& rb = Body(o);
  // Without gravity nothing valid moves the ball, so its position and velocity can be compared
  // exactly at the end.
  rb.useGravity = false;
  testing::internal::CaptureStderr();
  rb.AddForce({NAN, 0, 0});
  rb.setVelocity({INFINITY, 0, 0});
  Run(1);
  // The transform goes bad only after a step has dealt with the force and velocity, and the ball
  // must keep its last good position.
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
  // NaN needs its own case because it compares false with everything: a check for mass <= 0 would
  // let it through.
  for (float mass : {0.0f, -2.0f, NAN}) {
    Object* o = Ball("Ball", {0, 5, 0});
    testing::internal::CaptureStderr();
    Body(o).mass = mass;
    Run(10);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("mass must be above 0"), std::string::npos) << mass;
    // The second search starts 4 characters after the first match, just past the word, so it finds
    // only a further report.
    EXPECT_EQ(log.find("mass", log.find("mass") + 4), std::string::npos) << "reported once";
    EXPECT_TRUE(std::isfinite(o->position().y)) << mass;
    engine.Destroy(o);
  }
}

// Writes bad values every step, as a game stuck on a NaN would.
class WritesNaNEachStep : public Component {
 public:
  void OnPhysicsStep() override {
    auto* rb = GetComponent<RigidBody>();
    rb->AddForce({NAN, 0, 0});
    rb->setVelocity({0, INFINITY, 0});
    rb->setAngularVelocity({NAN, 0, 0});
    object().setPosition({0, NAN, 0});
  }
};

// Counts the places where the text occurs; each search resumes one character after the last match.
std::size_t Count(const std::string& log, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
    ++n;
  return n;
}

// Four kinds of bad value on two bodies must give eight reports over 150 steps. Two bodies show
// that a report for one does not silence the other, and four kinds that one message does not hide
// the next.
TEST_F(BadInputTest, RepeatedNonFiniteValuesAreReportedOncePerBody) {
  Object* a = Ball("A", {0, 5, 0});
  Object* b = Ball("B", {3, 5, 0});
  a->AddComponent<WritesNaNEachStep>();
  b->AddComponent<WritesNaNEachStep>();
  testing::internal::CaptureStderr();
  Run(150);
  const std::string log = testing::internal::GetCapturedStderr();
  for (const char* what : {"non-finite force", "non-finite velocity", "non-finite angular velocity",
                           "transform set to a non-finite value"}) {
    EXPECT_EQ(Count(log, std::string("'A': ") + what), 1u) << what << "\n" << log;
    EXPECT_EQ(Count(log, std::string("'B': ") + what), 1u) << what << "\n" << log;
  }
  EXPECT_TRUE(std::isfinite(a->position().y));
  EXPECT_TRUE(std::isfinite(Body(b).velocity().y));
}

// Bullet runs every iteration it is given; a count from scene data must not stall the step.
TEST_F(BadInputTest, HugeSolverIterationCountsAreHeldTo255) {
  Ground();
  Object* a = Box("A", {0, 0.5f, 0});
  Object* b = Box("B", {0, 1.5f, 0});
  Body(a).solverIterations = 2000000000;
  Body(b).solverIterations = -7;
  auto* joint = b->AddComponent<ConfigurableJoint>();
  joint->connectedBody = &Body(a);
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  Run(5);
  // The larger request wins over B's negative one and is cut to 255.
  EXPECT_EQ(physics->worldSolverIterations(), 255);
  Body(a).solverIterations = 3;
  Run(1);
  // With A at 3 and B still at -7 the world is back at its default, so an earlier high count does
  // not stick.
  EXPECT_EQ(physics->worldSolverIterations(), physics->defaultSolverIterations());
  physics->setDefaultSolverIterations(1 << 30);
  EXPECT_EQ(physics->defaultSolverIterations(), 255);
}

}  // namespace
}  // namespace bg::test
