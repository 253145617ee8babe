/*
 * Builds a complete engine around a scene so that tests can ride a bicycle frame by frame. The
 * constructor registers the component types and connects input, physics, animation and the scene
 * source; a load must follow before the bicycle or any object is looked up. The lab and text
 * loaders write a JSON file into the temporary folder and pass its path to the ordinary loader.
 * Key changes wait in pending_ until Frame hands them to the input state and ticks the engine.
 */
#include "bike_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "bicycle/register_bicycle_types.h"
#include "cameras/register_camera_types.h"
#include "engine/core/engine_internals.h"
#include "feel/register_feel_types.h"
#include "game_flow/register_game_flow_types.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/walking.h"
#include "progression/register_progression_types.h"
#include "rider/register_rider_types.h"

namespace bg::test {

namespace {
void RegisterTypesOnce() {
  // The registries are shared by the whole process while tests create many worlds, so a static
  // local runs the registration on the first construction and skips it afterwards.
  static const bool registered = [] {
    ComponentRegistry& components = ComponentRegistry::Get();
    AssetRegistry& assets = AssetRegistry::Get();
    RegisterPhysicsTypes(components, assets);
    RegisterRenderTypes(components, assets);
    RegisterUiTypes(components, assets);
    RegisterBicycleTypes(components);
    RegisterRiderTypes(components);
    RegisterCameraTypes(components);
    RegisterGameFlowTypes(components);  // the bicycle's reset and fall guard
    RegisterAnimationTypes(components);
    RegisterWalkingTypes(components);              // the lab's walking character
    RegisterProgressionTypes(components, assets);  // the bicycle's trick tracker
    RegisterFeelTypes(components);                 // the camera's feel, the ride's effects
    return true;
  }();
  (void)registered;
}
}  // namespace

BikeWorld::BikeWorld(bool touchMode) : source_(BG_SOURCE_DIR "/content") {
  RegisterTypesOnce();
  input.setTouchMode(touchMode);
  engine.services().input = &input;
  physics_ = std::make_unique<BulletPhysics>(engine);
  animation_ = std::make_unique<AnimationSystem>(engine, BG_SOURCE_DIR "/content/animations");
  EngineInternals::Of(engine).setSceneSource(&source_);
}

// Members are destroyed in reverse order of declaration, so animation_ and physics_ go before the
// engine they were built on. Keep engine declared above them.
BikeWorld::~BikeWorld() = default;

bool BikeWorld::Load(const std::string& scene, std::string& error) {
  return EngineInternals::Of(engine).LoadSceneNow(scene, error);
}

void BikeWorld::LoadOrFail(const std::string& scene) {
  std::string error;
  // A fatal assertion returns from this function only; the calling test is marked failed but
  // continues with its next statement.
  ASSERT_TRUE(Load(scene, error)) << error;
}

void BikeWorld::LoadLab(const std::string& bicycleTemplate, const std::string& overridesJson,
                        Vec3 position, Vec3 euler) {
  LoadOrFail(WriteLab(bicycleTemplate, overridesJson, position, euler));
}

void BikeWorld::LoadSceneText(const std::string& json) {
  const std::string path = folder_ / "Scene.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the loader opens it.
  std::ofstream(path) << json;
  LoadOrFail(path);
}

std::string BikeWorld::WriteLab(const std::string& bicycleTemplate,
                                const std::string& overridesJson, Vec3 position, Vec3 euler) {
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& entry : scene["objects"]) {
    // Each templated object other than the walker is turned into the requested bicycle; objects
    // without a template, and the walker, stay as the lab has them.
    if (!entry.contains("template") || entry["template"] == "walker") continue;
    entry["template"] = bicycleTemplate;
    entry["position"] = {position.x, position.y, position.z};
    entry["euler"] = {euler.x, euler.y, euler.z};
    // Overrides replace those of the entry as a whole, they are not merged. Malformed JSON throws
    // here, before a file is written.
    entry["overrides"] = nlohmann::json::parse(overridesJson);
  }
  const std::string path = folder_ / "Lab.json";
  std::ofstream(path) << scene.dump();
  return path;
}

Object& BikeWorld::find(const std::string& path) const {
  Object* o = engine.scene().FindByPath(path);
  // Throwing keeps the returned reference valid, and the message names the path that was not
  // found.
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

void BikeWorld::Frame(float dt) {
  // The input frame begins first, then the key changes go in, then the engine ticks, so the tick
  // sees them as this frame's. An entry of 1 presses, -1 releases and 0 leaves the key alone; Hold
  // and Release between two frames overwrite each other, so the last one wins.
  input.BeginFrame();
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    if (pending_[k] != 0) input.SetKey(static_cast<Key>(k), pending_[k] > 0);
    pending_[k] = 0;
  }
  engine.Tick(dt);
}

void BikeWorld::Run(float seconds, float dt) {
  // Rounds to the nearest frame, since a quotient such as 29.9999 would otherwise lose one.
  // Run(0.5) at 1/60 gives 30 frames.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i)
    Frame(dt);
}

BicycleController& BikeWorld::bike() const {
  auto* c = engine.scene().FindObjectOfType<BicycleController>();
  if (!c) throw std::runtime_error("no BicycleController in the scene");
  return *c;
}

}  // namespace bg::test
