// A ride recorded by playing (bikegame --record), as scene data: an asset whose entry names the
// file, {"type": "RideRecording", "name": "DemoRide", "file": "recordings/demo_ride.json"}, that
// a controller in Playback takes its lists from. The lists are those of WayPointSystem, under the
// same names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bicycle/bicycle_records.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class RideRecording : public Asset {
 public:
  int frameIncrement = 1;  // frames per sample, at least 1
  std::vector<Vec3> bicyclePositionTransform;
  std::vector<Quat> bicycleRotationTransform;
  std::vector<Vector2Int> movementInstructionSet;
  std::vector<RecordedFlag> sprintInstructionSet;
  std::vector<RecordedFlag> sprintInstructionSet2;
  std::vector<int> bHopInstructionSet;

  static void Describe(Fields<RideRecording>& f);
  // One sample per frame step means lists of one length: a shorter one is a damaged file.
  static bool Validate(const RideRecording& r, std::string& where, std::string& error);

  std::size_t samples() const { return movementInstructionSet.size(); }
  // Room for `n` samples in every list, so that appending up to that many allocates nothing.
  void Reserve(std::size_t n);
  // Empties the lists and keeps their room.
  void ClearSamples();
  // Appends the samples of `from` that this recording does not hold yet.
  void AppendNewSamples(const WayPointSystem& from);
  // Replaces the lists (and the frame step) of `to`.
  void CopyTo(WayPointSystem& to) const;
};

}  // namespace bg
