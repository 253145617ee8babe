// A headless engine with real Bullet physics and helpers to build small scenes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/physics/bullet_physics.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace bg::test {

// Serves both as the engine's fixed step and as the length of a tick, which is what makes one tick
// one step.
inline constexpr float kDt = 0.02f;
inline constexpr float kG = 9.81f;

// Owns the engine, the physics and the materials a test makes. physics is declared after engine,
// so it is destroyed before the engine it was built on.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    EngineInternals::Of(engine).NewEmptyScene("PhysicsTest");
    engine.time().setFixedDeltaTime(kDt);
    physics = std::make_unique<BulletPhysics>(engine);
  }

  // One physics step per call.
  void Run(int steps) {
    for (int i = 0; i < steps; ++i)
      engine.Tick(kDt);
  }

  // The fixture keeps the material and hands out a raw pointer, which stays valid as materials_
  // grows because each material is its own allocation. The one combine mode serves friction and
  // bounce alike.
  PhysicsMaterial* Material(float staticFriction, float dynamicFriction, float bounciness = 0,
                            CombineMode combine = CombineMode::Average) {
    auto m = std::make_unique<PhysicsMaterial>();
    m->staticFriction = staticFriction;
    m->dynamicFriction = dynamicFriction;
    m->bounciness = bounciness;
    m->frictionCombine = combine;
    m->bounceCombine = combine;
    materials_.push_back(std::move(m));
    return materials_.back().get();
  }

  // Static box whose top face is at y = 0 (before `rotation`).
  Object* Ground(PhysicsMaterial* material = nullptr, Quat rotation = Quat::Identity()) {
    Object* o = engine.scene().CreateObject("Ground");
    // The offset of the centre turns with the box, so the top face passes through the origin at
    // any angle.
    o->SetPositionAndRotation(rotation * Vec3(0, -0.5f, 0), rotation);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(200, 1, 200);
    box->material = material;
    return o;
  }

  // position is the centre and size the full edge lengths: a unit box rests on the ground with its
  // centre at y = 0.5.
  Object* Box(const std::string& name, Vec3 position, Vec3 size = Vec3::One(), float mass = 1,
              PhysicsMaterial* material = nullptr) {
    Object* o = engine.scene().CreateObject(name);
    o->setPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->material = material;
    o->AddComponent<RigidBody>()->mass = mass;
    return o;
  }

  Object* Ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1) {
    Object* o = engine.scene().CreateObject(name);
    o->setPosition(position);
    o->AddComponent<SphereCollider>()->radius = radius;
    o->AddComponent<RigidBody>()->mass = mass;
    return o;
  }

  // Needs an object with a RigidBody, such as one from Box or Ball; Ground adds none.
  static RigidBody& Body(Object* o) { return *o->GetComponent<RigidBody>(); }

  Engine engine;
  std::unique_ptr<BulletPhysics> physics;

 private:
  std::vector<std::unique_ptr<PhysicsMaterial>> materials_;
};

// Adds a force or torque in every physics step.
class PushEachStep : public Component {
 public:
  Vec3 force, torque;
  ForceMode mode = ForceMode::Force;
  void OnPhysicsStep() override {
    // The body must sit on the same object as this component. A zero force or torque is skipped,
    // so a test sets just the one it wants; mode applies to both.
    auto* rb = GetComponent<RigidBody>();
    if (force.SqrLength() > 0) rb->AddForce(force, mode);
    if (torque.SqrLength() > 0) rb->AddTorque(torque, mode);
  }
};

// Writes down the contact and trigger callbacks it receives.
class EventLog : public Component {
 public:
  // One entry per callback in order of arrival, the kind followed by an object's name, as in
  // enter:Ball. A stay callback adds a line each time it comes.
  std::vector<std::string> lines;
  // Copies, so a test can examine them after the callback has returned.
  std::vector<Collision> contacts;
  void OnContactBegin(const Collision& c) override {
    contacts.push_back(c);
    lines.push_back("contact:" + c.collider->object().name());
  }
  void OnTriggerEnter(Collider& other) override {
    lines.push_back("enter:" + other.object().name());
  }
  void OnTriggerStay(Collider& other) override { lines.push_back("stay:" + other.object().name()); }
  void OnTriggerLeave(Collider& other) override {
    lines.push_back("leave:" + other.object().name());
  }
  // Compares whole lines, so the kind and the name must both be given; 0 means no such callback
  // came.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines)
      n += l == line ? 1 : 0;
    return n;
  }
};

}  // namespace bg::test
