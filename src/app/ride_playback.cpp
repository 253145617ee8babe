/*
 * Parses a recording into one member and points the bicycles of each newly built tree at it,
 * without a copy, so the pointers hold only as long as this object lives. Load reads the file,
 * leaves the checking to Parse and puts the option and path before its message. It has to succeed
 * before a tree is built, or the bicycles are given an empty recording.
 */
#include "app/ride_playback.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "bicycle/bicycle_controller.h"
#include "engine/device/regular_file.h"
#include "engine/scene_io/field_json.h"

namespace bg {

bool RidePlayback::Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxInputFileBytes, text, error)) {
    error = "--playback " + error;
    return false;
  }
  if (Parse(text, error)) return true;
  error = "--playback " + path + ": " + error;
  return false;
}

bool RidePlayback::Parse(const std::string& text, std::string& error) {
  const AssetType* type = AssetRegistry::Get().Find("RideRecording");
  // With exceptions switched off, bad text yields a discarded value, which the chain below tests
  // for.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  std::string where;
  FieldError fieldError;
  // Filled and checked apart from recording_, so a failed parse leaves the earlier recording
  // untouched.
  RideRecording read;
  if (!type) {
    error = "the RideRecording type is not registered";
  } else if (document.is_discarded()) {
    error = "not valid JSON";
  } else if (!document.is_object()) {
    error = "expected an object of RideRecording fields";
  } else if (!RecordFromJson(*type->fields, document, &read, "", nullptr, fieldError)) {
    error = (fieldError.pointer.empty() ? "" : fieldError.pointer + ": ") + fieldError.message;
  } else if (!RideRecording::Validate(read, where, error)) {
    if (!where.empty()) error = where + ": " + error;
  } else if (read.samples() == 0) {
    error = "the recording holds no samples";
  } else {
    recording_ = std::move(read);
    return true;
  }
  return false;
}

// Before the controllers' set-up, which copies the lists of the recording they are given.
void RidePlayback::TreeBuilt(Object& root) {
  std::vector<BicycleController*> controllers;
  root.GetComponentsInChildren(controllers, true);
  for (BicycleController* c : controllers) {
    c->wayPointSystem.recordingState = RecordingState::Playback;
    c->wayPointSystem.recording = &recording_;
  }
}

}  // namespace bg
