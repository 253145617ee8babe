/*
 * Times a ride through a row of gates and races it against the best run's ghost. Each physics step
 * tests the path from the bicycle's last position to its present one against the gates, which
 * starts, advances or finishes the run, then records ghost samples; a new best is saved after
 * that. OnFrame works from the same state to pose the ghost and refresh the display. A reset or a
 * change of bicycle forgets the last position and returns the run to idle.
 */
#include "progression/time_trial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "bicycle/bicycle_controller.h"
#include "game_flow/bicycle_reset.h"
#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/record_text.h"
#include "progression/ghost_rider.h"
#include "progression/interface_updates.h"
#include "progression/trial_gate.h"

namespace bg {
namespace {

constexpr const char* kType = "TimeTrial";
// A bicycle that moved further than this in one physics step was put somewhere, not ridden.
constexpr float kMaxStepMetres = 3;
// How far from its gates a ghost may start and end and still be this course's.
constexpr float kGhostStartReach = 8;
constexpr float kGhostFinishReach = 15;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A NaN or infinite component carries through into length, so one isfinite test covers all four;
// the bounds also refuse a zero quaternion, which could not be normalised.
bool UsableRotation(Quat q) {
  const float length = std::sqrt(Dot(q, q));
  return std::isfinite(length) && length > 0.5f && length < 2;
}

// Rounds instead of truncating: 42.3 as a float is slightly below 42.3, and would otherwise be
// stored as 42299 ms.
int Milliseconds(float seconds) {
  return static_cast<int>(std::lround(static_cast<double>(seconds) * 1000));
}

// "42.3" or "1:05.3", from tenths of a second.
void FormatTenths(char* out, std::size_t size, int tenths) {
  // 653 tenths give 1 minute and a rest of 53, printed as 1:05.3.
  const int minutes = tenths / 600, rest = tenths % 600;
  if (minutes > 0)
    std::snprintf(out, size, "%d:%02d.%d", minutes, rest / 10, rest % 10);
  else
    std::snprintf(out, size, "%d.%d", rest / 10, rest % 10);
}

// Rounds down, so 42.39 s gives 423 and shows as 42.3; a negative time counts as 0.
int Tenths(float seconds) {
  return static_cast<int>(std::floor(std::max(0.0f, seconds) * 10));
}

}  // namespace

void TrialHud::Describe(Fields<TrialHud>& f) {
  using H = TrialHud;
  f("root", &H::root)("clock", &H::clock)("best", &H::best)("gate", &H::gate);
  f("split", &H::split)("message", &H::message)("restartButton", &H::restartButton);
  f("aheadColor", &H::aheadColor)("behindColor", &H::behindColor);
}

void TimeTrial::Describe(Fields<TimeTrial>& f) {
  using T = TimeTrial;
  f("course", &T::course)("gates", &T::gates);
  f.Required("startPlace", &T::startPlace);
  // OnStart divides by ghostSampleSeconds, so zero must not get through.
  f("ghost", &T::ghost)("ghostSampleSeconds", &T::ghostSampleSeconds).Above(0);
  f("maxRunSeconds", &T::maxRunSeconds).Above(0)("hudRange", &T::hudRange).Min(0);
  f("splitSeconds", &T::splitSeconds).Min(0)("messageSeconds", &T::messageSeconds).Min(0);
  f("hud", &T::hud)("state", &T::state)("time", &T::time)("bestTime", &T::bestTime);
  f("nextGate", &T::nextGate)("missedGates", &T::missedGates)("lastSplit", &T::lastSplit);
  f("splits", &T::splits)("bestSplits", &T::bestSplits)("counted", &T::counted);
}

// The course name goes into a file name in the data folder: it may not lead anywhere else.
bool TimeTrial::Validate(const TimeTrial& t, std::string& where, std::string& error) {
  const bool plain = !t.course.empty() && t.course.size() <= 64 &&
                     std::all_of(t.course.begin(), t.course.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-' || c == '_';
                     });
  if (!plain) {
    where = "/course";
    error = "expected 1 to 64 letters, digits, '-' or '_' (it names files in the data folder)";
    return false;
  }
  if (t.gates.size() < 3) {
    where = "/gates";
    error = "a course needs a start, at least one checkpoint and a finish";
    return false;
  }
  for (std::size_t i = 0; i < t.gates.size(); ++i) {
    // The rest of the class uses the gates without a null check, so an empty entry is refused
    // here.
    if (t.gates[i]) continue;
    where = "/gates/" + std::to_string(i);
    error = "expected a TrialGate";
    return false;
  }
  return true;
}

void TimeTrial::OnStart() {
  rider_.Gather(scene());
  const float step = engine().time().fixedDeltaTime();
  // Whole physics steps between samples, at least one: with a step of 0.02 s, 0.1 s gives 5. The
  // real spacing is this number times the step, which can differ from ghostSampleSeconds.
  run_.frameIncrement = std::max(1, static_cast<int>(std::lround(ghostSampleSeconds / step)));
  // One limit for three uses: the room reserved here, the end of sampling, and the largest file
  // GhostFits accepts. 60 s at 0.5 s a sample gives 122.
  sampleCap_ = static_cast<std::size_t>(maxRunSeconds / ghostSampleSeconds) + 2;
  run_.ClearSamples();
  run_.Reserve(sampleCap_);
  // The start has no split, so gate g uses index g - 1.
  splits.assign(gates.size() - 1, 0);
  bestSplits.assign(gates.size() - 1, 0);
  for (Text* t : {hud.clock, hud.best, hud.gate, hud.split, hud.message})
    if (t) t->text.reserve(sizeof buffer_);
  // LoadBest fills the split lists sized above, and LoadGhost checks against sampleCap_, so both
  // come after them.
  LoadBest();
  LoadGhost();
  BackToIdle();
  if (ghost) ghost->SetVisible(false);
}

void TimeTrial::Log(const std::string& line) const {
  LogFrom(*this, kType, line);
}

// ---- following the rider ----

void TimeTrial::OnPhysicsStep() {
  Object* bike = rider_.Find();
  // The step in which the bicycle changes only takes it over: there is no earlier position of it
  // to draw a path from.
  if (bike != riding_) {
    FollowRider(bike);
    return;
  }
  // A reset that moves the bicycle less than kMaxStepMetres would pass the distance test below and
  // could cross a gate, so it is looked for first.
  if (!bike || SeenReset()) return;
  // The bicycle of a thrown rider slides on by itself: it passes no gate.
  if (!rider_.Riding()) {
    // Once the rider is back on, the first step only notes a position and tests no gate.
    hasLast_ = false;
  } else {
    const Vec3 p = bike->position();
    const Quat q = bike->rotation();
    const double t = engine().time().time();
    // With a step of 0.02 s the limit amounts to 150 m/s.
    if (hasLast_ && Distance(p, lastPosition_) <= kMaxStepMetres) {
      const bool wasRunning = state == TrialState::running;
      newBest_ = false;
      CheckGates(lastPosition_, p, lastTime_, t);
      // A run that just finished still takes its samples up to this step.
      if (state == TrialState::running || (wasRunning && state == TrialState::finished))
        SampleGhostRun(p, q, t);
      // Waits for the samples above, because saving takes run_ as it stands.
      if (newBest_) SaveBest();
    }
    // Updated last, since CheckGates and SampleGhostRun both interpolate from the previous pose
    // and time.
    lastPosition_ = p;
    lastRotation_ = q;
    lastTime_ = t;
    hasLast_ = true;
  }
  // Left alone once the run has finished, so that time keeps the moment of crossing set by Finish.
  if (state == TrialState::running) time = static_cast<float>(engine().time().time() - startTime_);
}

// Walking away from the bicycle gives the run up; a different bicycle starts afresh.
void TimeTrial::FollowRider(Object* bike) {
  riding_ = bike;
  hasLast_ = false;
  // Counts the new bicycle's earlier resets as seen; otherwise the next check would take them for
  // a fresh one.
  if (BicycleReset* reset = rider_.reset()) resetsSeen_ = reset->resets;
  if (state != TrialState::idle) BackToIdle();
}

// Any reset moves the bicycle without riding it there; one that ends a run starts it afresh.
bool TimeTrial::SeenReset() {
  BicycleReset* reset = rider_.reset();
  // Comparing counts handles a reset once, whether the physics step, the frame or Restart notices
  // it first.
  if (!reset || reset->resets == resetsSeen_) return false;
  resetsSeen_ = reset->resets;
  hasLast_ = false;
  if (state != TrialState::idle) BackToIdle();
  return true;
}

void TimeTrial::CheckGates(Vec3 from, Vec3 to, double fromTime, double toTime) {
  float f = 0;
  // Riding through the start again begins a new run, whatever the one on.
  if (gates[0]->Crossed(from, to, f)) {
    // f is how far through the step the gate was crossed: from 10.00 to 10.02 s, f = 0.25 starts
    // the run at 10.005.
    StartRun(fromTime + (toTime - fromTime) * f);
    return;
  }
  if (state != TrialState::running) return;
  const int count = static_cast<int>(gates.size());
  // Begins at the awaited gate, so riding back through a passed one changes nothing. The first
  // crossed gate in course order settles the step: with nextGate 2 and gate 4 crossed, 2 and 3 are
  // missed and 4 is passed.
  for (int g = nextGate; g < count; ++g) {
    if (!gates[g]->Crossed(from, to, f)) continue;
    for (int m = nextGate; m < g; ++m)
      MissGate(m);
    PassGate(g, fromTime + (toTime - fromTime) * f);
    return;
  }
}

// ---- the run ----

void TimeTrial::StartRun(double at) {
  state = TrialState::running;
  startTime_ = at;
  time = 0;
  nextGate = 1;
  missedGates = 0;
  lastSplit = 0;
  // An age this large is past the display time, so the split of the run before disappears.
  splitAge_ = 1e9f;
  std::fill(splits.begin(), splits.end(), 0.0f);
  run_.ClearSamples();
  nextSampleTime_ = 0;
  // Reads state and nextGate, so both must be set by now.
  ShowGates();
  SetMessage("Go!");
  if (BicycleReset* reset = rider_.reset()) reset->restartPlace = startPlace;
}

void TimeTrial::PassGate(int gate, double at) {
  const float reached = static_cast<float>(at - startTime_);
  splits[static_cast<std::size_t>(gate - 1)] = reached;
  time = reached;
  // A zero split means that none is stored, as after LoadBest has dropped them; the gate then
  // passes without a comparison.
  if (bestTime > 0 && bestSplits[static_cast<std::size_t>(gate - 1)] > 0) {
    // Negative when ahead: 12.4 s against 13.0 gives -0.6.
    lastSplit = reached - bestSplits[static_cast<std::size_t>(gate - 1)];
    splitAge_ = 0;
  }
  gates[static_cast<std::size_t>(gate)]->Show(GateLook::Passed);
  nextGate = gate + 1;
  // The finish is the last gate: with 5 gates, passing gate 4 makes nextGate 5, and there is none
  // left to light.
  if (nextGate == static_cast<int>(gates.size())) {
    Finish(at);
    return;
  }
  gates[static_cast<std::size_t>(nextGate)]->Show(GateLook::Next);
}

void TimeTrial::MissGate(int gate) {
  gates[static_cast<std::size_t>(gate)]->Show(GateLook::Missed);
  // The run goes on, but any count above zero makes Finish leave it uncounted. The gate's split
  // keeps the 0 from StartRun.
  ++missedGates;
  std::snprintf(buffer_, sizeof buffer_, "Missed gate %d: this run will not count", gate);
  SetMessage(buffer_);
}

void TimeTrial::Finish(double at) {
  state = TrialState::finished;
  time = static_cast<float>(at - startTime_);
  nextGate = 0;
  // The start is open again at once, since CheckGates tests gate 0 whatever the state.
  gates[0]->Show(GateLook::Next);
  // Needs its own buffer: the calls below write to buffer_, and snprintf may not read from the
  // buffer it is writing.
  char shown[32];
  FormatTenths(shown, sizeof shown, Tenths(time));
  if (missedGates > 0) {
    std::snprintf(buffer_, sizeof buffer_, "%s, but %d gate%s missed: not counted", shown,
                  missedGates, missedGates == 1 ? "" : "s");
  } else if (bestTime == 0 || time < bestTime) {
    ++counted;
    newBest_ = true;
    std::snprintf(buffer_, sizeof buffer_, "New best: %s", shown);
  } else {
    ++counted;
    std::snprintf(buffer_, sizeof buffer_, "%s, %.1f s behind the best", shown,
                  static_cast<double>(time - bestTime));
  }
  SetMessage(buffer_);
}

void TimeTrial::BackToIdle() {
  state = TrialState::idle;
  time = 0;
  nextGate = 0;
  missedGates = 0;
  lastSplit = 0;
  splitAge_ = 1e9f;
  // Ages the message so that UpdateHud puts the idle prompt in its place.
  messageAge_ = 1e9f;
  ShowGates();
  // Clears the place only if it is this course's own; one set by something else stays.
  if (BicycleReset* reset = rider_.reset(); reset && reset->restartPlace == startPlace)
    reset->restartPlace = nullptr;
}

void TimeTrial::Restart() {
  BicycleReset* reset = rider_.reset();
  if (!reset || !riding_) return;
  // Needed even when idle, since BackToIdle takes the place away, and it must be set before the
  // reset runs.
  reset->restartPlace = startPlace;
  reset->ResetBicycle();
  // Takes note of the reset now instead of at the next step or frame, so a run that was on ends
  // here.
  SeenReset();
}

void TimeTrial::ShowGates() {
  for (std::size_t g = 0; g < gates.size(); ++g) {
    // Outside a run the start is the gate to aim for, whatever nextGate holds.
    const bool next = state == TrialState::running ? static_cast<int>(g) == nextGate : g == 0;
    gates[g]->Show(next ? GateLook::Next : GateLook::Waiting);
  }
}

// ---- the ghost ----

// Samples fall on a fixed grid of race time, each placed between the poses of two steps.
void TimeTrial::SampleGhostRun(Vec3 to, Quat toRotation, double toTime) {
  // Built from frameIncrement and not ghostSampleSeconds, because playback works out the spacing
  // the same way.
  const double step = run_.frameIncrement * static_cast<double>(engine().time().fixedDeltaTime());
  const double fromRace = lastTime_ - startTime_, toRace = toTime - startTime_;
  while (nextSampleTime_ <= toRace && run_.samples() < sampleCap_) {
    const double span = toRace - fromRace;
    // In the step that starts a run, fromRace is negative: from -0.01 to 0.01 s, the sample for
    // time 0 gets f = 0.5, the point where the start was crossed.
    const auto f = static_cast<float>(span > 0 ? (nextSampleTime_ - fromRace) / span : 1);
    AppendGhostSample(Lerp(lastPosition_, to, Clamp01(f)),
                      Nlerp(lastRotation_, toRotation, Clamp01(f)));
    nextSampleTime_ += step;
  }
}

// The lists of a recording as --record writes them, so the file plays like any other ride.
void TimeTrial::AppendGhostSample(Vec3 p, Quat q) {
  // Keeps two decimals, so 12.346 becomes 12.35.
  auto round2 = [](float v) { return RoundHalfEven(v * 100.0f) * 0.01f; };
  run_.bicyclePositionTransform.push_back({round2(p.x), round2(p.y), round2(p.z)});
  run_.bicycleRotationTransform.push_back(q.Normalized());
  const Input* input = engine().services().input;
  Vector2Int axes;
  if (input) {
    axes.x = static_cast<int>(input->GetAxisRaw("Horizontal"));
    axes.y = static_cast<int>(input->GetAxisRaw("Vertical"));
  }
  // Each sample adds an entry to every list, even with no input or controller, so that one index
  // fits them all.
  run_.movementInstructionSet.push_back(axes);
  const BicycleController* c = rider_.controller();
  run_.sprintInstructionSet.push_back(c && c->sprintInput);
  run_.sprintInstructionSet2.push_back(c && c->sprintCramInput);
  run_.bHopInstructionSet.push_back(c ? c->bunnyHopInputState : 0);
}

// The file first: a kill between the two leaves a ghost slightly faster than the stored best,
// never a best without its ghost's run.
void TimeTrial::SaveBest() {
  bestTime = time;
  bestSplits = splits;
  const float sampleSeconds = run_.frameIncrement * engine().time().fixedDeltaTime();
  // A recording that filled its store may lack the end of the run, and a single sample cannot be
  // played, so neither replaces the ghost.
  if (run_.samples() >= 2 && run_.samples() < sampleCap_) {
    if (Device* device = engine().services().device)
      device->WriteTextFile(GhostFile(), RecordText(run_));
    // Copied, not moved: run_ keeps its own lists for the next run.
    if (ghost) ghost->Take(run_, sampleSeconds);
  }
  Prefs* prefs = engine().services().prefs;
  if (!prefs) return;
  prefs->SetInt(pref_keys::TrialBestKey(course), Milliseconds(bestTime));
  // Split keys are numbered by gate, so they count from 1.
  for (std::size_t i = 0; i < bestSplits.size(); ++i)
    prefs->SetInt(pref_keys::TrialSplitKey(course, static_cast<int>(i) + 1),
                  Milliseconds(bestSplits[i]));
}

void TimeTrial::LoadBest() {
  bestTime = 0;
  std::fill(bestSplits.begin(), bestSplits.end(), 0.0f);
  const std::string key = pref_keys::TrialBestKey(course);
  const std::optional<int> best = ReadStoredInt(*this, kType, key, "the course has no best time");
  // A stored 0 stands for no best, just as bestTime == 0 does in Finish.
  if (!best || *best == 0) return;
  if (*best < 0 || *best > Milliseconds(maxRunSeconds)) {
    Log("the stored \"" + key + "\" " + std::to_string(*best) +
        " ms is no time of a run; the course has no best time");
    return;
  }
  bestTime = static_cast<float>(*best) / 1000;
  // Splits that do not rise to the best time belong to no run of this course: they are dropped.
  int previous = 0;
  for (std::size_t i = 0; i < bestSplits.size(); ++i) {
    const std::string splitKey = pref_keys::TrialSplitKey(course, static_cast<int>(i) + 1);
    const std::optional<int> ms = ReadStoredInt(*this, kType, splitKey, "splits start again");
    const bool last = i + 1 == bestSplits.size();
    // Splits may not fall or exceed the best, and the last must equal it, as both are rounded from
    // the same finish time. For a best of 42300, the splits 12000, 30000, 42300 pass; 12000, 9000
    // fails at the second.
    if (!ms || *ms < previous || *ms > *best || (last && *ms != *best)) {
      if (ms) Log("the stored splits do not fit the best time; splits start again");
      // Clears those already accepted too, so that PassGate never compares against part of a run.
      std::fill(bestSplits.begin(), bestSplits.end(), 0.0f);
      return;
    }
    bestSplits[i] = static_cast<float>(*ms) / 1000;
    previous = *ms;
  }
}

void TimeTrial::LoadGhost() {
  const Device* device = engine().services().device;
  if (!ghost || !device) return;
  std::string text;
  if (device->ReadTextFile(GhostFile(), text) != TextRead::Read) return;  // none kept yet
  RideRecording run;
  std::string why;
  // GhostFits indexes the pose lists, so it is asked only after the text has been read; either one
  // leaves its reason in why.
  if (!ReadRecordText(text, run, why) || !GhostFits(run, why)) {
    Log(GhostFile() + ": " + why + "; racing without a ghost");
    return;
  }
  // Taken from the file's own frameIncrement, so a ghost recorded with a different
  // ghostSampleSeconds still plays at its own pace if the physics step is the same.
  const float sampleSeconds = run.frameIncrement * engine().time().fixedDeltaTime();
  ghost->Take(std::move(run), sampleSeconds);
}

// A recording of some other ride (or of another course) is no ghost for this one.
bool TimeTrial::GhostFits(const RideRecording& run, std::string& why) const {
  const std::size_t n = run.samples();
  if (n < 2 || n > sampleCap_) {
    why = "a ghost holds 2 to " + std::to_string(sampleCap_) + " samples, this file " +
          std::to_string(n);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!Finite(run.bicyclePositionTransform[i]) ||
        !UsableRotation(run.bicycleRotationTransform[i])) {
      why = "sample " + std::to_string(i) + " holds no usable pose";
      return false;
    }
  }
  const Vec3 start = gates.front()->object().position();
  const Vec3 finish = gates.back()->object().position();
  // Measured to the gates' own positions, so the reach must cover a crossing off the middle and
  // the gap between the last sample and the finish.
  if (Distance(run.bicyclePositionTransform.front(), start) > kGhostStartReach ||
      Distance(run.bicyclePositionTransform.back(), finish) > kGhostFinishReach) {
    why = "the ride does not go from this course's start to its finish";
    return false;
  }
  return true;
}

void TimeTrial::PoseGhost() {
  if (!ghost || !ghost->HasRun()) return;
  if (state == TrialState::running) {
    // Read from the clock because time advances only with physics steps, which need not match the
    // frames.
    const auto raceTime = static_cast<float>(engine().time().time() - startTime_);
    // After its run the ghost stands at its last pose for a second, then hides: one of 40 s is
    // gone after 41.
    const bool show = raceTime <= ghost->duration() + 1;
    ghost->SetVisible(show);
    if (show) ghost->PoseAt(raceTime);
    return;
  }
  // Waiting at the start for the next attempt.
  ghost->SetVisible(state == TrialState::idle && riding_);
  // Posing at 0 also sets the wheels' travel back to zero.
  if (state == TrialState::idle) ghost->PoseAt(0);
}

// ---- on screen ----

void TimeTrial::OnFrame() {
  rider_.Find();
  SeenReset();
  if (BicycleReset* reset = rider_.reset()) {
    // Written again each frame, so a change made elsewhere does not last while a run is on or just
    // finished.
    if (state != TrialState::idle) reset->restartPlace = startPlace;
  }
  const float dt = engine().time().deltaTime();
  splitAge_ += dt;
  messageAge_ += dt;
  PoseGhost();
  UpdateHud();
}

void TimeTrial::SetMessage(const char* text) {
  SetTextIfChanged(hud.message, text);
  // Restarts the age even when the text is unchanged, so that a repeated message gets its full
  // time.
  messageAge_ = 0;
}

void TimeTrial::UpdateHud() {
  bool near = false;
  if (riding_ && rider_.Riding())
    near = Distance(riding_->position(), gates.front()->object().position()) <= hudRange;
  SetActiveIfChanged(hud.root, riding_ && (state != TrialState::idle || near));
  SetActiveIfChanged(hud.restartButton, state != TrialState::idle);
  const float shownTime =
      state == TrialState::running ? static_cast<float>(engine().time().time() - startTime_) : time;
  // Formats only when the shown tenth changes, about ten times a second during a run and not every
  // frame.
  if (const int tenths = Tenths(shownTime); tenths != shownClock_) {
    shownClock_ = tenths;
    FormatTenths(buffer_, sizeof buffer_, tenths);
    SetTextIfChanged(hud.clock, buffer_);
  }
  // -2 stands for no best: Tenths cannot return it, so a first best always registers as a change.
  if (const int best = bestTime > 0 ? Tenths(bestTime) : -2; best != shownBest_) {
    shownBest_ = best;
    char shown[32];
    FormatTenths(shown, sizeof shown, best);
    std::snprintf(buffer_, sizeof buffer_, "Best %s", best >= 0 ? shown : "none yet");
    SetTextIfChanged(hud.best, buffer_);
  }
  const int gate = state == TrialState::running ? nextGate : 0;
  if (gate != shownGate_) {
    shownGate_ = gate;
    if (gate == 0)
      std::snprintf(buffer_, sizeof buffer_, "Start gate ahead");
    else
      std::snprintf(buffer_, sizeof buffer_, "Gate %d/%d", gate,
                    static_cast<int>(gates.size()) - 1);
    SetTextIfChanged(hud.gate, buffer_);
  }
  const bool showSplit = splitAge_ < splitSeconds;
  // 1 << 30 stands for a hidden split, far outside real values, so showing and hiding both
  // register as changes. A lastSplit of -0.64 becomes -6 and prints as -0.6.
  if (const int split = showSplit ? static_cast<int>(std::lround(lastSplit * 10)) : 1 << 30;
      split != shownSplit_) {
    shownSplit_ = split;
    if (showSplit)
      std::snprintf(buffer_, sizeof buffer_, "%+.1f", static_cast<double>(split) / 10);
    else
      buffer_[0] = '\0';
    SetTextIfChanged(hud.split, buffer_);
    // A split that rounds to zero takes the ahead colour.
    if (hud.split) hud.split->color = split <= 0 ? hud.aheadColor : hud.behindColor;
  }
  // Waits until the message has had its time; without this test the prompt or the empty text would
  // replace it in the same frame.
  if (messageAge_ >= messageSeconds)
    SetTextIfChanged(hud.message, state == TrialState::idle
                                      ? "Time trial: ride through the green start gate"
                                      : "");
}

}  // namespace bg
