// A headless engine with keyboard and mouse input, an empty scene, and the camera types
// registered, for driving the camera components frame by frame.
#pragma once

#include <string_view>

#include "cameras/register_camera_types.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace bg::test {

inline void RegisterCameraTypesOnce() {
  static const bool registered = [] {
    RegisterCameraTypes(ComponentRegistry::Get());
    return true;
  }();
  (void)registered;
}

struct CameraRig {
  CameraRig() {
    RegisterCameraTypesOnce();
    engine.services().input = &input;
    EngineInternals::Of(engine).NewEmptyScene("Cameras");
  }
  // An inactive object, so that fields can be set before its components' creation callbacks.
  Object* Dormant(const char* name, Object* parent = nullptr) {
    Object* o = engine.scene().CreateObject(name, parent);
    o->SetActive(false);
    return o;
  }
  void Frame(float dt = 1.0f / 60, Vec2 mouse = {}) {
    input.BeginFrame();
    input.AddMouseDelta(mouse.x, mouse.y);
    engine.Tick(dt);
  }
  void Run(float seconds, float dt = 1.0f / 60) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i)
      Frame(dt);
  }

  InputState input;
  Engine engine;
};

// A registered field read by name, private or not, as the trace reads it.
template <class V, class C>
const V& FieldOf(const C& component, std::string_view name) {
  const FieldDesc* field = component.type()->fields->Find(name);
  if (!field) throw std::runtime_error("no field " + std::string(name));
  return *static_cast<const V*>(field->Address(static_cast<const void*>(&component)));
}

}  // namespace bg::test
