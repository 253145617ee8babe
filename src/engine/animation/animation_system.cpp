/*
 * Holds the engine's lists of enabled animators and rigs and evaluates them each time Animate
 * runs. The constructor installs the object as both animation service and engine hook, and the
 * destructor undoes both. The lists hold plain pointers they do not own, so an animator or rig has
 * to be removed before it is destroyed.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/core/engine_internals.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/rigging.h"

namespace bg {

AnimationSystem::AnimationSystem(Engine& engine, std::string clipFolder)
    : engine_(engine), clips_(std::move(clipFolder), [&engine](std::string_view line) {
        if (Device* device = engine.services().device) device->Log(line);
      }) {
  engine_.services().animation = this;
  EngineInternals::Of(engine_).AddHook(this);
}

AnimationSystem::~AnimationSystem() {
  EngineInternals::Of(engine_).RemoveHook(this);
  // Another service may have been installed since, and that one must stay in place.
  if (engine_.services().animation == this) engine_.services().animation = nullptr;
}

AnimationSystem* AnimationSystem::Of(Engine& engine) {
  return dynamic_cast<AnimationSystem*>(engine.services().animation);
}

void AnimationSystem::Add(Animator& animator) {
  // A second Add of the same animator is ignored; otherwise its playhead would advance twice a
  // frame.
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}
void AnimationSystem::Remove(Animator& animator) {
  std::erase(animators_, &animator);
}
void AnimationSystem::Add(Rig& rig) {
  if (std::find(rigs_.begin(), rigs_.end(), &rig) == rigs_.end()) rigs_.push_back(&rig);
}
void AnimationSystem::Remove(Rig& rig) {
  std::erase(rigs_, &rig);
}

// Rigs run after every animator: a rig may constrain bones of another object's skeleton.
void AnimationSystem::Animate(float dt) {
  for (Animator* a : animators_)
    a->Evaluate(dt);
  for (Rig* r : rigs_)
    r->Evaluate();
}

}  // namespace bg
