/*
 * Checks what the physics layer tells game code: contact and trigger callbacks, ray hits and layer
 * filtering. Event tests attach a log component to one or both objects, run steps and then count
 * the recorded lines or read the stored collisions. Ray tests place colliders, run a step so the
 * world takes them in, and compare hits with plain geometry. The distances given in the tests,
 * such as 10 m in 10 steps at 50 m/s, put one step at 0.02 s.
 */
#include <cmath>

#include "physics_fixture.h"

namespace bg::test {
namespace {

using EventsTest = PhysicsTest;

TEST_F(EventsTest, ContactBeginsOncePerPairWithTheImpactSpeed) {
  Object* ground = Ground();
  auto* groundLog = ground->AddComponent<EventLog>();
  const float drop = 3;
  Object* ball = Ball("Ball", {0, drop + 0.5f, 0});
  auto* log = ball->AddComponent<EventLog>();
  Run(150);  // falls, bounces a little, rests
  // The small bounces must not begin the contact again, so one entry is expected after the ball
  // has come to rest.
  ASSERT_EQ(log->contacts.size(), 1u);
  ASSERT_EQ(groundLog->contacts.size(), 1u);
  const Collision& c = log->contacts[0];
  EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
  // The ground has a collider but no body; seen from the ground, the same contact names the ball's
  // body.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.thisCollider, ball->GetComponent<Collider>());
  // Speed before impact: sqrt(2 g h), give or take a step of gravity.
  EXPECT_NEAR(c.relativeVelocity.Length(), std::sqrt(2 * kG * drop), 2 * kG * kDt);
  // The velocity is that of the object receiving the event relative to the other one, so the
  // falling ball sees it point down.
  EXPECT_LT(c.relativeVelocity.y, 0);
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
  const Collision& seenByGround = groundLog->contacts[0];
  EXPECT_EQ(seenByGround.rigidbody, &Body(ball));
  // The normal points from the other collider towards the receiver: up for the ball, down for the
  // ground.
  EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-3f);
}

TEST_F(EventsTest, BoxWithFourContactPointsBeginsOnce) {
  Ground();
  Object* box = Box("Box", {0, 1, 0});
  auto* log = box->AddComponent<EventLog>();
  Run(100);
  ASSERT_EQ(log->contacts.size(), 1u);
  EXPECT_GE(log->contacts[0].contactCount, 1);
  EXPECT_LE(log->contacts[0].contactCount, Collision::kMaxContacts);
}

// A trigger box reaching from -1 to 1 on each axis and a weightless ball of radius 0.25 that
// starts 3 m to its left, so nothing overlaps until a test moves something. Both carry a log,
// which lets a test check the events from either side.
class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    zone = engine.scene().CreateObject("Zone");
    zone->setPosition({0, 0, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    zoneLog = zone->AddComponent<EventLog>();
    walker = Ball("Walker", {-3, 0, 0}, 0.25f);
    Body(walker).useGravity = false;
    walkerLog = walker->AddComponent<EventLog>();
  }
  Object* zone;
  Object* walker;
  EventLog* zoneLog;
  EventLog* walkerLog;
};

// A contact kept through sleep is the same contact: waking on the spot begins nothing, and a box
// landing on a sleeping one begins for both.
TEST_F(EventsTest, ContactsLastThroughSleepAndBeginWhenSomethingLands) {
  Ground();
  Object* sleeper = Box("Sleeper", {0, 0.5f, 0});
  auto* log = sleeper->AddComponent<EventLog>();
  Run(200);
  // The rest of the test means something only if the box really sleeps, so a failure here ends it.
  ASSERT_TRUE(Body(sleeper).IsSleeping());
  ASSERT_EQ(log->Count("contact:Ground"), 1);
  Body(sleeper).WakeUp();
  Run(5);
  EXPECT_EQ(log->Count("contact:Ground"), 1);
  // The box is left to fall asleep again, so that the lander hits a sleeping body and not one just
  // woken.
  Run(200);
  ASSERT_TRUE(Body(sleeper).IsSleeping());
  auto* landerLog = Box("Lander", {0, 3, 0})->AddComponent<EventLog>();
  Run(60);
  EXPECT_EQ(log->Count("contact:Lander"), 1);
  EXPECT_EQ(landerLog->Count("contact:Sleeper"), 1);
  EXPECT_EQ(log->Count("contact:Ground"), 1);
}

TEST_F(TriggerTest, EnterStayLeaveAsABodyPassesThrough) {
  Body(walker).setVelocity({3, 0, 0});
  Run(100);  // 6 m: through the 2 m zone and out
  const std::vector<std::string>& lines = zoneLog->lines;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "enter:Walker");
  EXPECT_EQ(lines.back(), "leave:Walker");
  EXPECT_EQ(zoneLog->Count("enter:Walker"), 1);
  EXPECT_EQ(zoneLog->Count("leave:Walker"), 1);
  // About (2 m + 2 radii) / 3 m/s in steps.
  EXPECT_NEAR(zoneLog->Count("stay:Walker"), 2.5f / 3 / kDt, 3);
  EXPECT_EQ(walkerLog->Count("enter:Zone"), 1);
  EXPECT_EQ(walkerLog->Count("leave:Zone"), 1);
  EXPECT_TRUE(zoneLog->contacts.empty());
  EXPECT_NEAR(walker->position().x, -3 + 6, 1e-3f);  // triggers do not push
}

TEST_F(TriggerTest, KinematicBodyMovedByItsTransformTriggersToo) {
  Body(walker).isKinematic = true;
  for (int i = 0; i < 60; ++i) {
    // 0.1 m per step is 6 m in all. The ball overlaps the zone for about 2.5 m of it, or some 25
    // steps, well above the 10 stays asked for.
    walker->setPosition(walker->position() + Vec3(0.1f, 0, 0));
    Run(1);
  }
  EXPECT_EQ(zoneLog->Count("enter:Walker"), 1);
  EXPECT_EQ(zoneLog->Count("leave:Walker"), 1);
  EXPECT_GT(zoneLog->Count("stay:Walker"), 10);
}

// The leave event must still reach the walker although the other side of the pair has been
// destroyed, and no stay may follow it.
TEST_F(TriggerTest, DestroyedTriggerSaysLeave) {
  walker->setPosition({0, 0, 0});
  Run(3);
  EXPECT_EQ(walkerLog->Count("enter:Zone"), 1);
  engine.Destroy(zone);
  Run(2);
  EXPECT_EQ(walkerLog->Count("leave:Zone"), 1);
  // Taken after the leave event, so any later stay would raise the count.
  const int stays = walkerLog->Count("stay:Zone");
  Run(5);
  EXPECT_EQ(walkerLog->Count("stay:Zone"), stays);
}

TEST_F(TriggerTest, DisabledColliderLeavesAndReentersWhenEnabled) {
  walker->setPosition({0, 0, 0});
  Run(3);
  walker->GetComponent<Collider>()->SetEnabled(false);
  Run(2);
  EXPECT_EQ(zoneLog->Count("leave:Walker"), 1);
  walker->GetComponent<Collider>()->SetEnabled(true);
  Run(2);
  // The second enter is the proof: disabling ended the first overlap, and enabling starts a new
  // one without the ball having moved.
  EXPECT_EQ(zoneLog->Count("enter:Walker"), 2);
}

// Destroys whatever it touches, from inside the callback.
class Destroyer : public Component {
 public:
  // Destroys the other object while events are still being delivered, so later events of the same
  // step may concern an object that is already destroyed.
  void OnContactBegin(const Collision& c) override { engine().Destroy(&c.collider->object()); }
  void OnTriggerEnter(Collider& other) override { engine().Destroy(&other.object()); }
};

TEST_F(EventsTest, DestroyingFromCallbacksIsSafe) {
  Object* ground = Ground();
  ground->AddComponent<Destroyer>();
  // The starting heights rise from 1 to 2.2, so the balls land in different steps and destruction
  // happens in several of them.
  for (int i = 0; i < 5; ++i)
    Ball("Ball", {float(i) * 2, 1 + float(i) * 0.3f, 0});
  Object* zone = engine.scene().CreateObject("Zone");
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  zone->AddComponent<Destroyer>();
  zone->setPosition({20, 1, 0});
  Object* visitor = Ball("Visitor", {20, 3, 0});
  Run(100);
  EXPECT_FALSE(visitor->alive());
  int alive = 0;
  // The alive check matters if the walk still visits destroyed objects, and the name keeps the
  // ground and the zone out of the count.
  engine.scene().ForEachObject([&](Object& o) { alive += o.alive() && o.name() == "Ball"; });
  EXPECT_EQ(alive, 0);
}

struct RayCase {
  float height, angle;  // angle of the ray from straight down, degrees
};

TEST_F(EventsTest, RaycastDistanceOntoAPlane) {
  Object* plane = engine.scene().CreateObject("Plane");
  auto* mesh = plane->AddComponent<MeshCollider>();
  mesh->shape = MeshCollider::Shape::Plane;
  mesh->size = {100, 0, 100};
  Run(1);
  const RayCase cases[] = {{1, 0}, {2.5f, 0}, {2, 30}, {3, 60}};
  for (const RayCase& c : cases) {
    const Vec3 dir = Quat::AngleAxis(c.angle, Vec3::Forward()) * Vec3::Down();
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, c.height, 0}, dir, hit)) << c.height;
    // A ray leaning away from straight down travels height / cos(angle): from 3 m at 60 degrees
    // that is 3 / 0.5 = 6 m.
    EXPECT_NEAR(hit.distance, c.height / std::cos(c.angle * kDegToRad), 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_EQ(hit.rigidbody(), nullptr);
  }
  RaycastHit hit;
  // The plane is 5 m below, so a ray of 4.9 m must stop short of it.
  EXPECT_FALSE(
      physics->Raycast({0, 5, 0}, Vec3::Down(), 4.9f, Physics::kDefaultRaycastLayers, hit));
  EXPECT_FALSE(physics->Raycast({0, 5, 0}, Vec3::Up(), hit));
}

// Bullet's general convex cast lost centimetres on large boxes (2.8 cm on a 700 m ground).
TEST_F(EventsTest, RaycastDistanceOntoBoxesOfAnySizeAndTurn) {
  struct BoxCase {
    float width, turn;  // turn about the vertical, degrees
  };
  for (const BoxCase& b : {BoxCase{4, 0}, BoxCase{200, 0}, BoxCase{700, 0}, BoxCase{700, 30}}) {
    Object* ground = Ground(nullptr, Quat::AngleAxis(b.turn, Vec3::Up()));
    // The step that follows is needed for the new size to reach the shape before any ray is cast.
    ground->GetComponent<BoxCollider>()->size = {b.width, 1, b.width};
    Run(1);
    for (const RayCase& c : {RayCase{0.33f, 0}, RayCase{1.33f, 0}, RayCase{2, 30}}) {
      const Vec3 dir = Quat::AngleAxis(c.angle, Vec3::Forward()) * Vec3::Down();
      RaycastHit hit;
      // The rays start off centre but still land on the narrowest box: from 2 m at 30 degrees a
      // ray drifts 1.15 m sideways, and with the 0.2 m offset that is within its 2 m half width.
      ASSERT_TRUE(physics->Raycast({0.2f, c.height, 0.1f}, dir, hit)) << b.width;
      EXPECT_NEAR(hit.distance, c.height / std::cos(c.angle * kDegToRad), 1e-4f) << b.width;
      EXPECT_NEAR(hit.point.y, 0, 1e-4f) << b.width;
      EXPECT_NEAR(hit.normal.y, 1, 1e-4f) << b.width;
      EXPECT_EQ(&hit.collider->object(), ground);
    }
    RaycastHit hit;
    EXPECT_FALSE(
        physics->Raycast({0, 2, 0}, Vec3::Down(), 1.9f, Physics::kDefaultRaycastLayers, hit))
        << "short of the top";
    EXPECT_FALSE(physics->Raycast({0, 2, 0}, Vec3::Up(), hit)) << "away from it";
    engine.Destroy(ground);
    Run(1);
  }
}

// One ray from above meets, in order, a box on layer 8, a trigger, a box on the ignore layer and
// the ground. With layer 8 masked out it must pass all three and report the ground at 10 m; with
// the default mask it stops at the first box.
TEST_F(EventsTest, RaysSkipTriggersAndLayersOutsideTheMask) {
  Ground();
  Object* ignored = Box("Ignored", {0, 2, 0});
  ignored->setLayer(int(Physics::kIgnoreRaycastLayer));
  // Kinematic, so that gravity does not move the box out of its place during the step.
  Body(ignored).isKinematic = true;
  Object* zone = engine.scene().CreateObject("Zone");
  zone->setPosition({0, 4, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  Object* rider = Box("Rider", {0, 6, 0});
  rider->setLayer(8);
  Body(rider).isKinematic = true;
  Run(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 10, 0}, Vec3::Down(), 100,
                               ~(1u << 8) & Physics::kDefaultRaycastLayers, hit));
  EXPECT_EQ(&hit.collider->object(), engine.scene().FindByName("Ground"));
  EXPECT_NEAR(hit.distance, 10, 1e-4f);
  ASSERT_TRUE(physics->Raycast({0, 10, 0}, Vec3::Down(), hit));
  EXPECT_EQ(hit.rigidbody(), &Body(rider));
}

TEST_F(EventsTest, RaysSeeBodiesWhereTheLastStepLeftThem) {
  Object* ball = Ball("Ball", {0, 0, 0});
  Body(ball).useGravity = false;
  Body(ball).setVelocity({0, 0, 50});
  Run(10);  // 10 m along z
  RaycastHit hit;
  // The ray is aimed at where the ball is now, 10 m from where it was created, so stale bounds
  // would make it miss. The ball's top is 0.5 above its centre, hence 4.5 from a height of 5.
  ASSERT_TRUE(physics->Raycast({0, 5, ball->position().z}, Vec3::Down(), hit));
  EXPECT_EQ(hit.rigidbody(), &Body(ball));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(EventsTest, LayersCanIgnoreEachOther) {
  Ground()->setLayer(3);
  Object* ghost = Ball("Ghost", {0, 1, 0});
  ghost->setLayer(4);
  physics->IgnoreLayerCollision(3, 4);
  Run(50);
  // 50 steps are 1 s of falling, nearly 5 m, so a ball that passes the ground ends far below -1.
  EXPECT_LT(ghost->position().y, -1);
}

TEST_F(EventsTest, SceneDataCanMakeLayersIgnoreEachOther) {
  Ground()->setLayer(5);
  Object* ghost = Ball("Ghost", {0, 1, 0});
  ghost->setLayer(6);
  Object* kept = Ball("Kept", {3, 1, 0});
  kept->setLayer(7);
  // The pairs apply when the component is created, as scene data fills it before that.
  Object* filter = engine.scene().CreateObject("Filter");
  filter->SetActive(false);
  // The falling ball's layer comes first here, while the test above names the ground's first; the
  // pair works in both orders.
  filter->AddComponent<IgnoreLayerCollisions>()->pairs = {{6, 5}};
  filter->SetActive(true);
  Run(50);
  EXPECT_LT(ghost->position().y, -1) << "fell through the ground";
  // A ball of radius 0.5 resting on the ground has its centre at 0.5, which shows that only the
  // listed pair is ignored.
  EXPECT_NEAR(kept->position().y, 0.5f, 0.02f) << "other layers still collide";
}

}  // namespace
}  // namespace bg::test
