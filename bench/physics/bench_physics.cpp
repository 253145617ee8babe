// Physics steps through our layer and in raw Bullet, on the same scenes built from one
// description: an 18-body rig (a three-body bicycle and a 15-body jointed ragdoll lying on the
// ground) with and without joint drives, an awake pile of 1000 boxes, 20 ragdolls on the ground,
// and 5000 boxes asleep on the ground with a few kept awake. Both sides must hold the same pose
// with the same contact points (checked after the runs); the ratio printed at the end is the
// median over repetitions, which run interleaved.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/joint_drive_constraint.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace {

using namespace bg;

constexpr float kDt = 0.02f;
constexpr int kIterations = 10;
// BG_PHYSICS_REPETITIONS overrides it: two instruction counts with different repetitions give
// the cost of a step without the scenes' set-up and warm-up.
int Repetitions() {
  const char* v = std::getenv("BG_PHYSICS_REPETITIONS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 7;
}
constexpr float kSleepThreshold = 0.005f;  // the layer's default
constexpr double kPoseTolerance = 0.3;     // metres between a body and its counterpart

struct Part {
  Vec3 position, size;  // a sphere when size.y == 0 (radius size.x)
  float mass;
  int parent;           // -1: none
  Vec3 anchorOnParent;  // world position of the joint
  Vec3 centerOfMass;
  bool wheel;  // free spin about x, all else locked; otherwise a ragdoll joint
};

struct SceneSpec {
  std::vector<Part> parts;
  bool drives = false;
  bool sleeps = false;  // bodies may sleep, except the first `awake` of them
  int awake = 0;
  int warmUpSteps = 100;
};

void AddRagdoll(std::vector<Part>& parts, Vec3 at) {
  const int base = int(parts.size());
  auto limb = [&](Vec3 p, Vec3 s, int parent, Vec3 anchor) {
    parts.push_back({p + at, s, 1, parent < 0 ? -1 : base + parent, anchor + at, {}, false});
    return int(parts.size()) - 1 - base;
  };
  const float y = 0.12f;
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
}

SceneSpec Rig(bool drives) {
  SceneSpec s;
  s.parts = {
      // The centre of mass off to one side: the bicycle falls the same way on both sides.
      {{0, 0.55f, 0}, {0.2f, 0.3f, 1.2f}, 20, -1, {}, {0.05f, -0.2f, 0}, false},
      {{0, 0.33f, 0.55f}, {0.33f, 0, 0}, 2.5f, 0, {0, 0.33f, 0.55f}, {}, true},
      {{0, 0.33f, -0.55f}, {0.33f, 0, 0}, 2.5f, 0, {0, 0.33f, -0.55f}, {}, true},
  };
  AddRagdoll(s.parts, {3, 0, 0});
  s.drives = drives;
  return s;
}

// 500 columns of two boxes each, kept awake: 4000 contact points that hold still, so that both
// sides keep the same pose (a heap dropped at random would part at the first rounding).
SceneSpec Pile() {
  SceneSpec s;
  for (int i = 0; i < 1000; ++i) {
    const int x = i % 25, z = (i / 25) % 20, level = i / 500;
    s.parts.push_back(
        {{float(x) * 1.1f, 0.5f + float(level), float(z) * 1.1f}, {1, 1, 1}, 1, -1, {}, {}, false});
  }
  return s;
}

SceneSpec Ragdolls() {
  SceneSpec s;
  for (int i = 0; i < 20; ++i)
    AddRagdoll(s.parts, {float(i % 5) * 2.5f, 0, float(i / 5) * 3});
  s.drives = true;
  return s;
}

// 5000 boxes resting apart on the ground, asleep, with five kept awake among them.
SceneSpec Settled() {
  SceneSpec s;
  for (int i = 0; i < 5000; ++i)
    s.parts.push_back(
        {{float(i % 71) * 1.5f, 0.5f, float(i / 71) * 1.5f}, {1, 1, 1}, 1, -1, {}, {}, false});
  s.sleeps = true;
  s.awake = 5;
  s.warmUpSteps = 150;
  return s;
}

enum SceneId { kRigDrives, kRigLimits, kPile, kRagdolls, kSettled, kSceneCount };
const char* const kSceneNames[kSceneCount] = {"rig with drives", "rig, limits only",
                                              "pile of 1000 boxes", "20 ragdolls",
                                              "5000 boxes asleep"};

SceneSpec SpecOf(int id) {
  switch (id) {
    case kRigDrives:
      return Rig(true);
    case kRigLimits:
      return Rig(false);
    case kPile:
      return Pile();
    case kRagdolls:
      return Ragdolls();
    default:
      return Settled();
  }
}

// The slerp drive of every ragdoll joint when drives are on.
constexpr float kDriveSpring = 1000, kDriveDamper = 100, kDriveMaxForce = 2000;

// ---- what both sides must agree on ----

// Contact points and the centres of mass of the moving bodies, to check that both sides hold
// the same pose.
struct Pose {
  int contacts = 0;
  std::vector<btVector3> centers;
};

Pose PoseOf(btDiscreteDynamicsWorld& world) {
  Pose pose;
  btDispatcher& dispatcher = *world.getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    pose.contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (const btRigidBody* b = btRigidBody::upcast(objects[i]); b && b->getInvMass() > 0)
      pose.centers.push_back(b->getCenterOfMassPosition());
  return pose;
}

// The largest distance from a body on one side to the nearest body on the other.
double LargestOffset(const Pose& a, const Pose& b) {
  double largest = 0;
  for (const btVector3& p : a.centers) {
    double nearest = INFINITY;
    for (const btVector3& q : b.centers)
      nearest = std::min(nearest, double((p - q).length()));
    largest = std::max(largest, nearest);
  }
  return largest;
}

// ---- through our layer ----

// The ragdoll joints' drives are our slerp drive; the raw side adds the same drive constraint,
// so that both solve the same rows and what differs is the layer itself.
struct LayerScene {
  Engine engine;
  std::unique_ptr<BulletPhysics> physics;
  SceneSpec spec;
  explicit LayerScene(int id) : spec(SpecOf(id)) {
    EngineInternals::Of(engine).NewEmptyScene("Bench");
    engine.time().setFixedDeltaTime(kDt);
    physics = std::make_unique<BulletPhysics>(engine);
    Object* ground = engine.scene().CreateObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
    std::vector<Object*> objects;
    for (const Part& p : spec.parts)
      objects.push_back(Add(p, objects));
    for (int i = 0; i < spec.warmUpSteps; ++i)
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
    const bool sleeps = spec.sleeps && int(made.size()) >= spec.awake;
    rb->sleepThreshold = sleeps ? kSleepThreshold : 0;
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
    if (spec.drives) j->slerpDrive = {kDriveSpring, kDriveDamper, kDriveMaxForce};
    j->swapBodies = true;
    return o;
  }
  void Step() {
    physics->Simulate(kDt);
    physics->DeliverStepEvents();
  }
  Pose CurrentPose() { return PoseOf(physics->world()); }
};

// ---- raw Bullet, the same scene ----

struct RawScene {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  SceneSpec spec;

  explicit RawScene(int id) : spec(SpecOf(id)) {
    // The layer's exact sphere-box contacts, which Bullet ships but does not register.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as the layer sets it
    world.getSolverInfo().m_numIterations = kIterations;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
    AddBody(*shapes.back(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
            {});
    for (const Part& p : spec.parts)
      AddPart(p);
    for (std::size_t i = 0; i < spec.parts.size(); ++i)
      if (spec.parts[i].parent >= 0) AddJoint(spec.parts[i], i + 1, spec.parts[i].parent + 1);
    for (int i = 0; i < spec.warmUpSteps; ++i)
      Step();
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
    btRigidBody& body = *bodies.back();
    const bool sleeps = spec.sleeps && int(bodies.size()) - 1 > spec.awake;
    const btScalar speed = std::sqrt(2 * kSleepThreshold);
    body.setSleepingThresholds(speed, speed);
    if (mass > 0 && !sleeps) body.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&body);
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
    const btTransform frameA = a.getCenterOfMassTransform().inverse() * frame;
    const btTransform frameB = b.getCenterOfMassTransform().inverse() * frame;
    auto j = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    j->setLinearLowerLimit(btVector3(0, 0, 0));
    j->setLinearUpperLimit(btVector3(0, 0, 0));
    if (p.wheel) {
      j->setAngularLowerLimit(btVector3(1, 0, 0));
      j->setAngularUpperLimit(btVector3(-1, 0, 0));
    } else {
      const btScalar x = 40 * SIMD_RADS_PER_DEG, yz = 30 * SIMD_RADS_PER_DEG;
      j->setAngularLowerLimit(btVector3(-x, -yz, -yz));
      j->setAngularUpperLimit(btVector3(x, yz, yz));
    }
    for (int axis = 0; axis < 6; ++axis)
      j->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    world.addConstraint(j.get(), true);
    joints.push_back(std::move(j));
    if (p.wheel || !spec.drives) return;
    auto drive = std::make_unique<JointDriveConstraint>(a, b, frameA, frameB);
    for (JointDriveConstraint::Axis& axis : drive->angular)
      axis = {kDriveSpring, kDriveDamper, kDriveMaxForce, 0, 0};
    world.addConstraint(drive.get(), false);
    joints.push_back(std::move(drive));
  }
  void Step() { world.stepSimulation(kDt, 0, kDt); }
  Pose CurrentPose() { return PoseOf(world); }
};

// Scenes live across repetitions: their set-up and warm-up would dwarf a repetition.
template <class Scene>
Scene& SceneFor(int id) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& scene = scenes[id];
  if (!scene) scene = std::make_unique<Scene>(id);
  return *scene;
}

Pose gPose[kSceneCount][2];  // [scene][layer]

template <class Scene>
void MeasureSteps(benchmark::State& state, int id, int layer) {
  Scene& scene = SceneFor<Scene>(id);
  for (auto _ : state)
    scene.Step();
  gPose[id][layer] = scene.CurrentPose();
  state.counters["contacts"] = gPose[id][layer].contacts;
  state.counters["scene"] = id;
  state.counters["layer"] = layer;
}

// Time per step of each repetition, as Google Benchmark reports them (its runs that only find
// the iteration count are left out).
class RepetitionLog : public benchmark::ConsoleReporter {
 public:
  std::vector<double> nsPerStep[kSceneCount][2];
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const int id = int(run.counters.at("scene").value);
      const int layer = int(run.counters.at("layer").value);
      nsPerStep[id][layer].push_back(run.real_accumulated_time * 1e9 / double(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The sleeping pile's own goal is looser: there the layer walks every body Bullet skips.
constexpr double kGoal[kSceneCount] = {1.10, 1.10, 1.10, 1.10, 1.20};

// Both sides run the same steps, so that their poses can be compared at the end.
constexpr int64_t kStepsPerRepetition[kSceneCount] = {2000, 2000, 40, 200, 200};

void Register(int id) {
  const std::string name = std::string("/") + kSceneNames[id];
  auto configure = [&](benchmark::internal::Benchmark* b) {
    b->Iterations(kStepsPerRepetition[id])->Repetitions(Repetitions());
    b->Unit(benchmark::kMicrosecond);
  };
  configure(benchmark::RegisterBenchmark(
      ("StepRawBullet" + name).c_str(),
      [id](benchmark::State& state) { MeasureSteps<RawScene>(state, id, 0); }));
  configure(benchmark::RegisterBenchmark(
      ("StepThroughLayer" + name).c_str(),
      [id](benchmark::State& state) { MeasureSteps<LayerScene>(state, id, 1); }));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The median of the per-repetition ratios, pairing each layer repetition with the raw one of
// the same index. False when the two sides do not hold the same pose.
bool ReportScene(const RepetitionLog& log, int id) {
  const auto& raw = log.nsPerStep[id][0];
  const auto& layer = log.nsPerStep[id][1];
  const std::size_t n = std::min(raw.size(), layer.size());
  if (n == 0) return true;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < n; ++i)
    ratios.push_back(layer[i] / raw[i]);
  const Pose& a = gPose[id][1];
  const Pose& b = gPose[id][0];
  const double offset = std::max(LargestOffset(a, b), LargestOffset(b, a));
  // Rounding differs (Bullet multiplies two frictions where the layer averages), and the
  // rig's bicycle rolls on free wheels: a little drift, no change of contacts.
  const bool same = std::abs(a.contacts - b.contacts) <= std::max(1, b.contacts / 50) &&
                    a.centers.size() == b.centers.size() && offset < kPoseTolerance;
  std::printf(
      "%-20s layer / raw Bullet per step: median %.3f (min %.3f, max %.3f, %zu reps; "
      "goal <= %.2f); contacts %d / %d, largest offset %.2g m%s\n",
      kSceneNames[id], Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), n, kGoal[id], a.contacts, b.contacts, offset,
      same ? "" : "  POSES DIFFER");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions: a drift of the machine's speed hits both sides alike.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  for (int id = 0; id < kSceneCount; ++id)
    Register(id);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RepetitionLog log;
  benchmark::RunSpecifiedBenchmarks(&log);
  bool same = true;
  for (int id = 0; id < kSceneCount; ++id)
    same = ReportScene(log, id) && same;
  benchmark::Shutdown();
  return same ? 0 : 1;
}
