#include "app/ride_recorder.h"

#include "bicycle/bicycle_controller.h"
#include "engine/device/atomic_output_file.h"
#include "engine/scene_io/field_json.h"
#include "rider/bicycle_status.h"
#include "rider/player_mode.h"

namespace bg {

// Before any callback of the new tree runs, so the controllers' set-up starts empty lists.
void RideRecorder::TreeBuilt(Object& root) {
  std::vector<BicycleController*> controllers;
  root.GetComponentsInChildren(controllers, true);
  for (BicycleController* c : controllers) {
    if (c->wayPointSystem.recordingState == RecordingState::DoNothing)
      c->wayPointSystem.recordingState = RecordingState::Record;
  }
}

namespace {

// A bicycle the player rides takes their input; one that merely stands in play (parked, or in
// the ride scene's first moments before the rider gets off to walk) does not.
bool TakesInput(const BicycleController& c) {
  return c.isActiveAndEnabled() &&
         (c.rawCustomAccelerationAxis != 0 || c.customSteerAxis != 0 || c.sprintInput ||
          c.sprintCramInput || c.bunnyHopInputState != 0);
}

}  // namespace

// With a PlayerMode, its bicycle (also while the player walks beside it or is thrown off it).
// Without one (test scenes with a bicycle alone), the first active bicycle while its controller
// runs with the rider on it: a menu's display bicycles have their riders switched off.
BicycleController* RideRecorder::InPlay(bool& riding) const {
  riding = false;
  const Scene& scene = engine_.scene();
  BicycleController* c = PlayerMode::BicycleIn(scene);
  if (!c || c->wayPointSystem.recordingState != RecordingState::Record) return nullptr;
  if (const PlayerMode* mode = PlayerMode::Of(scene)) {
    riding = !mode->walking() && TakesInput(*c);
    return c;
  }
  const auto* rider = c->object().GetComponent<BicycleStatus>();
  if (!c->isActiveAndEnabled() || (rider && !(rider->isActiveAndEnabled() && rider->onBike)))
    return nullptr;
  riding = TakesInput(*c);
  return c;
}

// The lists of every bicycle are indexed by the frames since the run started (a bicycle pads
// the frames it sat out), so the samples of a bicycle in play in a later scene continue the
// recording where the last one stopped.
void RideRecorder::EndFrame() {
  bool riding = false;
  BicycleController* now = InPlay(riding);
  if (now != followed_) {
    TakeNewSamples();
    followed_ = now;
  }
  ridden_ = ridden_ || riding;
  TakeNewSamples();
}

void RideRecorder::SceneUnloading(Scene&) {
  TakeNewSamples();
  followed_ = nullptr;
}

void RideRecorder::TakeNewSamples() {
  if (followed_ && followed_->alive()) recording_.AppendNewSamples(followed_->wayPointSystem);
}

bool RideRecorder::Write(const std::string& path, std::string& error) const {
  // An empty file would play back as a bicycle that never moves, without a word; one of a
  // bicycle nobody rode would play back a ride that never happened.
  if (!ridden_ || recording_.samples() == 0) {
    error = "--record " + path + ": no bicycle was ridden in this run; nothing written";
    return false;
  }
  const AssetType* type = AssetRegistry::Get().Find("RideRecording");
  if (!type) {
    error = "--record " + path + ": the RideRecording type is not registered";
    return false;
  }
  const std::string text =
      RecordToJson(*type->fields, static_cast<const void*>(&recording_)).dump() + "\n";
  if (AtomicOutputFile::WriteWhole(path, text, error)) return true;
  error = "--record " + error;
  return false;
}

}  // namespace bg
