// A headless engine with real Bullet, keyboard input and a walking character on flat ground,
// with helpers for the obstacles it meets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "touch_input/register_touch_input_types.h"

namespace bg::test {

inline constexpr float kFrame = 1.0f / 60;

// The component types these tests use, with their execution orders (the touch controls' edge
// flags move on after the character has read them), registered once per program. The game-flow
// types are there for the walker template's fall guard.
inline void RegisterWalkingTestTypes() {
  static const bool registered = [] {
    ComponentRegistry& components = ComponentRegistry::Get();
    AssetRegistry& assets = AssetRegistry::Get();
    RegisterPhysicsTypes(components, assets);
    RegisterRenderTypes(components, assets);
    RegisterUiTypes(components, assets);
    RegisterTouchInputTypes(components);
    RegisterWalkingTypes(components);
    RegisterAnimationTypes(components);
    RegisterGameFlowTypes(components);
    return true;
  }();
  (void)registered;
}

class WalkingTest : public ::testing::Test {
 protected:
  WalkingTest() {
    RegisterWalkingTestTypes();
    EngineInternals::Of(engine).NewEmptyScene("WalkingTest");
    physics = std::make_unique<BulletPhysics>(engine);
    engine.services().input = &input;
    Object* ground = engine.scene().CreateObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
  }

  // The character on layer 9 with its collider and kinematic body, facing +z.
  WalkingCharacter& AddWalker(Vec3 at = {}, float yaw = 0) {
    Object* o = engine.scene().CreateObject("Walker");
    o->setLayer(9);
    o->SetPositionAndRotation(at, Quat::AngleAxis(yaw, Vec3::Up()));
    auto* body = o->AddComponent<RigidBody>();
    body->isKinematic = true;
    o->AddComponent<CapsuleCollider>();
    walker = o->AddComponent<WalkingCharacter>();
    return *walker;
  }

  Object* StaticBox(const std::string& name, Vec3 center, Vec3 size) {
    Object* o = engine.scene().CreateObject(name);
    o->setPosition(center);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }

  // A wedge 6 m wide centred on x, rising along +z from z0 to z0 + length at `degrees`.
  Object* Slope(float degrees, float z0, float length = 6, float x = 0) {
    Object* o = engine.scene().CreateObject("Slope");
    o->SetActive(false);  // the collider enters the world with its shape
    o->setPosition({x, 0, z0 + length / 2});
    auto* ramp = o->AddComponent<MeshCollider>();
    ramp->shape = MeshCollider::Shape::Ramp;
    ramp->size = {6, length * std::tan(degrees * 3.14159265f / 180), length};
    o->SetActive(true);
    return o;
  }

  // Steps 3 m wide centred on x, of `rise` and `tread` from z0 along +z, and a 20 m landing.
  void Stair(float rise, float tread, int steps, float z0, float x = 0) {
    for (int i = 1; i <= steps; ++i) {
      const float h = rise * i;
      StaticBox("Step", {x, h / 2, z0 + tread * (i - 0.5f)}, {3, h, tread});
    }
    StaticBox("Landing", {x, rise * steps / 2, z0 + tread * steps + 10}, {3, rise * steps, 20});
  }

  void Hold(Key key) {
    input.BeginFrame();
    input.SetKey(key, true);
  }
  void Release(Key key) {
    input.BeginFrame();
    input.SetKey(key, false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Tick(kFrame);
      input.BeginFrame();
    }
  }
  // Runs frames until `done` or `seconds` ran out; the frames it ran.
  template <class F>
  int FramesUntil(float seconds, F done) {
    int n = 0;
    for (; n * kFrame < seconds && !done(); ++n)
      Frames(1);
    return n;
  }
  Vec3 Feet() const { return walker->object().position(); }

  Engine engine;
  InputState input;
  std::unique_ptr<BulletPhysics> physics;
  WalkingCharacter* walker = nullptr;
};

}  // namespace bg::test
