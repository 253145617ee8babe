// The interface through which the engine's own subsystems (physics, animation, interface,
// audio, renderer...) take part in the frame loop. Game code never sees it.
#pragma once

namespace bg {

class Object;
class Scene;

class EngineHook {
 public:
  virtual ~EngineHook() = default;
  virtual void BeforePhysicsStep(float /*dt*/) {}
  virtual void Simulate(float /*dt*/) {}
  // Contact and trigger callbacks of the step just simulated.
  virtual void DeliverStepEvents() {}
  // After the physics steps of a frame, before OnFrame; alpha is the fraction of a fixed step
  // that the accumulator holds (for render interpolation).
  virtual void AfterPhysicsSteps(float /*alpha*/) {}
  virtual void Animate(float /*dt*/) {}
  // Before each interface pass (0 .. Engine::kGuiPassesPerFrame - 1).
  virtual void BeginGuiPass(int /*pass*/) {}
  virtual void EndFrame() {}
  virtual void SceneUnloading(Scene& /*scene*/) {}
  // A loaded scene root or an instantiated tree, complete but before any of its callbacks run:
  // the last moment to change what becomes active without anything noticing.
  virtual void TreeBuilt(Object& /*root*/) {}
};

}  // namespace bg
