// Sphere and capsule casts and overlap tests against geometry whose answers are worked out by
// hand: static boxes, triangle meshes (ramp, plane, a lone triangle) and dynamic bodies.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace bg::test {
namespace {

constexpr float kTolerance = 1e-3f;  // casts stop within 0.1 mm of the surface

class QueryTest : public PhysicsTest {
 protected:
  QueryTest() {
    Ground();                                 // top face at y = 0
    StaticBox("Wall", {5, 1, 0}, {1, 2, 4});  // faces at x = 4.5 and 5.5, top at y = 2
    Mesh("Ramp", {0, 0, 10}, MeshCollider::Shape::Ramp, {2, 1, 4});  // y = (z - 8) / 4
    Mesh("Shelf", {-10, 0.5f, 0}, MeshCollider::Shape::Plane, {4, 0, 4});
    Mesh("Roof", {10, 2, 0}, MeshCollider::Shape::Triangles, {},
         {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2});
    Object* ball = Ball("Ball", {0, 5, -5});
    Body(ball).useGravity = false;
    // A body of two colliders: a box on the root and a sphere on a child 1 m to its +x.
    Object* cart = Box("Cart", {-5, 5, -5}, {1, 1, 1});
    Body(cart).useGravity = false;
    Object* wheel = engine.scene().CreateObject("Wheel", cart);
    wheel->setLocalPosition({1, 0, 0});
    wheel->AddComponent<SphereCollider>()->radius = 0.25f;
    Run(1);
  }

  Object* StaticBox(const std::string& name, Vec3 position, Vec3 size) {
    Object* o = engine.scene().CreateObject(name);
    o->setPosition(position);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }

  Object* Mesh(const std::string& name, Vec3 position, MeshCollider::Shape shape, Vec3 size,
               std::vector<Vec3> vertices = {}, std::vector<int> indices = {}) {
    Object* o = engine.scene().CreateObject(name);
    o->setPosition(position);
    o->SetActive(false);  // registers once its shape is set
    auto* mesh = o->AddComponent<MeshCollider>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    o->SetActive(true);
    return o;
  }

  std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders)
      names.push_back(c->object().name());
    return names;
  }
};

struct CastCase {
  const char* what;
  Vec3 point1, point2;  // the same point for a sphere
  float radius;
  Vec3 direction;
  const char* hit;  // object name, or nullptr for a miss
  float distance;
  Vec3 point, normal;
};

const float kRoot17 = std::sqrt(17.0f);
// Sphere of 0.25 dropped at z = 10 onto the ramp's slope 4y - z + 8 = 0 (normal (0, 4, -1)/√17):
// its centre stops 0.25 from the plane, at y = 0.5 + 0.25 √17 / 4.
const float kRampStop = 0.5f + 0.0625f * kRoot17;

const CastCase kCasts[] = {
    {"sphere onto the ground",
     {0, 3, 0},
     {0, 3, 0},
     0.5f,
     {0, -1, 0},
     "Ground",
     2.5f,
     {0, 0, 0},
     {0, 1, 0}},
    {"sphere into a wall face",
     {0, 1, 0},
     {0, 1, 0},
     0.5f,
     {2, 0, 0},
     "Wall",
     4.0f,
     {4.5f, 1, 0},
     {-1, 0, 0}},
    {"sphere onto the wall's top edge",
     {3, 2.3f, 0},
     {3, 2.3f, 0},
     0.5f,
     {1, 0, 0},
     "Wall",
     1.1f,
     {4.5f, 2, 0},
     {-0.8f, 0.6f, 0}},
    {"sphere onto a ramp",
     {0, 5, 10},
     {0, 5, 10},
     0.25f,
     {0, -1, 0},
     "Ramp",
     5 - kRampStop,
     {0, kRampStop - 1 / kRoot17, 10 + 0.25f / kRoot17},
     {0, 4 / kRoot17, -1 / kRoot17}},
    {"sphere onto a plane mesh",
     {-10, 4, 0},
     {-10, 4, 0},
     0.5f,
     {0, -1, 0},
     "Shelf",
     3.0f,
     {-10, 0.5f, 0},
     {0, 1, 0}},
    {"sphere up into a lone triangle",
     {10, 0.5f, 0},
     {10, 0.5f, 0},
     0.3f,
     {0, 1, 0},
     "Roof",
     1.2f,
     {10, 2, 0},
     {0, -1, 0}},
    {"sphere into a dynamic body",
     {0, 5, 0},
     {0, 5, 0},
     0.5f,
     {0, 0, -1},
     "Ball",
     4.0f,
     {0, 5, -4.5f},
     {0, 0, 1}},
    {"sphere into a body's child collider",
     {-2, 5, -5},
     {-2, 5, -5},
     0.25f,
     {-1, 0, 0},
     "Wheel",
     1.5f,
     {-3.75f, 5, -5},
     {1, 0, 0}},
    {"upright capsule onto the ground",
     {0, 1.5f, 0},
     {0, 2.5f, 0},
     0.5f,
     {0, -1, 0},
     "Ground",
     1.0f,
     {0, 0, 0},
     {0, 1, 0}},
    {"lying capsule into a wall",
     {-1, 1, 0},
     {1, 1, 0},
     0.5f,
     {1, 0, 0},
     "Wall",
     3.0f,
     {4.5f, 1, 0},
     {-1, 0, 0}},
    {"lying capsule onto the ground",
     {-1, 3, 0},
     {1, 3, 0},
     0.5f,
     {0, -1, 0},
     "Ground",
     2.5f,
     {0, 0, 0},
     {0, 1, 0}},
    {"sphere into open air", {0, 3, 0}, {0, 3, 0}, 0.5f, {0, 1, 0}, nullptr, 0, {}, {}},
    {"sphere past the wall's end", {0, 1, 3}, {0, 1, 3}, 0.5f, {1, 0, 0}, nullptr, 0, {}, {}},
};

TEST_F(QueryTest, CastsMeetKnownGeometryAtHandComputedDistances) {
  for (const CastCase& c : kCasts) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool sphere = c.point1 == c.point2;
    const bool found =
        sphere ? physics->SphereCast(c.point1, c.radius, c.direction, hit, 20)
               : physics->CapsuleCast(c.point1, c.point2, c.radius, c.direction, hit, 20);
    ASSERT_EQ(found, c.hit != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->object().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, kTolerance);
    // Lying shapes touch flat faces along a line: only the contact's height is defined there.
    if (sphere) {
      EXPECT_LT((hit.point - c.point).Length(), kTolerance);
    }
    EXPECT_LT((hit.normal - c.normal).Length(), kTolerance);
  }
}

// Casts of many sizes in every direction through the whole scene, each checked against what
// it claims: nothing overlaps the sphere anywhere before the hit, it touches the collider hit
// there, the contact lies one radius from its centre along the normal, and it gets no further
// than a ray from its centre.
TEST_F(QueryTest, CastHitsAreConsistentWithOverlapsAndRays) {
  uint32_t state = 12345;
  auto random = [&](float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
  };
  std::vector<Collider*> out;
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const float radius = random(0.01f, 0.6f);
    const Vec3 from(random(-12, 12), random(radius + 0.05f, 6), random(-7, 13));
    const Vec3 direction = Vec3(random(-1, 1), random(-1, 1), random(-1, 1)).Normalized();
    if (physics->OverlapSphere(from, radius, ~0u, out) > 0) continue;  // starts in contact
    SCOPED_TRACE(testing::Message()
                 << "r " << radius << " from " << from.x << " " << from.y << " " << from.z
                 << " along " << direction.x << " " << direction.y << " " << direction.z);
    RaycastHit hit, ray;
    const bool found = physics->SphereCast(from, radius, direction, 30, ~0u, hit);
    const float reach = found ? hit.distance : 30;
    for (int k = 0; k < 32; ++k) {
      const float along = reach * float(k) / 32 - 2e-3f;
      if (along > 0) {
        EXPECT_EQ(physics->OverlapSphere(from + direction * along, radius, ~0u, out), 0)
            << "overlaps before the hit, at " << along;
      }
    }
    if (!found) continue;
    ++hits;
    const Vec3 center = from + direction * hit.distance;
    physics->OverlapSphere(center, radius + 2e-3f, ~0u, out);
    EXPECT_NE(std::find(out.begin(), out.end(), hit.collider), out.end());
    EXPECT_LT((hit.point + hit.normal * radius - center).Length(), 2e-3f);
    if (physics->Raycast(from, direction, 30, ~0u, ray)) {
      EXPECT_LE(hit.distance, ray.distance + 1e-3f);
    }
  }
  EXPECT_GT(hits, 100);
}

TEST_F(QueryTest, CastsReportTheBodyOfTheColliderHit) {
  RaycastHit hit;
  ASSERT_TRUE(physics->SphereCast({-2, 5, -5}, 0.25f, {-1, 0, 0}, hit, 20));
  ASSERT_NE(hit.rigidbody(), nullptr);
  EXPECT_EQ(hit.rigidbody()->object().name(), "Cart");
}

// A box hundreds of metres long (the park's fence) beside shapes of centimetres: the contact is
// found on the part of the box within reach, as precisely as on a small one. Cast at the whole
// box, some radii missed it and others stopped short.
TEST_F(QueryTest, ALongWallIsMetAsExactlyAsAShortOne) {
  Object* fence = engine.scene().CreateObject("Fence");
  fence->setPosition({180, 9.7f, 0});
  fence->SetActive(false);
  fence->AddComponent<BoxCollider>()->size = {0.4f, 3, 361};  // near face at x = 179.8
  fence->SetActive(true);
  Run(0.1f);
  const Vec3 from{177.075f, 9.72179f, 19.3206f}, to{180.749f, 10.4984f, 21.9194f};
  const Vec3 way = (to - from).Normalized();
  for (float radius : {0.01f, 0.05f, 0.1f, 0.2f, 0.5f}) {
    RaycastHit hit;
    ASSERT_TRUE(physics->SphereCast(from, radius, way, hit, 10)) << radius;
    EXPECT_EQ(hit.collider->object().name(), "Fence") << radius;
    EXPECT_NEAR(hit.distance, (179.8f - radius - from.x) / way.x, kTolerance) << radius;
    EXPECT_LT((hit.normal - Vec3::Left()).Length(), kTolerance) << radius;
    std::vector<Collider*> touching;
    const Vec3 against = from + way * (hit.distance + 2 * kTolerance);
    physics->OverlapSphere(against, radius, ~0u, touching);
    EXPECT_EQ(Names(touching), std::vector<std::string>{"Fence"}) << radius;
  }
}

TEST_F(QueryTest, MaxDistanceCutsTheCastShort) {
  RaycastHit hit;
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, hit, 2.4f));
  EXPECT_TRUE(physics->SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, hit, 2.6f));
}

// A shape that starts in contact: in the way when moving into it, ignored when moving away or
// along it (a body resting on the ground casts sideways).
TEST_F(QueryTest, StartingInContactBlocksOnlyMovesIntoTheCollider) {
  struct Case {
    const char* what;
    float height;  // of the sphere's centre; radius 0.5
    Vec3 direction;
    const char* hit;
    float distance;
  };
  const Case cases[] = {
      {"sunk 5 cm, down", 0.45f, {0, -1, 0}, "Ground", 0},
      {"resting, down", 0.5f, {0, -1, 0}, "Ground", 0},
      {"sunk 5 cm, slanting down", 0.45f, {1, -0.2f, 0}, "Ground", 0},
      {"sunk 5 cm, up", 0.45f, {0, 1, 0}, nullptr, 0},
      {"sunk 5 cm, sideways", 0.45f, {1, 0, 0}, "Wall", 4.0f},
      {"resting, sideways", 0.5f, {1, 0, 0}, "Wall", 4.0f},
      {"centre inside the ground, down", -0.1f, {0, -1, 0}, "Ground", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = physics->SphereCast({0, c.height, 0}, 0.5f, c.direction, hit, 20);
    ASSERT_EQ(found, c.hit != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->object().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, kTolerance);
    if (c.distance == 0) {
      EXPECT_GT(hit.normal.y, 0.99f);
    }
  }
}

TEST_F(QueryTest, CastsAndOverlapsFollowTheLayerMaskAndSkipTriggers) {
  Object* ignored = StaticBox("Ignored", {0, 1, 2}, {1, 1, 1});
  ignored->setLayer(int(Physics::kIgnoreRaycastLayer));
  Object* zone = StaticBox("Zone", {0, 1, -2}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  Run(1);
  RaycastHit hit;
  // The default mask passes layer 2; the trigger is never hit.
  ASSERT_TRUE(physics->SphereCast({0, 1, 0}, 0.2f, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->object().name(), "Ramp");
  ASSERT_TRUE(physics->SphereCast({0, 1, 0}, 0.2f, {0, 0, 1}, 20, ~0u, hit));
  EXPECT_EQ(hit.collider->object().name(), "Ignored");
  EXPECT_NEAR(hit.distance, 1.3f, kTolerance);
  EXPECT_FALSE(physics->CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.2f, {0, 0, -1}, 4, ~0u, hit));
  // A mask without layer 0 sees no ground.
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 20, ~1u, hit));

  std::vector<Collider*> out;
  EXPECT_EQ(physics->OverlapSphere({0, 1, 0}, 1.6f, ~0u, out), 2);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ground", "Ignored"}));
  physics->OverlapSphere({0, 1, 0}, 1.6f, physics->defaultRaycastLayers(), out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ground"}));
  physics->OverlapSphere({0, 1, 0}, 1.6f, ~1u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ignored"}));
}

TEST_F(QueryTest, OverlapsListEachColliderOnceInCreationOrder) {
  std::vector<Collider*> out = {nullptr, nullptr};  // replaced, not appended to
  // Reaches x = 5.6 and y = -0.6: into the wall and the ground.
  EXPECT_EQ(physics->OverlapSphere({4, 1, 0}, 1.6f, ~0u, out), 2);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ground", "Wall"}));
  // Slope, bottom and sides of the ramp overlap at once: still one entry.
  physics->OverlapSphere({0, 0.5f, 10}, 1.5f, ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ground", "Ramp"}));
  // Both colliders of one body.
  physics->OverlapCapsule({-5.5f, 5, -5}, {-3.5f, 5, -5}, 0.1f, ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Cart", "Wheel"}));
  physics->OverlapCapsule({0, 3, 0}, {0, 4, 0}, 0.5f, ~0u, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(QueryTest, OverlapBoxIsExactAtFacesAndTurnsWithItsOrientation) {
  std::vector<Collider*> out;
  // 1 cm short of the wall's face at x = 4.5, then 1 cm into it.
  physics->OverlapBox({4, 1, 0}, {0.49f, 0.5f, 0.5f}, Quat::Identity(), ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{}));
  physics->OverlapBox({4, 1, 0}, {0.51f, 0.5f, 0.5f}, Quat::Identity(), ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Wall"}));
  // A thin plank 1.2 m long: along z it stays clear of the wall, turned to x it reaches it.
  physics->OverlapBox({4, 1, 0}, {0.05f, 0.05f, 0.6f}, Quat::Identity(), ~0u, out);
  EXPECT_TRUE(out.empty());
  physics->OverlapBox({4, 1, 0}, {0.05f, 0.05f, 0.6f}, Quat::AngleAxis(90, Vec3::Up()), ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Wall"}));
}

TEST_F(QueryTest, QueriesFollowBodiesThatMoved) {
  Object* ball = engine.scene().FindByName("Ball");
  Body(ball).useGravity = true;
  Run(25);  // falls about 1.2 m
  const float y = Body(ball).position().y;
  ASSERT_LT(y, 4.0f);
  RaycastHit hit;
  ASSERT_TRUE(physics->SphereCast({0, y, 0}, 0.5f, {0, 0, -1}, hit, 20));
  EXPECT_EQ(hit.collider->object().name(), "Ball");
  EXPECT_NEAR(hit.distance, 4.0f, kTolerance);
  std::vector<Collider*> out;
  physics->OverlapSphere({0, y, -5}, 0.1f, ~0u, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Ball"}));
}

TEST_F(QueryTest, BadInputsFindNothing) {
  RaycastHit hit;
  std::vector<Collider*> out = {nullptr};
  const float nan = std::nanf("");
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, -1, {0, -1, 0}, hit, 20));
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, nan, {0, -1, 0}, hit, 20));
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, 0.5f, {0, 0, 0}, hit, 20));
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, 0.5f, {nan, -1, 0}, hit, 20));
  EXPECT_FALSE(physics->CapsuleCast({0, nan, 0}, {0, 3, 0}, 0.5f, {0, -1, 0}, hit, 20));
  EXPECT_FALSE(physics->SphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, hit, nan));
  EXPECT_EQ(physics->OverlapSphere({nan, 0, 0}, 1, ~0u, out), 0);
  EXPECT_TRUE(out.empty());
  // A zero radius is cast as 1 cm; a capsule with both ends at one point is a sphere.
  ASSERT_TRUE(physics->SphereCast({0, 3, 0}, 0, {0, -1, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 2.99f, kTolerance);
  ASSERT_TRUE(physics->CapsuleCast({0, 3, 0}, {0, 3, 0}, 0.5f, {0, -1, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 2.5f, kTolerance);
}

}  // namespace
}  // namespace bg::test
