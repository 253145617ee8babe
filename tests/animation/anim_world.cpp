/*
 * Puts an engine together for animation tests and feeds it scenes written as text. The constructor
 * gives the engine its device, animation system and scene source, Load passes the text through a
 * file in the temporary folder, and time moves only when a test asks for ticks.
 */
#include "anim_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/core/engine_internals.h"
#include "platform/animation.h"
#include "support/quiet_device.h"

namespace bg::test {

AnimWorld::AnimWorld() : source_(kAnimData) {
  RegisterAnimationTypes(ComponentRegistry::Get());
  device_ = std::make_unique<DesktopDevice>(folder.path(), QuietDevice(log));
  engine.services().device = device_.get();
  animation_ = std::make_unique<AnimationSystem>(engine, std::string(kAnimData) + "/animations");
  EngineInternals::Of(engine).setSceneSource(&source_);
}

// Shuts the engine down while the device, animation system and scene source it points to still
// exist; members are destroyed after this body.
AnimWorld::~AnimWorld() {
  EngineInternals::Of(engine).Shutdown();
}

bool AnimWorld::Load(const std::string& sceneJson, std::string& error) {
  const std::string path = folder / "scene.json";
  // The stream is a temporary, so the file is flushed and closed before the loader reads it.
  std::ofstream(path) << sceneJson;
  return EngineInternals::Of(engine).LoadSceneNow(path, error);
}

void AnimWorld::LoadOrFail(const std::string& sceneJson) {
  std::string error;
  ASSERT_TRUE(Load(sceneJson, error)) << error;
}

void AnimWorld::Frame(float dt) {
  engine.Tick(dt);
}

void AnimWorld::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i)
    engine.Tick(dt);
}

Object& AnimWorld::find(const std::string& path) const {
  Object* o = engine.scene().FindByPath(path);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

int AnimWorld::LogLinesWith(const std::string& fragment) const {
  int n = 0;
  for (const std::string& line : log)
    n += line.find(fragment) != std::string::npos;
  return n;
}

std::string OneBoneScene(const std::string& animatorJson) {
  return R"({"objects": [{"name": "Root", "components": [)" + animatorJson +
         R"(], "children": [{"name": "B"}]}]})";
}

}  // namespace bg::test
