/*
 * Checks that the same scene simulated twice gives the same bits, and that steps and queries
 * allocate nothing once warmed up. A shared fixture builds one scene with contacts, joints, a
 * rolling body and a trigger, and each test drives it its own way. Allocations are watched through
 * two counters, one for operator new and one hooked into Bullet. Warm-up calls must come before
 * counting starts, because buffers grow to their working size on first use.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_internals.h"
#include "physics_fixture.h"
#include "support/allocation_counter.h"

namespace bg::test {
namespace {

// Bullet allocates through its own hooks, which operator new does not see.
std::atomic<long> gBulletAllocations{0};
void* CountingBulletAlloc(std::size_t size) {
  ++gBulletAllocations;
  return std::malloc(size);
}
// Bullet's default allocator is malloc and free as well, so a block taken before the hooks go in
// can be released while they are in place, and the other way round.
void BulletFree(void* p) {
  std::free(p);
}

// Counts trigger stays without allocating.
class StayCounter : public Component {
 public:
  int stays = 0, contacts = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnContactBegin(const Collision&) override { ++contacts; }
};

// A stack, a jointed chain with drives, a rolling ball, a trigger: everything the layer does.
class BusyScene : public PhysicsTest {
 protected:
  void Build() {
    Ground(Material(0.7f, 0.4f, 0.1f));
    for (int i = 0; i < 5; ++i) {
      // Each box sits 0.01 above the one below and 0.05 further along x, so the stack leans and
      // has to settle.
      Object* box = Box("Stack", {0.05f * float(i), 0.5f + 1.01f * float(i), 0});
      // A threshold of 0 is there to keep the stack from falling asleep, so late steps still have
      // contacts to solve.
      Body(box).sleepThreshold = 0;
      box->AddComponent<StayCounter>();
    }
    // The first link's joint gets no connected body; each later one is joined to the link before
    // it.
    RigidBody* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
      Object* link = Box("Link", {3 + 0.6f * float(i), 3, 0}, {0.5f, 0.2f, 0.2f});
      Body(link).interpolation = RigidBodyInterpolation::Interpolate;
      auto* j = link->AddComponent<ConfigurableJoint>();
      j->connectedBody = previous;
      // The links stand 0.6 apart, so an anchor at -0.3 lies halfway to the previous link's
      // centre.
      j->anchor = {-0.3f, 0, 0};
      j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
      j->angularXMotion = JointMotion::Limited;
      j->lowAngularXLimit.limit = -40;
      j->highAngularXLimit.limit = 40;
      j->rotationDriveMode = RotationDriveMode::Slerp;
      j->slerpDrive = {50, 5, 100};
      j->targetRotation = Quat::AngleAxis(20, Vec3::Right());
      previous = &Body(link);
    }
    Object* ball = Ball("Roller", {-3, 0.5f, 0});
    Body(ball).setVelocity({0, 0, 4});
    Body(ball).sleepThreshold = 0;
    Object* zone = engine.scene().CreateObject("Zone");
    zone->setPosition({0, 1, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {3, 3, 3};
    zone->AddComponent<StayCounter>();
  }

  // Records seven floats per object after each step, so runs that part and meet again still
  // differ. Comparing two recordings relies on objects being visited in the same order.
  std::vector<float> Trajectory(int steps) {
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) {
      Run(1);
      engine.scene().ForEachObject([&](Object& o) {
        const Vec3 p = o.position();
        const Quat q = o.rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
      });
    }
    return out;
  }
};

TEST_F(BusyScene, TwoIdenticalRunsAreBitForBitIdentical) {
  Build();
  const std::vector<float> first = Trajectory(300);
  // The engine is kept and only the scene replaced, so state left over from the first run would
  // show as a difference.
  EngineInternals::Of(engine).NewEmptyScene("Again");
  Build();
  const std::vector<float> second = Trajectory(300);
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(BusyScene, SteadyStepsAllocateNothing) {
  Build();
  Run(60);  // contacts, pairs and Bullet's pools reach their working size
  const Object& link = *engine.scene().FindByName("Link");
  AllocationCounter::Start();
  // The physics calls are made directly instead of through Run, so that only they and the
  // transform lookup are counted.
  for (int i = 0; i < 100; ++i) {
    physics->Simulate(kDt);
    physics->DeliverStepEvents();
    physics->AfterPhysicsSteps(0.5f);
    RenderTransformOf(link);  // what the renderer asks of each drawn object
  }
  EXPECT_EQ(AllocationCounter::Stop(), 0);
  EXPECT_GT(engine.scene().FindByName("Zone")->GetComponent<StayCounter>()->stays, 0);
}

TEST_F(BusyScene, QueriesAllocateNothingWhileTheListHasRoom) {
  Build();
  Run(10);
  std::vector<Collider*> out;
  // The list must have room for the largest overlap result, or its own growth would be counted.
  out.reserve(16);
  RaycastHit hit;
  int hits = 0;
  auto query = [&] {
    hits += physics->Raycast({0, 8, 0}, {0, -1, 0}, hit);
    hits += physics->SphereCast({0, 8, 0}, 0.3f, {0, -1, 0}, hit);
    hits += physics->CapsuleCast({-3, 2, 0}, {-3, 3, 0}, 0.3f, {0, -1, 0}, hit);
    hits += physics->OverlapSphere({0, 1, 0}, 2, ~0u, out);
    hits += physics->OverlapCapsule({3, 3, 0}, {5, 3, 0}, 0.5f, ~0u, out);
    hits += physics->OverlapBox({0, 0, 0}, {1, 1, 1}, Quat::AngleAxis(30, Vec3::Up()), ~0u, out);
  };
  query();  // Bullet's broadphase walk sizes its stack once
  long news = 0;
  gBulletAllocations = 0;
  for (int i = 0; i < 20; ++i) {
    Run(1);  // the next queries refresh the bodies' bounds first
    // The hooks are in place only around the queries, so what Bullet allocates during the step is
    // not counted.
    btAlignedAllocSetCustom(CountingBulletAlloc, BulletFree);
    AllocationCounter::Start();
    query();
    news += AllocationCounter::Stop();
    btAlignedAllocSetCustom(nullptr, nullptr);
  }
  EXPECT_EQ(news, 0);
  EXPECT_EQ(gBulletAllocations.load(), 0);
  // The warm-up and the 20 rounds make 21 * 6 = 126 queries, so one result from each is enough to
  // pass 120.
  EXPECT_GT(hits, 20 * 6);
}

}  // namespace
}  // namespace bg::test
