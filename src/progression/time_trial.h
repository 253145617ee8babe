// A time trial on a course of gates through the park. Riding through the start gate starts the
// clock; the checkpoints follow in order, and riding through a later one first misses the ones
// between (shown on them and on screen: the run no longer counts); the finish stops the clock.
// A counted run faster than the best becomes the best: its time and splits go to the store, and
// its ride to a recording file in the data folder that the next attempts race as a ghost. While
// a run is on or just finished, R (or the restart button) puts the rider back before the start.
#pragma once

#include <string>
#include <vector>

#include "bicycle/ride_recording.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "progression/ridden_bicycle.h"

namespace bg {

class GhostRider;
class TrialGate;

// Spelled as traces read them.
enum class TrialState { idle, running, finished };
BG_ENUM_NAMES(TrialState, idle, running, finished);

// The time trial's interface: all optional.
struct TrialHud {
  Object* root = nullptr;           // shown while a run is on, and near the start
  Text* clock = nullptr;            // the running time
  Text* best = nullptr;             // the best time
  Text* gate = nullptr;             // "Gate 3/7"
  Text* split = nullptr;            // against the best at the last gate, for a few seconds
  Text* message = nullptr;          // what just happened (a missed gate, a new best)
  Object* restartButton = nullptr;  // shown while R would restart
  Color aheadColor{0.35f, 1, 0.45f, 1};
  Color behindColor{1, 0.45f, 0.35f, 1};
  static void Describe(Fields<TrialHud>& f);
};

class TimeTrial : public Component {
 public:
  // Names the course's stored best and its ghost file: letters, digits, '-' and '_'.
  std::string course = "park";
  std::vector<TrialGate*> gates;    // the start, the checkpoints in order, the finish
  Object* startPlace = nullptr;     // where a restart stands the bicycle, facing the start gate
  GhostRider* ghost = nullptr;      // optional
  float ghostSampleSeconds = 0.1f;  // s between the ghost's samples
  float maxRunSeconds = 1200;       // a run still on after this long keeps no ghost
  float hudRange = 30;              // m from the start within which the idle HUD shows
  float splitSeconds = 3;           // how long a split stays on screen
  float messageSeconds = 4;
  TrialHud hud;
  // State, for traces.
  TrialState state = TrialState::idle;
  float time = 0;      // s since the start gate; the result once finished
  float bestTime = 0;  // s; 0 while the course has none
  int nextGate = 0;    // index in `gates` of the one to ride through next (0: the start)
  int missedGates = 0;
  float lastSplit = 0;        // s against the best at the last gate passed; < 0 is ahead
  std::vector<float> splits;  // s from the start to gate 1, 2, ... of this run
  std::vector<float> bestSplits;
  int counted = 0;  // runs finished without a missed gate since the scene started

  static void Describe(Fields<TimeTrial>& f);
  static bool Validate(const TimeTrial& t, std::string& where, std::string& error);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

  // The restart button's action: back before the start gate, the clock at rest.
  void Restart();
  // The ghost file's name in the data folder.
  std::string GhostFile() const { return "ghost_" + course + ".json"; }

 private:
  bool SeenReset();
  void FollowRider(Object* bike);
  void CheckGates(Vec3 from, Vec3 to, double fromTime, double toTime);
  void StartRun(double at);
  void PassGate(int gate, double at);
  void MissGate(int gate);
  void Finish(double at);
  void BackToIdle();
  void ShowGates();
  void SampleGhostRun(Vec3 to, Quat toRotation, double toTime);
  void AppendGhostSample(Vec3 p, Quat q);
  void SaveBest();
  void LoadBest();
  void LoadGhost();
  bool GhostFits(const RideRecording& run, std::string& why) const;
  void PoseGhost();
  void UpdateHud();
  void SetMessage(const char* text);
  void Log(const std::string& line) const;

  RiddenBicycle rider_;
  Object* riding_ = nullptr;  // the bicycle followed in the last step
  int resetsSeen_ = 0;
  bool hasLast_ = false;
  bool newBest_ = false;  // the run finished in this step beat the best
  Vec3 lastPosition_;
  Quat lastRotation_;
  double lastTime_ = 0;
  double startTime_ = 0;
  double nextSampleTime_ = 0;  // s after the start of the ghost sample due next
  RideRecording run_;          // the ghost of the run on, samples reserved at start
  std::size_t sampleCap_ = 0;
  float splitAge_ = 1e9f, messageAge_ = 1e9f;
  // What the HUD shows, kept so text is rebuilt only when it changes.
  int shownClock_ = -1, shownBest_ = -1, shownGate_ = -1, shownSplit_ = 1 << 30;
  char buffer_[96] = {};
};

}  // namespace bg
