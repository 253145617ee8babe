// A headless engine with real Bullet, the content folder's scenes and templates, and keyboard
// input driven by the test.
#pragma once

#include <memory>
#include <string>

#include "bicycle/bicycle_controller.h"
#include "engine/animation/animation_system.h"
#include "engine/input/input_state.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_io/json_scene_source.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace bg::test {

class BikeWorld {
 public:
  explicit BikeWorld(bool touchMode = false);
  ~BikeWorld();

  // BikeLab with another bicycle template and field overrides on the bicycle instance
  // ({"BicycleController": {...}, "FrontWheel/RigidBody": {...}}), written to a temporary file.
  void LoadLab(const std::string& bicycleTemplate = "bicycle_allround",
               const std::string& overridesJson = "{}", Vec3 position = {0, 0.33f, 0},
               Vec3 euler = {});
  // The same scene file, written but not loaded; returns its path.
  std::string WriteLab(const std::string& bicycleTemplate, const std::string& overridesJson,
                       Vec3 position = {0, 0.33f, 0}, Vec3 euler = {});

  // Loads a scene written here as JSON text; its objects may be instances of the content
  // folder's templates, so a test puts a whole bicycle (or the walker) in one line:
  //   {"template": "bicycle_allround", "name": "Bike", "position": [0, 0.33, 0]}
  // kGround is a flat ground entry to start the object list with.
  void LoadSceneText(const std::string& json);
  static constexpr const char* kGround =
      R"({"name": "Ground", "position": [0, -0.5, 0],
          "components": [{"type": "BoxCollider", "size": [700, 1, 700]}]})";

  // Loads a scene of the content folder (or a .json path); false with the loader's message.
  bool Load(const std::string& scene, std::string& error);
  // Loads or fails the calling test.
  void LoadOrFail(const std::string& scene);

  void Hold(Key key) { pending_[static_cast<int>(key)] = 1; }
  void Release(Key key) { pending_[static_cast<int>(key)] = -1; }
  // One frame of `dt` seconds, with the key changes asked for since the last frame.
  void Frame(float dt = 1.0f / 60);
  void Run(float seconds, float dt = 1.0f / 60);

  BicycleController& bike() const;
  Object& bikeObject() const { return bike().object(); }
  float speed() const { return bike().rb->velocity().Length(); }
  Object& find(const std::string& path) const;
  float time() const { return static_cast<float>(engine.time().time()); }

  Engine engine;
  InputState input;

 private:
  std::unique_ptr<BulletPhysics> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  JsonSceneSource source_;
  TempFolder folder_;
  int pending_[static_cast<int>(Key::Count)] = {};
};

}  // namespace bg::test
