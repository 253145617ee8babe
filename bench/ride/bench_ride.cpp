// The ride scene played by the game program in-process, headless, as `bikegame --headless` runs
// it: game seconds per wall second and heap allocations per frame. In "Ride" the player starts on
// foot and clicks "MountButton", then sprints in circles (riding); rides into the park's crash
// wall again and again, backing off after each throw (crashed: only the frames while the ragdoll
// lies there count); or walks a circle without mounting (walking). BikeLab and WalkLab give the
// same figures for the test scenes. Start-up and the moments of change (the throw, the rider's
// return) are left out: only steady frames are counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/command_line.h"
#include "app/game.h"
#include "app/live_input.h"
#include "engine/core/engine_hook.h"
#include "engine/core/engine_internals.h"
#include "engine/input/input_state.h"
#include "platform/engine.h"
#include "rider/bicycle_status.h"
#include "support/allocation_counter.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace bg {
namespace {

using Clock = std::chrono::steady_clock;

// The bicycle in play (the loader switches the other two of the ride scene off at the start),
// looked for once a second from 1 s on until found: a scene walk each frame would cost more
// than some frames it watches.
class ActiveBicycle {
 public:
  BicycleStatus* Get(Engine& engine) {
    const double now = engine.time().time();
    if (found_ || now < nextLook_) return found_;
    nextLook_ = now + 1;
    engine.scene().ForEachObject([&](Object& o) {
      if (found_ || !o.alive() || !o.activeInHierarchy()) return;
      if (auto* s = o.GetComponent<BicycleStatus>(); s && s->isActiveAndEnabled()) found_ = s;
    });
    return found_;
  }

 private:
  BicycleStatus* found_ = nullptr;
  double nextLook_ = 1;
};

// Sums the wall time, the thread's processor time, game time and allocations of the frames that
// `counts` accepts; each frame is timed from the end of the frame before. Processor time leaves
// out the time the thread waited for a core, which on a loaded machine the wall clock counts. Under
// `valgrind --tool=callgrind --collect-atstart=no` it collects the frames that follow a counted
// one: the same frames but for the first, since whether a frame counts is known only at its end.
class FrameClock final : public EngineHook {
 public:
  using Filter = std::function<bool(Engine&)>;
  FrameClock(Engine& engine, Filter counts) : engine_(engine), counts_(std::move(counts)) {
    EngineInternals::Of(engine_).AddHook(this);
    test::AllocationCounter::Start();
  }
  ~FrameClock() override {
    if (collecting_) CALLGRIND_TOGGLE_COLLECT;
    test::AllocationCounter::Stop();
    EngineInternals::Of(engine_).RemoveHook(this);
  }
  void EndFrame() override {
    const Clock::time_point now = Clock::now();
    const double cpu = ThreadSeconds();
    const long allocations = Allocations();
    const bool counted = started_ && counts_(engine_);
    if (counted != collecting_) {
      CALLGRIND_TOGGLE_COLLECT;
      collecting_ = counted;
    }
    if (counted) {
      wall_ += now - last_;
      cpuSeconds_ += cpu - lastCpu_;
      gameSeconds_ += engine_.time().deltaTime();
      allocations_ += allocations - lastAllocations_;
      ++frames_;
    }
    started_ = true;
    // Read again: the filter's own work stays out of the next frame's time.
    last_ = Clock::now();
    lastCpu_ = ThreadSeconds();
    lastAllocations_ = Allocations();
  }
  double GameSecondsPerWallSecond() const {
    const double wall = std::chrono::duration<double>(wall_).count();
    return wall > 0 ? gameSeconds_ / wall : 0;
  }
  double GameSecondsPerCpuSecond() const {
    return cpuSeconds_ > 0 ? gameSeconds_ / cpuSeconds_ : 0;
  }
  double AllocationsPerFrame() const { return frames_ ? double(allocations_) / frames_ : 0; }
  double gameSeconds() const { return gameSeconds_; }

 private:
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  }
  // The routine pool's slabs come from malloc, which the counter does not see.
  static long Allocations() {
    return test::AllocationCounter::count() + long(RoutinePool::heapAllocations());
  }
  Engine& engine_;
  Filter counts_;
  bool started_ = false, collecting_ = false;
  Clock::time_point last_;
  Clock::duration wall_{};
  double gameSeconds_ = 0, cpuSeconds_ = 0, lastCpu_ = 0;
  long allocations_ = 0, lastAllocations_ = 0, frames_ = 0;
};

// A rider thrown off for `settle` seconds or more, the ragdoll lying; counts the throws.
class CrashWatch {
 public:
  explicit CrashWatch(double settle) : settle_(settle) {}
  bool operator()(Engine& e) {
    BicycleStatus* status = bicycle_.Get(e);
    const bool dislodged = status && status->dislodged;
    const double now = e.time().time();
    if (dislodged && !wasDislodged_) {
      thrownAt_ = now;
      ++*throws_;
    }
    wasDislodged_ = dislodged;
    return dislodged && now - thrownAt_ >= settle_;
  }
  int throws() const { return *throws_; }

 private:
  double settle_;
  ActiveBicycle bicycle_;
  bool wasDislodged_ = false;
  double thrownAt_ = 0;
  // Shared: std::function keeps a copy of the watch.
  std::shared_ptr<int> throws_ = std::make_shared<int>(0);
};

// Sprints at a point of a wall until thrown; once the rider is back on the bicycle, backs off the
// wall, rides slowly back to a point short of it and turns there for the next run.
class WallRider final : public LiveInput {
 public:
  WallRider(Engine& engine, Vec3 wall, Vec3 back) : engine_(engine), wall_(wall), back_(back) {}
  void Apply(double now, InputState& input, ScriptTarget&) override {
    if (now < kSetOff) return;
    BicycleStatus* status = bicycle_.Get(engine_);
    if (!status) return;
    const bool dislodged = status->dislodged;
    const Object& bike = status->object();
    if (wasDislodged_ && !dislodged) {
      away_ = true;
      reverseUntil_ = now + kReverseSeconds;
    }
    wasDislodged_ = dislodged;
    if (away_ && Flat(back_ - bike.position()).Length() < kTurnRadius) away_ = false;
    const bool reversing = now < reverseUntil_;
    const bool steer = !dislodged && !reversing;
    const Vec3 to = Flat((away_ ? back_ : wall_) - bike.position());
    // A point straight behind is as much to one side as the other: turn right for it.
    const bool behind = Dot(to, bike.forward()) < 0;
    const float side =
        behind ? std::max(Dot(to, bike.right()), 2 * kDeadZone) : Dot(to, bike.right());
    const RigidBody* body = bike.GetComponent<RigidBody>();
    const bool slow = body && body->velocity().Length() < kAwaySpeed;
    input.SetKey(Key::Down, !dislodged && reversing);
    input.SetKey(Key::Up, steer && (!away_ || slow));
    input.SetKey(Key::Shift, steer && !away_);
    input.SetKey(Key::Left, steer && side < -kDeadZone);
    input.SetKey(Key::Right, steer && side > kDeadZone);
  }

 private:
  static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
  static constexpr double kSetOff = 2.5;        // s: mounted by then
  static constexpr double kReverseSeconds = 3;  // s of backing off the wall
  static constexpr float kAwaySpeed = 4;        // m/s at most on the way back
  static constexpr float kTurnRadius = 4;       // m from the point back where the next run starts
  static constexpr float kDeadZone = 0.5f;      // m to either side that count as straight ahead
  Engine& engine_;
  Vec3 wall_, back_;
  ActiveBicycle bicycle_;
  bool wasDislodged_ = false, away_ = false;
  double reverseUntil_ = 0;
};

std::string Scratch() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bg-bench-ride-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return folder;
}

nlohmann::json SceneFile(const char* name) {
  std::ifstream in(std::string(BG_SOURCE_DIR "/content/scenes/") + name + ".json");
  return nlohmann::json::parse(in);
}

std::string Write(const nlohmann::json& scene, const char* name) {
  const std::string path = Scratch() + "/" + name;
  std::ofstream(path) << scene.dump();
  return path;
}

// BikeLab with the bicycle 25 m short of its wall.
std::string BikeLabWall() {
  nlohmann::json scene = SceneFile("BikeLab");
  for (nlohmann::json& entry : scene["objects"])
    if (entry.contains("template")) entry["position"] = {5, 0.33, 125};
  return Write(scene, "bikelab-wall.json");
}

// The wall ridden into: the long block east of the plaza (Block6, 20 m wide), a point on its
// north face, and the point 25 m north of it where each run starts.
constexpr Vec3 kWallPoint(60, 0, -10), kRunStart(60, 0, 15);

// The ride scene with the bicycles, the walker and its camera moved from the spawn pad to the
// start of the runs.
std::string RideWall() {
  constexpr double kDx = kRunStart.x + 2.5, kDz = kRunStart.z;
  nlohmann::json scene = SceneFile("Ride");
  for (nlohmann::json& entry : scene["objects"]) {
    const std::string name = entry.value("name", "");
    const bool moved = name == "Bike0" || name == "Bike1" || name == "Bike2" ||
                       name == "SpawnPoint" || name == "Walker" || name == "WalkCamera";
    if (!moved) continue;
    nlohmann::json& p = entry["position"];
    p = {p[0].get<double>() + kDx, p[1], p[2].get<double>() + kDz};
  }
  return Write(scene, "ride-wall.json");
}

constexpr const char* kMount = R"({"t": 1.5, "click": "MountButton"})";

struct Run {
  std::string scene;
  std::string script;
  double seconds = 60;
};

// What one run measured over its counted frames.
struct Figures {
  double perWallSecond = 0, perCpuSecond = 0;  // game seconds
  double allocationsPerFrame = 0, countedSeconds = 0;
};

// One run; `setUp` may add a live player to the game. Returns false (and says why) on failure.
bool Play(benchmark::State& state, const Run& run, FrameClock::Filter counts,
          const std::function<void(Game&)>& setUp, Figures& figures) {
  const std::string input = Scratch() + "/input.json";
  std::ofstream(input) << run.script;
  Options options;
  std::string error;
  const std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         run.scene,
                                         "--seconds",
                                         std::to_string(run.seconds),
                                         "--input",
                                         input,
                                         "--data-dir",
                                         Scratch() + "/data",
                                         "--content",
                                         BG_SOURCE_DIR "/content"};
  const bool parsed = ParseCommandLine(args, options, error);
  if (!parsed) {
    state.SkipWithError(error.c_str());
    return false;
  }
  Game game(options);
  if (setUp) setUp(game);
  FrameClock clock(game.engine(), std::move(counts));
  if (game.Run() != 0) {
    state.SkipWithError("the run failed");
    return false;
  }
  figures = {clock.GameSecondsPerWallSecond(), clock.GameSecondsPerCpuSecond(),
             clock.AllocationsPerFrame(), clock.gameSeconds()};
  return true;
}

void Report(benchmark::State& state, const Figures& f) {
  state.counters["game_s_per_wall_s"] = f.perWallSecond;
  state.counters["game_s_per_cpu_s"] = f.perCpuSecond;
  state.counters["allocs_per_frame"] = f.allocationsPerFrame;
  state.counters["counted_game_s"] = f.countedSeconds;
}

// Frames from `from` s of game time on, of a run in which nobody is thrown and someone is on a
// bicycle at the end exactly when `riding`.
void Steady(benchmark::State& state, const Run& run, double from, bool riding) {
  Figures figures;
  for (auto _ : state) {
    CrashWatch watch(0);
    ActiveBicycle bicycle;
    BicycleStatus* status = nullptr;
    auto counts = [&](Engine& e) {
      watch(e);
      status = bicycle.Get(e);
      return e.time().time() >= from;
    };
    if (!Play(state, run, counts, nullptr, figures)) return;
    if (watch.throws() > 0) {
      state.SkipWithError("the rider was thrown off");
      return;
    }
    const bool onBike = status && status->onBike;  // WalkLab has no bicycle
    if (onBike != riding) {
      state.SkipWithError(riding ? "the rider is not on the bicycle" : "the walker mounted");
      return;
    }
  }
  Report(state, figures);
}

// Frames while a thrown rider's ragdoll lies, from `settle` s after the throw; `minThrows`
// proves the run crashed as meant.
void Crashed(benchmark::State& state, const Run& run, bool wallRider, int minThrows) {
  constexpr double kSettle = 0.3;  // s: the ragdoll is instantiated and has landed
  Figures figures;
  int throws = 0;
  for (auto _ : state) {
    CrashWatch watch(kSettle);
    std::unique_ptr<WallRider> rider;
    auto setUp = [&](Game& game) {
      if (!wallRider) return;
      rider = std::make_unique<WallRider>(game.engine(), kWallPoint, kRunStart);
      game.SetLiveInput(rider.get());
    };
    if (!Play(state, run, std::ref(watch), setUp, figures)) return;
    throws = watch.throws();
    if (throws < minThrows) {
      state.SkipWithError(("the rider was thrown " + std::to_string(throws) + " times").c_str());
      return;
    }
  }
  Report(state, figures);
  state.counters["throws"] = throws;
}

void BM_RideRiding(benchmark::State& state) {
  Steady(state, {"Ride", std::string("[") + kMount + R"(,
           {"t": 4.0, "key": "Up", "down": true},
           {"t": 4.0, "key": "Shift", "down": true},
           {"t": 5.0, "key": "Right", "down": true}])"},
         8, true);
}
void BM_RideCrashed(benchmark::State& state) {
  Crashed(state, {RideWall(), std::string("[") + kMount + "]", 90}, true, 4);
}
void BM_RideWalking(benchmark::State& state) {
  Steady(state, {"Ride", R"([{"t": 0.3, "key": "W", "down": true},
                             {"t": 0.3, "key": "D", "down": true},
                             {"t": 0.3, "key": "Shift", "down": true}])"},
         3, false);
}
void BM_BikeLabRiding(benchmark::State& state) {
  Steady(state, {"BikeLab", R"([{"t": 0.3, "key": "Up", "down": true},
                                {"t": 0.3, "key": "Right", "down": true},
                                {"t": 0.3, "key": "Shift", "down": true}])"},
         3, true);
}
void BM_BikeLabCrashed(benchmark::State& state) {
  Crashed(state, {BikeLabWall(), R"([{"t": 0.3, "key": "Up", "down": true}])"}, false, 1);
}
// The walking character running a circle in WalkLab.
void BM_WalkLabWalking(benchmark::State& state) {
  Steady(state, {"WalkLab", R"([{"t": 0.3, "key": "W", "down": true},
                                {"t": 0.3, "key": "D", "down": true},
                                {"t": 0.3, "key": "Shift", "down": true}])"},
         3, false);
}
BENCHMARK(BM_RideRiding)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideCrashed)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideWalking)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BikeLabRiding)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BikeLabCrashed)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkLabWalking)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg

BENCHMARK_MAIN();
