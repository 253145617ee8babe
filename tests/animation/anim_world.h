// A headless engine with the animation system, clips and templates from tests/animation/data,
// and the developer log collected for checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/device/desktop_device.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg::test {

inline constexpr const char* kAnimData = BG_SOURCE_DIR "/tests/animation/data";

class AnimWorld {
 public:
  AnimWorld();
  ~AnimWorld();

  // Loads a scene given as JSON text; false with the loader's message.
  bool Load(const std::string& sceneJson, std::string& error);
  void LoadOrFail(const std::string& sceneJson);
  void Frame(float dt = 1.0f / 60);
  void Run(int frames, float dt = 1.0f / 60);

  Object& find(const std::string& path) const;
  template <class T>
  T& get(const std::string& path) const {
    T* c = find(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // Lines the developer log got that contain `fragment`.
  int LogLinesWith(const std::string& fragment) const;

  TempFolder folder;
  std::vector<std::string> log;
  Engine engine;

 private:
  std::unique_ptr<DesktopDevice> device_;
  std::unique_ptr<AnimationSystem> animation_;
  JsonSceneSource source_;
};

// A scene with one object "Root" carrying `animatorJson` (an Animator component entry) above the
// bone "Root/B".
std::string OneBoneScene(const std::string& animatorJson);

}  // namespace bg::test
