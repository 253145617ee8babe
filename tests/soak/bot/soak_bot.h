// A seeded random player that reacts to the game: each time its last move is done it looks at
// what the game shows (the scene, the panels and buttons showing, whether the rider is on the
// bicycle, thrown off or walking) and picks one of the moves that make sense there, pressing
// keys and pointing through the same paths as the --input script.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/live_input.h"
#include "engine/core/engine_hook.h"
#include "platform/input.h"
#include "platform/math.h"

namespace bg {
class BicycleStatus;
class Engine;
}  // namespace bg

namespace bg::soak {

enum class Move {
  Walk,
  WalkStick,  // the on-screen stick (touch mode)
  MountButton,
  MountReturn,
  Pedal,
  Brake,
  Steer,
  Hop,
  Wheelie,
  Sprint,
  Look,
  Camera,
  Reset,
  Crash,
  DismountButton,
  DismountReturn,
  Pause,
  Resume,
  Quality,
  SoundDropdown,
  ShadowDropdown,
  Reload,
  BackToMenu,
  Browse,
  Select,
  Reward,
  Shop,
  Paint,
  Play,
  kCount
};
inline constexpr int kMoveCount = int(Move::kCount);
const char* MoveName(Move move);

// What came of the moves, as the game shows it.
struct BotOutcomes {
  int crashes = 0;                     // a rider thrown off
  int mounts = 0;                      // on foot, then on the bicycle
  int dismounts = 0;                   // on the bicycle, then on foot
  int rideScenes = 0, menuScenes = 0;  // scenes entered after the first
};

class SoakBot final : public LiveInput, public EngineHook {
 public:
  SoakBot(Engine& engine, uint64_t seed, bool touch);
  ~SoakBot() override;
  SoakBot(const SoakBot&) = delete;
  SoakBot& operator=(const SoakBot&) = delete;

  void Apply(double now, InputState& input, ScriptTarget& ui) override;
  void SceneUnloading(Scene& scene) override;

  // The first move, where it makes sense then (a crash: straight on into whatever is ahead).
  void OpenWith(Move move) { first_ = move; }
  void LogMoves(bool on) { logMoves_ = on; }
  const std::array<int, kMoveCount>& moves() const { return moves_; }
  const BotOutcomes& outcomes() const { return outcomes_; }
  // "Pedal 40, Brake 12, ...; crashes 3, ..." for a test's report.
  std::string Summary() const;

 private:
  struct Held {
    int id;
    Vec2 at;
  };
  struct Choice {
    double weight;
    Move move;
  };

  void Observe();
  void EndMove();
  void Decide();
  void Start(Move move);
  void StartRiding(Move move);
  void StartOnFoot(Move move);
  void StartPaused(Move move);
  void StartInMenu(Move move);
  void Continue();
  Move Pick(const std::vector<Choice>& choices);
  std::vector<Choice> Choices() const;

  void Press(Key key);
  void ReleaseKeys();
  bool Click(const char* element);
  bool Shows(const char* element) const;
  void Hold(const char* element, Vec2 by = {});  // touch: a finger on an element
  void HoldAt(Vec2 at, Vec2 by);
  void LookByDrag();
  void ReleasePointers();
  void For(double seconds) { until_ = now_ + seconds; }
  double Uniform(double low, double high);
  bool Chance(double p);
  BicycleStatus* ActiveBicycle() const;
  void SteerAtNearestHouse();

  Engine& engine_;
  std::mt19937_64 random_;
  bool touch_;
  InputState* input_ = nullptr;
  ScriptTarget* ui_ = nullptr;
  double now_ = 0, until_ = 0;
  Move move_ = Move::kCount, first_ = Move::kCount;
  bool counted_ = false;
  bool logMoves_ = false;
  bool crashing_ = false, looking_ = false;
  Key tapAtEnd_ = Key::Unknown;
  std::vector<Key> keys_;
  std::vector<Held> pointers_;
  bool clickUp_ = false;
  Vec2 clickAt_;
  bool sceneChanged_ = true, firstScene_ = true;
  bool fresh_ = true, wasDislodged_ = false;  // fresh: nothing observed in this scene yet
  int wasRiding_ = 0;
  std::array<int, kMoveCount> moves_{};
  BotOutcomes outcomes_;
};

}  // namespace bg::soak
