// Where the advertising service meets the frame loop: events are delivered after the frame's
// physics steps, before its per-frame updates; a scene's network settings are checked when it
// arrives, and overlays are forgotten with their scene.
#pragma once

#include "engine/core/engine_hook.h"
#include "platform/engine.h"

namespace bg {

class SimulatedAds;

class AdsFrameHook final : public EngineHook {
 public:
  // Adds itself to the engine's hooks and leaves them when destroyed.
  AdsFrameHook(Engine& engine, SimulatedAds& ads);
  ~AdsFrameHook() override;
  AdsFrameHook(const AdsFrameHook&) = delete;
  AdsFrameHook& operator=(const AdsFrameHook&) = delete;

  void AfterPhysicsSteps(float alpha) override;
  void SceneUnloading(Scene& scene) override;
  void TreeBuilt(Object& root) override;

 private:
  Engine& engine_;
  SimulatedAds& ads_;
};

}  // namespace bg
