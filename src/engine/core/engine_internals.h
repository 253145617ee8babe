// The engine's machinery behind platform/engine.h: the frame loop's callback lists, the hooks of
// the engine's own subsystems, the scene source, tree building, and the notifications Object and
// Component send when their state changes. For engine code, the application and tests; game code
// never includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_hook.h"
#include "engine/core/scene_source.h"
#include "platform/engine.h"

namespace bg {

class EngineInternals {
 public:
  explicit EngineInternals(Engine& engine);
  ~EngineInternals();
  EngineInternals(const EngineInternals&) = delete;
  EngineInternals& operator=(const EngineInternals&) = delete;

  static EngineInternals& Of(Engine& engine) { return *engine.internals_; }
  static const EngineInternals& Of(const Engine& engine) { return *engine.internals_; }

  // Subsystems of the engine that take part in the frame loop, called in the order added.
  void AddHook(EngineHook* hook);
  void RemoveHook(EngineHook* hook);
  const std::vector<EngineHook*>& hooks() const { return hooks_; }
  void setSceneSource(SceneSource* source) { sceneSource_ = source; }
  SceneSource* sceneSource() const { return sceneSource_; }

  // Loads at once; false with `error` set on failure (the current scene stays). Never from inside
  // a frame: it destroys the scene whose callbacks are running.
  bool LoadSceneNow(std::string_view nameOrPath, std::string& error);
  // The error of the last failed deferred load ("" when none); cleared when read.
  std::string TakeLoadError();
  // An empty scene in place of the current one (tests, tools).
  Scene& NewEmptyScene(std::string name = "Untitled");
  // Unloads the current scene (every OnDisable/OnDestroy runs); call while the services and
  // hooks the scene's components use still exist.
  void Shutdown();

  // While building (a scene load or an instantiation), created objects and added components get
  // no callbacks; ActivateTree then runs OnCreate for every component of the tree, then OnEnable.
  void BeginBuild() { ++building_; }
  void EndBuild() { --building_; }
  bool building() const { return building_ > 0; }
  void ActivateTree(Object& root);
  void ActivateTrees(Object* const* roots, std::size_t count);

  // Sent by Object and Component.
  void ComponentAdded(Component& c);
  void ComponentEnabledChanged(Component& c);
  void ObjectActivated(Object& o);
  void ObjectDeactivated(Object& o);
  void ScheduleRoutine(Routine::Handle h, double resumeAt, bool nextFrame);
  // Suspended routines (for tests).
  std::size_t routineCount() const;

 private:
  friend class Engine;
  struct Lists;
  class ScratchList;

  void Tick(float frameDuration);
  float LimitToSteps(float scaled) const;
  void RequestLoad(std::string_view nameOrPath);
  // At `position` and `rotation`, or the template's own pose when they are null.
  Object* Instantiate(const Template& t, Object* parent, const Vec3* position,
                      const Quat* rotation);
  void Destroy(Object* object);
  void Destroy(Component* component);

  void RunPhysicsStep(float dt);
  void RunPhase(uint32_t bit);
  // Components that went live while `list` ran take their places in it.
  void JoinPhase(std::vector<Component*>& list);
  void RunPendingStarts();
  void FlushDestroyed();
  void ResumeRoutines();
  void ApplyPendingLoad();
  void UnloadScene();
  void GoLive(Component& c);
  void GoDormant(Component& c);
  void DestroyNow(Object& o);
  void DestroyNow(Component& c);

  Engine& engine_;
  Time& time_;
  std::unique_ptr<Lists> lists_;
  std::vector<EngineHook*> hooks_;
  SceneSource* sceneSource_ = nullptr;
  double accumulator_ = 0;
  int building_ = 0;
  bool inFrame_ = false;
};

}  // namespace bg
