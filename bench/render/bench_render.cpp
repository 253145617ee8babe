// Frame cost of the renderer on a ride-like scene at 1280x720, headless. Software GL's speed
// depends on its thread count: run as `LP_NUM_THREADS=2 bench_render` for the reference figure
// (it defaults to 2 when unset).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "engine/render/frontend.h"
#include "platform/engine.h"
#include "platform/height_field.h"
#include "platform/render.h"

namespace bg {
namespace {

Material* AddMaterial(Scene& scene, Color color, Color emission = {0, 0, 0, 1}) {
  auto m = std::make_unique<Material>();
  m->color = color;
  m->emission = emission;
  Material* raw = m.get();
  scene.AddAsset(std::move(m));
  return raw;
}

MeshRenderer* AddMesh(Scene& scene, MeshShape shape, Vec3 position, Material* material) {
  Object* o = scene.CreateObject("Mesh");
  o->setPosition(position);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = shape;
  r->material = material;
  return r;
}

// `count` trees (a trunk and a crown) at random places between `low` and `high` (x, z).
void AddTrees(Scene& scene, Random& random, int count, Vec2 low, Vec2 high, float y) {
  Material* bark = AddMaterial(scene, {0.4f, 0.28f, 0.18f, 1});
  Material* leaves = AddMaterial(scene, {0.2f, 0.5f, 0.2f, 1});
  for (int i = 0; i < count; ++i) {
    const Vec3 at{random.Range(low.x, high.x), y, random.Range(low.y, high.y)};
    MeshRenderer* trunk = AddMesh(scene, MeshShape::Cylinder, at + Vec3{0, 1.5f, 0}, bark);
    trunk->radius = 0.2f;
    trunk->height = 3;
    MeshRenderer* crown = AddMesh(scene, MeshShape::Cone, at + Vec3{0, 4.5f, 0}, leaves);
    crown->radius = 1.5f;
    crown->height = 4;
  }
}

// A ground, 150 trees, 40 ramps and boxes, 12 lamps and a bicycle-sized group of parts in front
// of a chase camera: about 370 mesh renderers. Returns the objects that ride along.
std::vector<Object*> BuildRideScene(Scene& scene) {
  std::vector<Object*> riders;
  Random random(7);
  MeshRenderer* ground =
      AddMesh(scene, MeshShape::Plane, {0, 0, 0}, AddMaterial(scene, {0.35f, 0.55f, 0.3f, 1}));
  ground->size = {400, 1, 400};
  AddTrees(scene, random, 150, {-120, -40}, {120, 200}, 0);
  Material* wood = AddMaterial(scene, {0.7f, 0.6f, 0.45f, 1});
  for (int i = 0; i < 40; ++i) {
    MeshRenderer* ramp =
        AddMesh(scene, MeshShape::Box,
                {random.Range(-30.0f, 30.0f), 0.5f, random.Range(5.0f, 150.0f)}, wood);
    ramp->size = {2, 1, 4};
    ramp->object().setEulerAngles({-15, random.Range(0.0f, 360.0f), 0});
  }
  Material* lamp = AddMaterial(scene, {0.2f, 0.2f, 0.2f, 1}, {1, 0.9f, 0.6f, 1});
  for (int i = 0; i < 12; ++i)
    AddMesh(scene, MeshShape::Sphere,
            {-6.0f + static_cast<float>(i % 2) * 12, 4, 10.0f * static_cast<float>(i / 2)}, lamp)
        ->radius = 0.3f;
  Material* paint = AddMaterial(scene, {0.8f, 0.1f, 0.1f, 1});
  for (float z : {-0.5f, 0.5f}) {
    MeshRenderer* wheel = AddMesh(scene, MeshShape::Torus, {0, 0.33f, z}, paint);
    wheel->radius = 0.3f;
    wheel->tubeRadius = 0.03f;
    wheel->object().setEulerAngles({0, 0, 90});
    riders.push_back(&wheel->object());
  }
  MeshRenderer* body = AddMesh(scene, MeshShape::Capsule, {0, 1.2f, 0}, paint);
  body->height = 1.6f;
  riders.push_back(&body->object());
  Object* camera = scene.CreateObject("Camera");
  riders.push_back(camera);
  camera->SetPositionAndRotation({0, 2.2f, -4.5f}, Quat::Euler(12, 0, 0));
  camera->AddComponent<Camera>();
  Object* sun = scene.CreateObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();
  return riders;
}

// The park's shape: a height field of 91 x 91 samples over 360 m, a plaza and a lane lying
// on it, trees and lamp posts, the chase camera at the plaza looking down the lane.
std::vector<Object*> BuildParkScene(Scene& scene) {
  auto field = std::make_unique<HeightField>();
  field->size = {360, 0, 360};
  field->columns = field->rows = 91;
  for (int row = 0; row < field->rows; ++row) {
    for (int column = 0; column < field->columns; ++column) {
      const float x = static_cast<float>(column), z = static_cast<float>(row);
      // Flat under the plaza and the lane, hills from 40 m out.
      const float hills = Clamp01((std::fabs(x - 45) * 4 - 40) / 40);
      field->heights.push_back(3 * hills * std::sin(x * 0.21f) * std::cos(z * 0.17f) - 0.02f);
    }
  }
  HeightField* heights = field.get();
  scene.AddAsset(std::move(field));
  MeshRenderer* terrain =
      AddMesh(scene, MeshShape::HeightField, {0, 0, 0}, AddMaterial(scene, {0.3f, 0.5f, 0.25f, 1}));
  terrain->heightField = heights;
  terrain->castShadows = false;
  MeshRenderer* plaza =
      AddMesh(scene, MeshShape::Plane, {0, 0.05f, -15}, AddMaterial(scene, {0.6f, 0.6f, 0.55f, 1}));
  plaza->size = {60, 1, 50};
  plaza->castShadows = false;
  MeshRenderer* lane =
      AddMesh(scene, MeshShape::Plane, {0, 0.06f, 75}, AddMaterial(scene, {0.2f, 0.2f, 0.25f, 1}));
  lane->size = {7, 1, 160};
  lane->castShadows = false;
  Random random(11);
  AddTrees(scene, random, 60, {-150, -150}, {150, 150}, 1.5f);
  Material* pole = AddMaterial(scene, {0.15f, 0.15f, 0.15f, 1});
  for (int i = 0; i < 16; ++i) {
    MeshRenderer* post = AddMesh(
        scene, MeshShape::Cylinder,
        {-5.0f + static_cast<float>(i % 2) * 10, 3, 10.0f * static_cast<float>(i / 2)}, pole);
    post->radius = 0.08f;
    post->height = 6;
  }
  MeshRenderer* body =
      AddMesh(scene, MeshShape::Capsule, {0, 1.2f, -1}, AddMaterial(scene, {0.8f, 0.4f, 0.1f, 1}));
  body->height = 1.7f;
  Object* camera = scene.CreateObject("Camera");
  camera->SetPositionAndRotation({0, 2.4f, -5.5f}, Quat::Euler(12, 0, 0));
  camera->AddComponent<Camera>();
  Object* sun = scene.CreateObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();
  return {&body->object(), camera};
}

// The least a shadowed frame draws: a ground, one box riding along and the chase camera. The
// ride frame's cost is judged against it, measured in the same run.
std::vector<Object*> BuildMinimalScene(Scene& scene) {
  MeshRenderer* ground =
      AddMesh(scene, MeshShape::Plane, {0, 0, 0}, AddMaterial(scene, {0.35f, 0.55f, 0.3f, 1}));
  ground->size = {400, 1, 400};
  MeshRenderer* box =
      AddMesh(scene, MeshShape::Box, {0, 0.5f, 0}, AddMaterial(scene, {0.8f, 0.1f, 0.1f, 1}));
  Object* camera = scene.CreateObject("Camera");
  camera->SetPositionAndRotation({0, 2.2f, -4.5f}, Quat::Euler(12, 0, 0));
  camera->AddComponent<Camera>();
  Object* sun = scene.CreateObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();
  return {&box->object(), camera};
}

// Moves the bicycle and its chase camera forward at riding speed, back to the start every 10 m,
// so that every frame redraws the shadow map as a ride does.
void RideOn(const std::vector<Object*>& riders, int frame) {
  const Vec3 step{0, 0, 0.1f};
  const Vec3 offset = frame % 100 == 0 ? step * -99.0f : step;
  for (Object* o : riders)
    o->setPosition(o->position() + offset);
}

struct Rig {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "bg_bench_render";
  std::unique_ptr<DesktopDevice> device;
  std::unique_ptr<Frontend> frontend;
  Engine engine;
};

void RunFrames(benchmark::State& state, bool riding,
               std::vector<Object*> (*build)(Scene&) = BuildRideScene) {
  Rig rig;
  std::filesystem::create_directories(rig.folder);
  DesktopDevice::Options options;
  options.headless = true;
  options.logToStderr = false;
  rig.device = std::make_unique<DesktopDevice>(rig.folder.string(), options);
  std::string error;
  rig.frontend = Frontend::CreateOffscreen(1280, 720, error);
  if (!rig.frontend) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<Object*> riders = build(EngineInternals::Of(rig.engine).NewEmptyScene("Bench"));
  rig.device->SetShadowMode(static_cast<ShadowMode>(state.range(0)));
  rig.device->SetQualityLevel(static_cast<int>(state.range(1)));
  for (int warm = 0; warm < 3; ++warm)
    rig.frontend->Render(rig.engine, *rig.device);
  glFinish();
  // BG_BENCH_SHOT=FILE.png keeps a picture of what was measured.
  if (const char* shot = std::getenv("BG_BENCH_SHOT")) {
    if (!rig.frontend->SaveScreenshot(shot, error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
  int frame = 0;
  for (auto _ : state) {
    if (riding) RideOn(riders, ++frame);
    rig.frontend->Render(rig.engine, *rig.device);
    glFinish();  // software GL works asynchronously; count the frame as done when it is
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawCalls"] = rig.frontend->stats().drawCalls;
  state.counters["meshes"] = rig.frontend->stats().meshesDrawn;
  state.counters["mapReused"] = rig.frontend->stats().shadowMapReused ? 1 : 0;
}

void BM_RideFrame(benchmark::State& state) {
  RunFrames(state, true);
}
// Standing still (a pause, a menu over the scene): the shadow map is reused.
void BM_StillFrame(benchmark::State& state) {
  RunFrames(state, false);
}
void BM_ParkFrame(benchmark::State& state) {
  RunFrames(state, true, BuildParkScene);
}
void BM_MinimalFrame(benchmark::State& state) {
  RunFrames(state, true, BuildMinimalScene);
}
// Arguments: shadow mode (0 none, 1 hard, 2 soft), quality level.
BENCHMARK(BM_RideFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 2, 3, 5}})
    ->ArgNames({"shadows", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ParkFrame)
    ->Args({2, 3})
    ->ArgNames({"shadows", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MinimalFrame)
    ->Args({1, 3})
    ->Args({2, 3})
    ->ArgNames({"shadows", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StillFrame)
    ->Args({2, 3})
    ->ArgNames({"shadows", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace bg

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
