#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, FallsFreelyForOneSecond) {
  Object* ball = Ball("Ball", {0, 100, 0});
  Body(ball).angularDrag = 0;
  Run(50);
  EXPECT_NEAR(Body(ball).velocity().y, -kG * 1.0f, 1e-3f);
  // Semi-implicit Euler runs ahead of 1/2 g t^2 by at most g*dt*t/2.
  const float fallen = 100 - ball->position().y;
  EXPECT_NEAR(fallen, 0.5f * kG, 0.5f * kG * kDt + 1e-3f);
  EXPECT_EQ(ball->position(), Body(ball).position());
}

TEST_F(RigidBodyTest, PosesReadBetweenStepsFollowTheSimulation) {
  // A body hanging below a turned, scaled holder, with a marker below the body: the poses are
  // read before each step, so a world pose kept from before the step would show.
  Object* holder = engine.scene().CreateObject("Holder");
  holder->setLocalRotation(Quat::Euler(0, 90, 0));
  holder->setLocalScale({2, 2, 2});
  Object* box = Box("Box", {0, 20, 0});
  box->SetParent(holder, true);
  Object* marker = engine.scene().CreateObject("Marker", box);
  marker->setLocalPosition({0, 0, 1});
  float lastY = box->position().y;
  for (int i = 0; i < 10; ++i) {
    (void)marker->position();
    Run(1);
    ASSERT_LT(box->position().y, lastY) << "step " << i;
    lastY = box->position().y;
    EXPECT_EQ(marker->position().y, box->TransformPoint({0, 0, 1}).y) << "step " << i;
    EXPECT_NEAR(box->position().y, holder->TransformPoint(box->localPosition()).y, 1e-4f);
  }
}

TEST_F(RigidBodyTest, GravityOffAndKinematicBodiesStayPut) {
  Object* floating = Ball("Floating", {0, 10, 0});
  Body(floating).useGravity = false;
  Object* kinematic = Ball("Kinematic", {5, 10, 0});
  Body(kinematic).isKinematic = true;
  Run(25);
  EXPECT_EQ(floating->position(), Vec3(0, 10, 0));
  EXPECT_EQ(kinematic->position(), Vec3(5, 10, 0));
}

struct InstantCase {
  ForceMode mode;
  float mass;
  float expectedSpeed;  // after 2 units of push along x
};

TEST_F(RigidBodyTest, ImpulseDependsOnMassVelocityChangeDoesNot) {
  const InstantCase cases[] = {{ForceMode::Impulse, 1, 2},
                               {ForceMode::Impulse, 4, 0.5f},
                               {ForceMode::VelocityChange, 1, 2},
                               {ForceMode::VelocityChange, 4, 2}};
  for (const InstantCase& c : cases) {
    Object* o = Ball("Ball", {0, 10, 0}, 0.5f, c.mass);
    RigidBody& rb = Body(o);
    rb.useGravity = false;
    rb.AddForce({2, 0, 0}, c.mode);
    // Applied when the next step starts.
    EXPECT_EQ(rb.velocity(), Vec3());
    Run(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-5f) << "mass " << c.mass;
    engine.Destroy(o);
  }
}

struct ContinuousCase {
  ForceMode mode;
  float mass;
  float expectedSpeed;  // after 1 s of 3 units along x
};

TEST_F(RigidBodyTest, ContinuousForceScalesWithMassAccelerationDoesNot) {
  const ContinuousCase cases[] = {{ForceMode::Force, 1, 3},
                                  {ForceMode::Force, 3, 1},
                                  {ForceMode::Acceleration, 1, 3},
                                  {ForceMode::Acceleration, 3, 3}};
  for (const ContinuousCase& c : cases) {
    Object* o = Ball("Ball", {0, 10, 0}, 0.5f, c.mass);
    Body(o).useGravity = false;
    auto* push = o->AddComponent<PushEachStep>();
    push->force = {3, 0, 0};
    push->mode = c.mode;
    Run(50);
    EXPECT_NEAR(Body(o).velocity().x, c.expectedSpeed, 1e-4f) << "mass " << c.mass;
    engine.Destroy(o);
  }
}

TEST_F(RigidBodyTest, ForceAddedInAStepActsForThatStepOnly) {
  Object* o = Ball("Ball", {0, 10, 0});
  RigidBody& rb = Body(o);
  rb.useGravity = false;
  rb.AddForce({5, 0, 0});
  Run(3);
  EXPECT_NEAR(rb.velocity().x, 5 * kDt, 1e-6f);
}

TEST_F(RigidBodyTest, AngularAccelerationIgnoresInertia) {
  for (float size : {0.5f, 2.0f}) {
    Object* o = Box("Box", {0, 10, 0}, Vec3(size, size, size), 7);
    RigidBody& rb = Body(o);
    rb.useGravity = false;
    rb.angularDrag = 0;
    rb.AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    Run(1);
    EXPECT_NEAR(rb.angularVelocity().y, 1, 1e-4f) << "size " << size;
    engine.Destroy(o);
  }
}

TEST_F(RigidBodyTest, DragTakesItsShareOfVelocityEachStep) {
  for (float drag : {0.0f, 0.5f, 2.0f}) {
    Object* o = Ball("Ball", {0, 10, 0});
    RigidBody& rb = Body(o);
    rb.useGravity = false;
    rb.drag = drag;
    rb.setVelocity({10, 0, 0});
    Run(50);
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 - drag * kDt, 50.0f), 1e-3f) << "drag " << drag;
    engine.Destroy(o);
  }
}

struct FreezeCase {
  int constraints;
  bool movesAlongX, fallsAlongY, turns;
};

TEST_F(RigidBodyTest, FrozenAxesDoNotMoveUnderForce) {
  const FreezeCase cases[] = {{kFreezeNone, true, true, true},
                              {kFreezeAll, false, false, false},
                              {kFreezePositionY, true, false, true},
                              {kFreezePositionX | kFreezeRotation, false, true, false}};
  for (const FreezeCase& c : cases) {
    Object* o = Box("Box", {0, 10, 0});
    RigidBody& rb = Body(o);
    rb.setVelocity({0, 3, 0});
    Run(1);
    rb.constraints = c.constraints;
    auto* push = o->AddComponent<PushEachStep>();
    push->force = {10, 0, 0};
    push->torque = {0, 0, 5};
    const Vec3 start = o->position();
    Run(25);
    const Vec3 moved = o->position() - start;
    EXPECT_EQ(std::fabs(moved.x) > 0.1f, c.movesAlongX) << c.constraints;
    EXPECT_EQ(std::fabs(moved.y) > 0.01f, c.fallsAlongY) << c.constraints;
    EXPECT_EQ(Angle(o->rotation(), Quat::Identity()) > 1, c.turns) << c.constraints;
    engine.Destroy(o);
  }
}

TEST_F(RigidBodyTest, AngularSpeedLimitAndUnlimitedSpin) {
  Object* limited = Ball("Limited", {0, 10, 0});
  Object* free = Ball("Free", {5, 10, 0});
  for (Object* o : {limited, free}) {
    Body(o).useGravity = false;
    Body(o).angularDrag = 0;
    Body(o).setAngularVelocity({0, 100, 0});
  }
  Body(free).maxAngularVelocity = INFINITY;
  Run(1);
  EXPECT_NEAR(Body(limited).angularVelocity().y, 7, 1e-3f);
  EXPECT_NEAR(Body(free).angularVelocity().y, 100, 1e-3f);
  // 2 rad in one step: beyond what Bullet integrates by itself (pi/4).
  EXPECT_NEAR(Angle(free->rotation(), Quat::Identity()), 2 * kRadToDeg, 0.05f);
}

struct TipCase {
  float offsetX;
  float expectedSign;  // of the top's x movement
};

TEST_F(RigidBodyTest, ShiftedCenterOfMassDecidesWhichWayItTips) {
  Ground();
  const TipCase cases[] = {{0.6f, 1}, {-0.6f, -1}};
  for (const TipCase& c : cases) {
    Object* o = Box("Pole", {0, 1.5f, 0}, {1, 3, 1});
    RigidBody& rb = Body(o);
    rb.setCenterOfMass({c.offsetX, 0, 0});
    EXPECT_EQ(rb.centerOfMass(), Vec3(c.offsetX, 0, 0));
    Run(150);
    EXPECT_GT(o->up().x * c.expectedSign, 0.5f) << "offset " << c.offsetX;
    engine.Destroy(o);
  }
  Object* centred = Box("Centred", {0, 1.5f, 0}, {1, 3, 1});
  Body(centred).setCenterOfMass({0.6f, 0, 0});
  Body(centred).ResetCenterOfMass();
  Run(150);
  EXPECT_GT(centred->up().y, 0.999f);
}

TEST_F(RigidBodyTest, ColliderOnAChildBelongsToTheBodyAbove) {
  Ground();
  Object* root = Box("Root", {0, 3, 0});
  Object* child = engine.scene().CreateObject("Foot", root);
  child->setLocalPosition({0, -2, 0});
  child->AddComponent<BoxCollider>();
  Run(100);
  EXPECT_EQ(child->GetComponent<BoxCollider>()->attachedRigidbody(), &Body(root));
  // The equal-volume boxes put the centre of mass halfway; the foot rests on the ground.
  EXPECT_NEAR(Body(root).centerOfMass().y, -1, 1e-5f);
  EXPECT_NEAR(child->position().y, 0.5f, 0.05f);
}

struct CapsuleCase {
  CapsuleCollider::Direction direction;
  float restingHeight;  // of the centre on the ground
};

TEST_F(RigidBodyTest, CapsulesRestOnTheirSides) {
  Ground();
  const CapsuleCase cases[] = {{CapsuleCollider::Direction::Y, 1.0f},
                               {CapsuleCollider::Direction::X, 0.5f},
                               {CapsuleCollider::Direction::Z, 0.5f}};
  for (const CapsuleCase& c : cases) {
    Object* o = engine.scene().CreateObject("Capsule");
    o->setPosition({0, 3, 0});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2;
    capsule->direction = c.direction;
    o->AddComponent<RigidBody>()->constraints = kFreezeRotation;
    Run(100);
    EXPECT_NEAR(o->position().y, c.restingHeight, 0.02f) << int(c.direction);
    engine.Destroy(o);
    Run(1);
  }
}

TEST_F(RigidBodyTest, ColliderEditsTakeEffectInTheNextStep) {
  Ground();
  Object* ball = Ball("Ball", {0, 0.5f, 0});
  Run(20);
  ball->GetComponent<SphereCollider>()->radius = 1;
  Run(50);
  EXPECT_NEAR(ball->position().y, 1, 0.02f);
  ball->GetComponent<SphereCollider>()->center = {0, 1, 0};
  Run(50);
  EXPECT_NEAR(ball->position().y, 0, 0.02f);
}

TEST_F(RigidBodyTest, WritingTheTransformTeleportsAndKeepsVelocity) {
  Object* o = Ball("Ball", {0, 10, 0});
  RigidBody& rb = Body(o);
  rb.useGravity = false;
  rb.setVelocity({1, 0, 0});
  Run(5);
  o->setPosition({50, 20, 0});
  Run(1);
  EXPECT_NEAR(o->position().x, 50 + 1 * kDt, 1e-4f);
  EXPECT_NEAR(o->position().y, 20, 1e-5f);
  EXPECT_EQ(rb.velocity(), Vec3(1, 0, 0));
}

TEST_F(RigidBodyTest, SleepsWhenAllowedAndWakesOnForce) {
  Ground();
  Object* sleeper = Box("Sleeper", {0, 0.5f, 0});
  Object* insomniac = Box("Insomniac", {3, 0.5f, 0});
  Body(insomniac).sleepThreshold = 0;
  Run(200);
  EXPECT_TRUE(Body(sleeper).IsSleeping());
  EXPECT_FALSE(Body(insomniac).IsSleeping());
  Body(sleeper).AddForce({0, 500, 0});
  Run(1);
  EXPECT_FALSE(Body(sleeper).IsSleeping());
  EXPECT_GT(Body(sleeper).velocity().y, 1);
}

// Bodies resting apart on one static ground are islands of their own: a few bodies dropped
// among a settled grid wake only the ones they land on, and a body kept awake wakes nobody.
TEST_F(RigidBodyTest, SettledGridStaysAsleepWhenAFewBodiesLandAmongIt) {
  Ground();
  std::vector<RigidBody*> grid;
  for (int i = 0; i < 100; ++i)
    grid.push_back(&Body(Box("Grid", {float(i % 10) * 1.5f, 0.5f, float(i / 10) * 1.5f})));
  Body(Box("Insomniac", {-3, 0.5f, 0})).sleepThreshold = 0;
  auto sleeping = [&] {
    return std::count_if(grid.begin(), grid.end(), [](RigidBody* rb) { return rb->IsSleeping(); });
  };
  Run(200);
  ASSERT_EQ(sleeping(), 100);
  std::vector<Object*> dropped;
  for (int k : {11, 44, 77})
    dropped.push_back(Box("Dropped", grid[k]->position() + Vec3(0, 3, 0)));
  for (int step = 0; step < 150; ++step) {
    Run(1);
    ASSERT_GE(sleeping(), 97) << "step " << step;
  }
  Run(200);
  EXPECT_EQ(sleeping(), 100);
  for (Object* o : dropped)
    EXPECT_TRUE(Body(o).IsSleeping());
}

// Game code edits a sleeping body's fields directly: each edit takes effect at the next step as
// it would on an awake body, and the neighbours it leaves alone sleep on.
TEST_F(RigidBodyTest, EditsOfASleepingBodyTakeEffectAndLeaveItsNeighboursAsleep) {
  struct Edit {
    const char* name;
    std::function<void(Object&)> apply;
    std::function<void(Object&)> check;  // after 50 steps
  };
  const std::vector<Edit> edits = {
      {"teleport",
       [](Object& o) {
         o.setPosition({0, 5, 0});
       },
       [](Object& o) { EXPECT_LT(o.position().y, 5 - 1); }},
      {"bigger collider",
       [](Object& o) {
         o.GetComponent<BoxCollider>()->size = {2, 2, 2};
       },
       [](Object& o) { EXPECT_NEAR(o.position().y, 1, 0.02f); }},
      {"collider becomes a trigger",
       [](Object& o) { o.GetComponent<BoxCollider>()->isTrigger = true; },
       [](Object& o) { EXPECT_LT(o.position().y, -1); }},
      {"never sleeps", [](Object& o) { Body(&o).sleepThreshold = 0; },
       [](Object& o) { EXPECT_FALSE(Body(&o).IsSleeping()); }},
      {"kinematic", [](Object& o) { Body(&o).isKinematic = true; },
       [](Object& o) { EXPECT_FALSE(Body(&o).IsSleeping()); }},
      {"heavier", [](Object& o) { Body(&o).mass = 4; },
       [](Object& o) { EXPECT_NEAR(Body(&o).inertiaTensor().x, 4.0f / 6, 1e-4f); }},
      {"more solver iterations", [](Object& o) { Body(&o).solverIterations = 300; },
       [this](Object&) { EXPECT_EQ(physics->worldSolverIterations(), 255); }},
      {"velocity",
       [](Object& o) {
         Body(&o).setVelocity({0, 3, 0});
       },
       [](Object& o) { EXPECT_NEAR(o.position().y, 0.5f, 0.02f); }},  // up and down again
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    EngineInternals::Of(engine).NewEmptyScene("Edits");
    Ground();
    Object* sleeper = Box("Sleeper", {0, 0.5f, 0});
    Object* neighbour = Box("Neighbour", {3, 0.5f, 0});
    Body(Box("Insomniac", {-3, 0.5f, 0})).sleepThreshold = 0;
    Run(200);
    ASSERT_TRUE(Body(sleeper).IsSleeping());
    edit.apply(*sleeper);
    Run(1);
    EXPECT_TRUE(Body(neighbour).IsSleeping());
    Run(49);
    edit.check(*sleeper);
  }
}

TEST_F(RigidBodyTest, BodiesAsleepOnStaticGeometryWakeWhenItMoves) {
  Object* ground = Ground();
  Object* sleeper = Box("Sleeper", {0, 0.5f, 0});
  Run(200);
  ASSERT_TRUE(Body(sleeper).IsSleeping());
  ground->setPosition(ground->position() - Vec3(0, 1, 0));
  Run(50);
  EXPECT_NEAR(sleeper->position().y, -0.5f, 0.05f);
}

// A component that checks that game code sees the simulated pose, in steps and frames alike.
class PoseProbe : public Component {
 public:
  bool sawTruePose = true;
  void OnPhysicsStep() override { Check(); }
  void OnFrame() override { Check(); }
  void Check() {
    auto* rb = GetComponent<RigidBody>();
    if (!(object().position() == rb->position())) sawTruePose = false;
  }
};

// 60 Hz frames on 50 Hz physics: some frames run no step and some run two. The body is drawn
// (with what hangs below it) at an even pace; its transform stays the simulated pose, which
// steps unevenly, and a body without interpolation is drawn there.
TEST_F(RigidBodyTest, BodiesAreDrawnBetweenStepsWhileTheirTransformHoldsTheSimulatedPose) {
  for (RigidBodyInterpolation mode :
       {RigidBodyInterpolation::Interpolate, RigidBodyInterpolation::Extrapolate,
        RigidBodyInterpolation::None}) {
    SCOPED_TRACE(int(mode));
    Object* o = Ball("Ball", {0, 10, 0});
    Object* child = engine.scene().CreateObject("Lamp");
    child->SetParent(o, false);
    child->setLocalPosition({0, 1, 0});
    RigidBody& rb = Body(o);
    rb.useGravity = false;
    rb.interpolation = mode;
    rb.setVelocity({3, 0, 0});
    auto* probe = o->AddComponent<PoseProbe>();
    float lastDrawn = RenderTransformOf(*o).position.x;
    float minDrawnStep = 1e9f, maxDrawnStep = 0, minStep = 1e9f;
    float last = o->position().x;
    for (int frame = 0; frame < 120; ++frame) {
      engine.Tick(1.0f / 60);
      const Object::WorldTransform drawn = RenderTransformOf(*o);
      EXPECT_NEAR((RenderTransformOf(*child).position - drawn.position).y, 1, 1e-5f);
      if (frame > 2) {
        minDrawnStep = std::min(minDrawnStep, drawn.position.x - lastDrawn);
        maxDrawnStep = std::max(maxDrawnStep, drawn.position.x - lastDrawn);
        minStep = std::min(minStep, o->position().x - last);
      }
      lastDrawn = drawn.position.x;
      last = o->position().x;
      // Interpolation shows the past, up to a step behind; extrapolation guesses ahead.
      const float shown = drawn.position.x - rb.position().x;
      if (mode == RigidBodyInterpolation::Interpolate) {
        EXPECT_LE(shown, 1e-5f);
        EXPECT_GE(shown, -3 * kDt - 1e-5f);
      } else if (mode == RigidBodyInterpolation::Extrapolate) {
        EXPECT_GE(shown, -1e-5f);
        EXPECT_LE(shown, 3 * kDt + 1e-5f);
      } else {
        EXPECT_EQ(shown, 0);
      }
    }
    if (mode == RigidBodyInterpolation::None) {
      EXPECT_LT(minDrawnStep, 1e-6f);  // judders: frames without a step do not move it
    } else {
      EXPECT_NEAR(minDrawnStep, 3.0f / 60, 1e-3f);
      EXPECT_NEAR(maxDrawnStep, 3.0f / 60, 1e-3f);
    }
    EXPECT_LT(minStep, 1e-6f);  // the transform itself moves only in steps
    EXPECT_TRUE(probe->sawTruePose);
    // Moved by game code after the frame's steps: drawn where it was put.
    o->setPosition({-5, 10, 0});
    EXPECT_EQ(RenderTransformOf(*o).position.x, -5);
    engine.Destroy(o);
  }
}

TEST_F(RigidBodyTest, SolverIterationsUseTheLargestAsked) {
  Ball("A", {0, 10, 0})->GetComponent<RigidBody>()->solverIterations = 4;
  Ball("B", {3, 10, 0})->GetComponent<RigidBody>()->solverIterations = 20;
  Run(1);
  EXPECT_EQ(physics->worldSolverIterations(), 20);
}

// A resting body's settings are compared with the last ones pushed as one block of the
// component's memory: a setting declared outside it would be an edit never noticed.
TEST_F(RigidBodyTest, EverySettingLiesInTheBlockComparedForEdits) {
  EXPECT_TRUE(detail::BodySettings::Covers(Body(Box("Box", {0, 0.5f, 0}))));
}

// Set-up rebuilds a body once for a batch of colliders; whatever reads the body right after
// must still see every collider, whichever came first.
TEST_F(RigidBodyTest, CollidersAddedOneByOneCountAtOnce) {
  for (bool bodyFirst : {true, false}) {
    SCOPED_TRACE(bodyFirst ? "body first" : "colliders first");
    EngineInternals::Of(engine).NewEmptyScene("Batch");
    Object* o = engine.scene().CreateObject("Heap");
    o->setPosition({0, 10, 0});
    o->SetActive(false);  // filled first, registered in component order, as scenes load
    if (bodyFirst) o->AddComponent<RigidBody>()->mass = 3;
    for (int i = 0; i < 3; ++i)  // unit cubes at x = 0, 2, 4
      o->AddComponent<BoxCollider>()->center = {2.0f * float(i), 0, 0};
    if (!bodyFirst) o->AddComponent<RigidBody>()->mass = 3;
    o->SetActive(true);
    RigidBody& body = Body(o);
    EXPECT_NEAR(body.centerOfMass().x, 2, 1e-5f);
    EXPECT_NEAR(body.worldCenterOfMass().x, 2, 1e-5f);
    // Each cube: 1 kg, 1/6 kg m^2 of its own, plus 1 kg * 4 m^2 for the outer two about y.
    EXPECT_NEAR(body.inertiaTensor().y, 3.0f / 6 + 8, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({10, 10, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), &body);
    Run(10);  // falls as one piece
    EXPECT_NEAR(body.position().x, 0, 1e-4f);
    EXPECT_LT(body.position().y, 10);
  }
}

}  // namespace
}  // namespace bg::test
