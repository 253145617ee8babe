// The ghost of a best run: a translucent bicycle and rider without colliders that rides the
// run's recording beside the player. The time trial hands it the recording and asks, each frame,
// for the pose a given time after the start gate; it never touches the physics.
#pragma once

#include <cstddef>

#include "bicycle/ride_recording.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class GhostRider : public Component {
 public:
  Object* frontWheel = nullptr;  // optional: turned about their x axis by the distance ridden
  Object* rearWheel = nullptr;
  float wheelRadius = 0.33f;  // m
  // State, for traces.
  float raceTime = 0;  // s after the start gate of the pose shown
  int samples = 0;     // of the run held; 0 when there is none

  static void Describe(Fields<GhostRider>& f);

  // Keeps `run`, sampled every `sampleSeconds` from the start gate on (the first sample there).
  void Take(RideRecording run, float sampleSeconds);
  void Clear();
  bool HasRun() const { return samples >= 2; }
  // The time from the first sample to the last.
  float duration() const;
  // Shows the run as it was `t` s after the start gate (held at its ends outside them).
  void PoseAt(float t);
  void SetVisible(bool visible);

 private:
  void SpinWheels(float metres);

  RideRecording run_;
  float sampleSeconds_ = 0.1f;
  float travelled_ = 0;  // m along the run up to the pose shown, for the wheels
  Vec3 shownPosition_;
};

}  // namespace bg
