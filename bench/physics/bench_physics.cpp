// One physics step of a 20-body scene (a three-body bicycle rig and a 15-body jointed ragdoll
// lying on the ground), through our layer and in raw Bullet. Prints the ratio at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_physics.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace {

using namespace bg;

constexpr float kDt = 0.02f;
constexpr int kIterations = 10;
constexpr int kWarmUpSteps = 100;

struct Part {
  Vec3 position, size;  // a sphere when size.y == 0 (radius size.x)
  float mass;
  int parent;           // -1: none
  Vec3 anchorOnParent;  // world position of the joint
  Vec3 centerOfMass;
  bool wheel;  // free spin about x, all else locked; otherwise a ragdoll joint
};

std::vector<Part> ScenePart() {
  std::vector<Part> parts = {
      {{0, 0.55f, 0}, {0.2f, 0.3f, 1.2f}, 20, -1, {}, {0, -0.2f, 0}, false},
      {{0, 0.33f, 0.55f}, {0.33f, 0, 0}, 2.5f, 0, {0, 0.33f, 0.55f}, {}, true},
      {{0, 0.33f, -0.55f}, {0.33f, 0, 0}, 2.5f, 0, {0, 0.33f, -0.55f}, {}, true},
  };
  const float y = 0.12f;
  auto limb = [&](Vec3 p, Vec3 s, int parent, Vec3 anchor) {
    parts.push_back({p + Vec3(3, 0, 0), s, 1, parent, anchor + Vec3(3, 0, 0), {}, false});
    return int(parts.size()) - 1;
  };
  const Vec3 torso(0.3f, 0.2f, 0.2f);
  const int pelvis = limb({0, y, 0}, torso, -1, {});
  const int spine = limb({0, y, 0.21f}, torso, pelvis, {0, y, 0.105f});
  const int chest = limb({0, y, 0.42f}, torso, spine, {0, y, 0.315f});
  const int neck = limb({0, y, 0.58f}, {0.1f, 0.1f, 0.1f}, chest, {0, y, 0.525f});
  limb({0, y, 0.74f}, {0.2f, 0.2f, 0.2f}, neck, {0, y, 0.635f});
  for (float side : {-1.0f, 1.0f}) {
    const int upper =
        limb({side * 0.33f, y, 0.45f}, {0.3f, 0.1f, 0.1f}, chest, {side * 0.16f, y, 0.45f});
    limb({side * 0.65f, y, 0.45f}, {0.3f, 0.09f, 0.09f}, upper, {side * 0.49f, y, 0.45f});
    const int thigh =
        limb({side * 0.1f, y, -0.32f}, {0.12f, 0.12f, 0.4f}, pelvis, {side * 0.1f, y, -0.11f});
    const int shin =
        limb({side * 0.1f, y, -0.73f}, {0.1f, 0.1f, 0.4f}, thigh, {side * 0.1f, y, -0.525f});
    limb({side * 0.1f, y, -0.99f}, {0.1f, 0.1f, 0.1f}, shin, {side * 0.1f, y, -0.935f});
  }
  return parts;
}

// ---- through our layer ----

// With drives, the ragdoll's joints pull towards a pose: our slerp drive against Bullet's own
// angular springs. Without, both sides solve the same limits and contacts, which isolates
// what the layer itself costs.
struct LayerScene {
  Engine engine;
  std::unique_ptr<BulletPhysics> physics;
  bool drives;
  explicit LayerScene(bool withDrives) : drives(withDrives) {
    EngineInternals::Of(engine).NewEmptyScene("Bench");
    engine.time().setFixedDeltaTime(kDt);
    physics = std::make_unique<BulletPhysics>(engine);
    Object* ground = engine.scene().CreateObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    std::vector<Object*> objects;
    for (const Part& p : ScenePart())
      objects.push_back(Add(p, objects));
    for (int i = 0; i < kWarmUpSteps; ++i)
      engine.Tick(kDt);
  }
  Object* Add(const Part& p, const std::vector<Object*>& made) {
    Object* o = engine.scene().CreateObject("Part");
    o->setPosition(p.position);
    if (p.size.y == 0) {
      o->AddComponent<SphereCollider>()->radius = p.size.x;
    } else {
      o->AddComponent<BoxCollider>()->size = p.size;
    }
    auto* rb = o->AddComponent<RigidBody>();
    rb->mass = p.mass;
    rb->solverIterations = kIterations;
    rb->sleepThreshold = 0;
    rb->maxAngularVelocity = INFINITY;
    if (!(p.centerOfMass == Vec3())) rb->setCenterOfMass(p.centerOfMass);
    if (p.parent < 0) return o;
    auto* j = o->AddComponent<ConfigurableJoint>();
    j->connectedBody = made[p.parent]->GetComponent<RigidBody>();
    j->anchor = p.anchorOnParent - p.position;
    j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
    if (p.wheel) {
      j->angularYMotion = j->angularZMotion = JointMotion::Locked;
      return o;
    }
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Limited;
    j->lowAngularXLimit.limit = -40;
    j->highAngularXLimit.limit = 40;
    j->angularYLimit.limit = j->angularZLimit.limit = 30;
    j->rotationDriveMode = RotationDriveMode::Slerp;
    if (drives) j->slerpDrive = {1000, 100, 2000};
    j->swapBodies = true;
    return o;
  }
  void Step() {
    physics->BeforePhysicsStep(kDt);
    physics->Simulate(kDt);
    physics->DeliverStepEvents();
  }
};

// ---- raw Bullet, the same scene ----

struct RawScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  bool drives;

  explicit RawScene(bool withDrives) : drives(withDrives) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = kIterations;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)));
    AddBody(*shapes.back(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
            {});
    const std::vector<Part> parts = ScenePart();
    for (const Part& p : parts)
      AddPart(p);
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (parts[i].parent >= 0) AddJoint(parts[i], i + 1, parts[i].parent + 1);
    for (int i = 0; i < kWarmUpSteps; ++i)
      world.stepSimulation(kDt, 0, kDt);
  }
  ~RawScene() {
    for (auto& j : joints)
      world.removeConstraint(j.get());
    for (auto& b : bodies)
      world.removeRigidBody(b.get());
  }
  void AddBody(btCollisionShape& shape, btScalar mass, const btTransform& t, btVector3 inertia) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = t;
    // Bullet multiplies the two frictions: this gives the 0.6 of our default material.
    info.m_friction = std::sqrt(0.6f);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
  }
  void AddPart(const Part& p) {
    btCollisionShape* shape;
    if (p.size.y == 0) {
      shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
    } else {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) / 2));
    }
    shape = shapes.back().get();
    btVector3 inertia;
    shape->calculateLocalInertia(p.mass, inertia);
    const btVector3 com(p.centerOfMass.x, p.centerOfMass.y, p.centerOfMass.z);
    if (!com.isZero()) {
      auto compound = std::make_unique<btCompoundShape>(false);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), -com), shape);
      shape = compound.get();
      shapes.push_back(std::move(compound));
      const btScalar d2 = com.length2();
      inertia += p.mass * (btVector3(d2, d2, d2) - com * com);
    }
    const btVector3 at(p.position.x, p.position.y, p.position.z);
    AddBody(*shape, p.mass, btTransform(btQuaternion::getIdentity(), at + com), inertia);
    bodies.back()->setDamping(0, 1 - std::pow(1 - 0.05f * kDt, 1 / kDt));  // our angular drag
  }
  void AddJoint(const Part& p, std::size_t self, std::size_t parent) {
    btRigidBody& a = *bodies[self];
    btRigidBody& b = *bodies[parent];
    const btVector3 anchor(p.anchorOnParent.x, p.anchorOnParent.y, p.anchorOnParent.z);
    const btTransform frame(btQuaternion::getIdentity(), anchor);
    auto j = std::make_unique<btGeneric6DofSpring2Constraint>(
        a, b, a.getCenterOfMassTransform().inverse() * frame,
        b.getCenterOfMassTransform().inverse() * frame, RO_XYZ);
    j->setLinearLowerLimit(btVector3(0, 0, 0));
    j->setLinearUpperLimit(btVector3(0, 0, 0));
    if (p.wheel) {
      j->setAngularLowerLimit(btVector3(1, 0, 0));
      j->setAngularUpperLimit(btVector3(-1, 0, 0));
    } else {
      const btScalar x = 40 * SIMD_RADS_PER_DEG, yz = 30 * SIMD_RADS_PER_DEG;
      j->setAngularLowerLimit(btVector3(-x, -yz, -yz));
      j->setAngularUpperLimit(btVector3(x, yz, yz));
      for (int axis = 3; axis < 6 && drives; ++axis) {
        j->enableSpring(axis, true);
        j->setStiffness(axis, 1000);
        j->setDamping(axis, 100);
      }
    }
    for (int axis = 0; axis < 6; ++axis)
      j->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    world.addConstraint(j.get(), true);
    joints.push_back(std::move(j));
  }
  void Step() { world.stepSimulation(kDt, 0, kDt); }
};

double gNsPerStep[2][2];  // [drives][layer]

template <class Scene>
void MeasureSteps(benchmark::State& state, int layer) {
  const bool drives = state.range(0) != 0;
  Scene scene(drives);
  int64_t steps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Step();
    ++steps;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  gNsPerStep[drives][layer] =
      std::chrono::duration<double, std::nano>(elapsed).count() / double(steps);
}

void BM_StepRawBullet(benchmark::State& state) {
  MeasureSteps<RawScene>(state, 0);
}
void BM_StepThroughLayer(benchmark::State& state) {
  MeasureSteps<LayerScene>(state, 1);
}

BENCHMARK(BM_StepRawBullet)->ArgName("drives")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepThroughLayer)->ArgName("drives")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (int drives : {1, 0}) {
    const double raw = gNsPerStep[drives][0], layer = gNsPerStep[drives][1];
    if (raw > 0 && layer > 0)
      std::printf("layer / raw Bullet per step, %s: %.3f (goal <= 1.15)\n",
                  drives ? "with drives" : "limits only", layer / raw);
  }
  benchmark::Shutdown();
  return 0;
}
