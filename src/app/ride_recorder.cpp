#include "app/ride_recorder.h"

#include <vector>

#include "bicycle/bicycle_controller.h"
#include "engine/device/atomic_output_file.h"
#include "engine/scene_io/field_json.h"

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

void RideRecorder::EndFrame() {
  if (done_) return;
  if (followed_ && !followed_->alive()) {
    followed_ = nullptr;
    done_ = true;
    return;
  }
  if (!followed_) Follow();
  TakeNewSamples();
}

void RideRecorder::SceneUnloading(Scene&) {
  TakeNewSamples();
  if (followed_) done_ = true;
  followed_ = nullptr;
}

// The bicycle ridden is the active one: a ride scene keeps the bicycles not chosen inactive.
void RideRecorder::Follow() {
  engine_.scene().FindObjectsOfType(found_);
  for (BicycleController* c : found_) {
    if (c->wayPointSystem.recordingState != RecordingState::Record) continue;
    followed_ = c;
    return;
  }
}

void RideRecorder::TakeNewSamples() {
  if (followed_ && followed_->alive()) recording_.AppendNewSamples(followed_->wayPointSystem);
}

bool RideRecorder::Write(const std::string& path, std::string& error) const {
  // An empty file would play back as a bicycle that never moves, without a word.
  if (recording_.samples() == 0) {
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
