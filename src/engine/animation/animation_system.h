// The animation service: every enabled animator, then every enabled rig, once per frame (the
// engine's animation phase, after OnFrame and the routines, before OnAfterFrame).
#pragma once

#include <string>
#include <vector>

#include "engine/animation/clip_library.h"
#include "engine/core/engine_hook.h"
#include "platform/animation.h"

namespace bg {

class Engine;

class AnimationSystem final : public Animation, public EngineHook {
 public:
  // Installs itself as the engine's animation service and frame hook; clips come from
  // `clipFolder` (content/animations).
  AnimationSystem(Engine& engine, std::string clipFolder);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  // The engine's animation system, or null when it has none.
  static AnimationSystem* Of(Engine& engine);
  ClipLibrary& clips() { return clips_; }

  void Add(Animator& animator) override;
  void Remove(Animator& animator) override;
  void Add(Rig& rig) override;
  void Remove(Rig& rig) override;
  void Animate(float dt) override;

 private:
  Engine& engine_;
  ClipLibrary clips_;
  std::vector<Animator*> animators_;
  std::vector<Rig*> rigs_;
};

}  // namespace bg
