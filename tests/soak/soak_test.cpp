// The seeded random rider plays the ride scene headless for ten minutes of game time, checked
// every frame; and a game killed without warning keeps all but the last second of its store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/game.h"
#include "app/input_script.h"
#include "app/live_input.h"
#include "app/type_registry.h"
#include "engine/core/engine_internals.h"
#include "engine/prefs/sqlite_prefs.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "rider/bicycle_status.h"
#include "soak/bot/soak_run.h"
#include "support/temp_folder.h"

namespace bg::soak {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the quarantine grows memory by itself; runs 3-5x slower
#else
constexpr bool kSanitized = false;
#endif

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines)
    out += l + "\n";
  return out;
}

// Most of the time on keys, the rest in touch mode (stick and on-screen buttons); together the
// runs make every kind of move at least once and see what the moves are for happen.
TEST(Soak, TenMinutesOfRandomPlayStayFiniteWithinJointLimitsFlatAndSaved) {
  std::array<int, kMoveCount> moves{};
  BotOutcomes seen;
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "keys");
    test::TempFolder folder;
    SoakOptions o;
    o.content = BG_SOURCE_DIR "/content";
    o.seconds = touch ? 150 : 450;
    o.touch = touch;
    o.seed = 20261230;
    o.folder = folder.path();
    o.limits.checkMemory = !kSanitized;
    const SoakResult r = RunSoak(o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.failures.empty()) << r.scene << ", seed " << o.seed << ":\n"
                                    << Joined(r.failures);
    EXPECT_GE(r.frames, long(o.seconds * 60) - 2);
    EXPECT_GE(r.keysWritten, 1u);
    for (int i = 0; i < kMoveCount; ++i)
      moves[i] += r.moves[i];
    seen.crashes += r.outcomes.crashes;
    seen.mounts += r.outcomes.mounts;
    seen.dismounts += r.outcomes.dismounts;
    seen.rideScenes += r.outcomes.rideScenes;
    seen.menuScenes += r.outcomes.menuScenes;
    const std::string mode = touch ? "touch" : "keys";
    RecordProperty(mode + "Moves", r.summary);
    RecordProperty(mode + "WallSeconds", std::to_string(r.wallSeconds));
    RecordProperty(mode + "LargestJointStretch", std::to_string(r.largestStretch));
    RecordProperty(mode + "MemoryGrowthMb", std::to_string(r.memoryGrowthMb));
    std::printf("%s: %s\n", mode.c_str(), r.summary.c_str());
  }
  for (int i = 0; i < kMoveCount; ++i)
    EXPECT_GE(moves[i], 1) << "the bot never made the move " << MoveName(Move(i));
  EXPECT_GE(seen.crashes, 1);
  EXPECT_GE(seen.mounts, 1);
  EXPECT_GE(seen.dismounts, 1);
  EXPECT_GE(seen.menuScenes, 1) << "never reached the menu";
  EXPECT_GE(seen.rideScenes, 1) << "never came back from the menu (or reloaded)";
}

// BikeLab with the bicycle 25 m short of its wall: the bot's first ride throws the rider off,
// and the rest of the run checks the crash, the ragdoll lying there and what follows (the rider
// gets up again and may crash again).
TEST(Soak, ACrashIntoTheWallAndTheRagdollLyingThereStayFiniteAndWithinJointLimits) {
  test::TempFolder folder;
  std::ifstream in(BG_SOURCE_DIR "/content/scenes/BikeLab.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  for (nlohmann::json& entry : scene["objects"])
    if (entry.contains("template")) entry["position"] = {5, 0.33, 125};
  std::ofstream(folder / "wall.json") << scene.dump();
  SoakOptions o;
  o.content = BG_SOURCE_DIR "/content";
  o.scene = "BikeLab";
  o.sceneFile = folder / "wall.json";
  o.seconds = 120;
  o.seed = 11;
  o.crashFirst = true;
  o.folder = folder.path();
  o.limits.checkMemory = false;  // too short to tell
  const SoakResult r = RunSoak(o);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  EXPECT_GE(r.crashes, 1);
  RecordProperty("largestJointStretch", std::to_string(r.largestStretch));
  RecordProperty("crashes", r.crashes);
}

// Found by the soak: with the second bicycle chosen, its rider took the first bicycle's status,
// so a crash of the chosen one never ended and its wheels, left without colliders, sank through
// the ground until their joints flung the bicycle away.
class CrashOfTheChosenBicycle final : public LiveInput {
 public:
  explicit CrashOfTheChosenBicycle(Engine& engine) : engine_(engine) {}
  void Apply(double now, InputState&, ScriptTarget& ui) override {
    if (pressed) ui.PointerUp(kPointer, at);
    pressed = false;
    if (now >= 1.5 && !mounted && ui.ElementCenter("MountButton", at)) {
      ui.PointerDown(kPointer, at);
      pressed = mounted = true;
    }
    Object* bike = engine_.scene().FindByName("Bike1");
    BicycleStatus* status = bike ? bike->GetComponent<BicycleStatus>() : nullptr;
    if (!status) return;
    if (now >= 3 && !thrown) status->dislodged = thrown = true;
    if (thrown && !status->dislodged && ended < 0) ended = now;
  }
  static constexpr int kPointer = 7;
  Vec2 at;
  bool pressed = false, mounted = false, thrown = false;
  double ended = -1;

 private:
  Engine& engine_;
};

TEST(Soak, ACrashOfTheSecondBicycleChosenInTheMenuEndsAfterTwoSeconds) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder / "data");
  {
    SqlitePrefs prefs(folder / "data", [](std::string_view) {});
    prefs.SetInt("IdBike", 1);
    prefs.Save();
  }
  Options options;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--headless", "--scene", "Ride", "--seconds", "7", "--data-dir",
                                folder / "data", "--content", BG_SOURCE_DIR "/content"},
                               options, error))
      << error;
  Game game(options);
  CrashOfTheChosenBicycle crash(game.engine());
  game.SetLiveInput(&crash);
  ASSERT_EQ(game.Run(), 0);
  ASSERT_TRUE(crash.thrown) << "Bike1 was not the bicycle in play";
  EXPECT_NEAR(crash.ended, 5, 0.1) << "the crash of Bike1 never ended";
}

// A line per preference write, from the child: game time, key and value.
void LogWrite(int fd, double time, const std::string& key, const RecordingPrefs::Value& v) {
  nlohmann::json line = {{"t", time}, {"k", key}};
  if (const int* i = std::get_if<int>(&v)) line["i"] = *i;
  if (const std::string* s = std::get_if<std::string>(&v)) line["s"] = *s;
  const std::string text = line.dump() + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) _exit(3);
    done += std::size_t(n);
  }
}

[[noreturn]] void PlayAndLog(const SoakOptions& o, int fd) {
  Options options;
  std::string error;
  if (!ParseCommandLine(SoakArguments(o), options, error)) _exit(2);
  Game game(options);
  SoakLimits limits = o.limits;
  SoakChecks checks(game.engine(), limits);
  SoakBot bot(game.engine(), o.seed, o.touch);
  game.SetLiveInput(&bot);
  Engine& engine = game.engine();
  checks.prefs().onWrite = [&](const std::string& key, const RecordingPrefs::Value& v) {
    LogWrite(fd, engine.time().unscaledTime(), key, v);
  };
  _exit(game.Run());
}

struct Write {
  double t;
  RecordingPrefs::Value value;
};

// The values a key may hold after a kill at `end`: the one it had a second (and a frame)
// before, and any written since.
std::vector<RecordingPrefs::Value> Allowed(const std::vector<Write>& writes, double end) {
  const double from = end - SqlitePrefs::kFlushInterval - 0.1;
  std::vector<RecordingPrefs::Value> allowed = {std::monostate{}};
  for (const Write& w : writes) {
    if (w.t <= from) allowed = {w.value};
    if (w.t > from) allowed.push_back(w.value);
  }
  return allowed;
}

TEST(Soak, AKillAtARandomMomentLosesAtMostTheLastSecondOfPreferenceWrites) {
  std::mt19937_64 random(7);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test::TempFolder folder;
    SoakOptions o;
    o.content = BG_SOURCE_DIR "/content";
    o.seconds = 120;
    o.seed = random();
    o.folder = folder.path();
    o.limits.checkMemory = false;
    const double killAt = std::uniform_real_distribution<double>(2, 60)(random);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PlayAndLog(o, fds[1]);
    }
    close(fds[1]);
    std::map<std::string, std::vector<Write>> history;
    double last = 0;
    bool killed = false;
    FILE* in = fdopen(fds[0], "r");
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, in)) {
      const nlohmann::json line = nlohmann::json::parse(buffer, nullptr, false);
      if (line.is_discarded()) continue;  // the last line may be cut by the kill
      Write w{line["t"].get<double>(), std::monostate{}};
      if (line.contains("i")) w.value = line["i"].get<int>();
      if (line.contains("s")) w.value = line["s"].get<std::string>();
      last = w.t;
      history[line["k"].get<std::string>()].push_back(std::move(w));
      if (!killed && last >= killAt) {
        kill(pid, SIGKILL);
        killed = true;
      }
    }
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(killed) << "the game ended before " << killAt << " s";
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string log;
    SqlitePrefs store(o.folder + "/data", [&](std::string_view l) { log += l; });
    EXPECT_EQ(log, "") << "the store opens cleanly after the kill";
    ASSERT_TRUE(history.count(kProbeKey));
    for (const auto& [key, writes] : history) {
      RecordingPrefs::Value stored;
      if (store.HasKey(key)) {
        if (std::holds_alternative<std::string>(writes.back().value)) {
          stored = store.GetString(key);
        } else {
          stored = store.GetInt(key);
        }
      }
      const std::vector<RecordingPrefs::Value> allowed = Allowed(writes, last);
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), stored), allowed.end())
          << key << " after a kill at " << last << " s";
    }
  }
}

}  // namespace
}  // namespace bg::soak

namespace bg::soak {
namespace {

// The checks themselves: a NaN in a field and a position gone infinite are reported, once per
// frame each, naming the object and the field.
TEST(SoakChecks, ReportANaNFieldAndAnInfinitePositionByName) {
  RegisterAllTypes();
  Engine engine;
  EngineInternals::Of(engine).NewEmptyScene("Checks");
  Object* crate = engine.scene().CreateObject("Crate");
  Object* lost = engine.scene().CreateObject("Lost");
  SoakLimits limits;
  limits.checkMemory = false;
  limits.writeProbe = false;
  SoakChecks checks(engine, limits);
  engine.Tick(1.0f / 60);
  EXPECT_TRUE(checks.failures().empty());
  Component* body = crate->AddComponent(*ComponentRegistry::Get().Find("RigidBody"));
  static_cast<RigidBody*>(body)->drag = NAN;
  lost->setPosition({INFINITY, 0, 0});
  engine.Tick(1.0f / 60);
  ASSERT_EQ(checks.failures().size(), 2u);
  EXPECT_NE(checks.failures()[0].find("Crate: RigidBody.drag is NaN"), std::string::npos)
      << checks.failures()[0];
  EXPECT_NE(checks.failures()[1].find("Lost: position not finite"), std::string::npos)
      << checks.failures()[1];
}

}  // namespace
}  // namespace bg::soak
