// What a change of the quality level costs the frames around it, headless at 1280x720: a dozen
// steady frames at the old level, the change, a dozen frames after it. The figure that matters
// is the slowest frame after the change over the steady frame of the dearer of the two levels
// (`worstOverSteady`, the worst of the runs; the first run is the first change of the process):
// a switch that stutters shows as a frame well above both.
// Software GL's speed depends on its thread count; LP_NUM_THREADS defaults to 2 here.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine_internals.h"
#include "engine/device/desktop_device.h"
#include "engine/render/frontend.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace bg {
namespace {

Material* AddMaterial(Scene& scene, Color color) {
  auto m = std::make_unique<Material>();
  m->color = color;
  Material* raw = m.get();
  scene.AddAsset(std::move(m));
  return raw;
}

// A ground, a few dozen boxes and a rider-sized capsule in front of a still camera under a
// shadowing sun: the pause panel's view, where the shadow map is reused from frame to frame.
void BuildScene(Scene& scene) {
  Random random(5);
  auto add = [&](MeshShape shape, Vec3 at, Material* material) {
    Object* o = scene.CreateObject("Mesh");
    o->setPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->material = material;
    return r;
  };
  add(MeshShape::Plane, {0, 0, 0}, AddMaterial(scene, {0.35f, 0.55f, 0.3f, 1}))->size = {400, 1,
                                                                                         400};
  Material* wood = AddMaterial(scene, {0.7f, 0.6f, 0.45f, 1});
  for (int i = 0; i < 40; ++i)
    add(MeshShape::Box, {random.Range(-20.0f, 20.0f), 0.5f, random.Range(3.0f, 60.0f)}, wood);
  add(MeshShape::Capsule, {0, 1.2f, 0}, AddMaterial(scene, {0.8f, 0.4f, 0.1f, 1}))->height = 1.7f;
  Object* camera = scene.CreateObject("Camera");
  camera->SetPositionAndRotation({0, 2.2f, -4.5f}, Quat::Euler(12, 0, 0));
  camera->AddComponent<Camera>();
  Object* sun = scene.CreateObject("Sun");
  sun->setEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Arguments: the level before, the level after.
void BM_QualitySwitch(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bg_bench_quality";
  std::filesystem::create_directories(folder);
  DesktopDevice::Options options;
  options.headless = true;
  options.logToStderr = false;
  DesktopDevice device(folder.string(), options);
  std::string error;
  std::unique_ptr<Frontend> frontend = Frontend::CreateOffscreen(1280, 720, error);
  if (!frontend) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine engine;
  BuildScene(EngineInternals::Of(engine).NewEmptyScene("Bench"));
  device.SetShadowMode(ShadowMode::Soft);
  constexpr int kAround = 12;  // frames timed on each side of the change
  std::vector<double> before, after;
  double worst = 0, steady = 0;
  auto timeFrames = [&](std::vector<double>& times) {
    times.clear();
    for (int i = 0; i < kAround; ++i) {
      const auto start = std::chrono::steady_clock::now();
      frontend->Render(engine, device);
      glFinish();  // software GL works asynchronously; a frame counts as done when it is
      times.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  };
  for (auto _ : state) {
    device.SetQualityLevel(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 8; ++warm)
      frontend->Render(engine, device);
    glFinish();
    timeFrames(before);
    device.SetQualityLevel(static_cast<int>(state.range(1)));
    timeFrames(after);
    if (std::getenv("BG_BENCH_SERIES")) {
      for (double t : after)
        std::fprintf(stderr, "%.1f ", t * 1e3);
      std::fprintf(stderr, "\n");
    }
    steady = std::max(Median(before), Median(after));
    worst = std::max(worst, *std::max_element(after.begin(), after.end()) / steady);
  }
  state.counters["worstOverSteady"] = worst;
  state.counters["steadyMs"] = steady * 1e3;
}
BENCHMARK(BM_QualitySwitch)
    ->Args({3, 5})
    ->Args({0, 5})
    ->Args({5, 0})
    ->Args({2, 4})
    ->ArgNames({"from", "to"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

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
