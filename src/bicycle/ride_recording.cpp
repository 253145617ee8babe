/*
 * Stores a ride as parallel lists of samples that can be checked, extended and copied back.
 * AppendNewSamples takes from a WayPointSystem only what lies past the samples already held, so it
 * can be called again and again while that system's lists grow. It goes by count and not by
 * content, so ClearSamples has to come before a different ride is taken in. CopyTo hands the lists
 * and the frame step over for playback.
 */
#include "bicycle/ride_recording.h"

#include <algorithm>
#include <utility>

namespace bg {

namespace {

template <class T>
void AppendFrom(std::vector<T>& to, const std::vector<T>& from, std::size_t start) {
  // With start 3 and five entries, entries 3 and 4 are copied. The test matters when from is
  // shorter than start, as the iterator would otherwise pass the end.
  if (start < from.size()) to.insert(to.end(), from.begin() + static_cast<long>(start), from.end());
}

}  // namespace

void RideRecording::Describe(Fields<RideRecording>& f) {
  using R = RideRecording;
  f("frameIncrement", &R::frameIncrement).Min(1);
  f("bicyclePositionTransform", &R::bicyclePositionTransform)
      .Range(-kMaxRecordedCoordinate, kMaxRecordedCoordinate);
  f("bicycleRotationTransform", &R::bicycleRotationTransform);
  f("movementInstructionSet", &R::movementInstructionSet);
  f("sprintInstructionSet", &R::sprintInstructionSet);
  f("sprintInstructionSet2", &R::sprintInstructionSet2);
  f("bHopInstructionSet", &R::bHopInstructionSet);
}

bool RideRecording::Validate(const RideRecording& r, std::string& where, std::string& error) {
  // Describe sets only the lower bound of 1, so the upper one is checked here.
  if (r.frameIncrement > kMaxFrameIncrement) {
    where = "/frameIncrement";
    error = "expected at most " + std::to_string(kMaxFrameIncrement) + " frames per sample, got " +
            std::to_string(r.frameIncrement);
    return false;
  }
  const std::size_t n = r.samples();
  const std::pair<const char*, std::size_t> lists[] = {
      {"bicyclePositionTransform", r.bicyclePositionTransform.size()},
      {"bicycleRotationTransform", r.bicycleRotationTransform.size()},
      {"sprintInstructionSet", r.sprintInstructionSet.size()},
      {"sprintInstructionSet2", r.sprintInstructionSet2.size()},
      {"bHopInstructionSet", r.bHopInstructionSet.size()}};
  // Stops at the first list that differs: with 120 samples and 118 rotations, where becomes
  // "/bicycleRotationTransform" and the error gives both numbers. On success where and error stay
  // untouched.
  for (const auto& [name, size] : lists) {
    if (size == n) continue;
    where = std::string("/") + name;
    error = "expected " + std::to_string(n) + " samples, as movementInstructionSet has, got " +
            std::to_string(size);
    return false;
  }
  return true;
}

void RideRecording::Reserve(std::size_t n) {
  bicyclePositionTransform.reserve(n);
  bicycleRotationTransform.reserve(n);
  movementInstructionSet.reserve(n);
  sprintInstructionSet.reserve(n);
  sprintInstructionSet2.reserve(n);
  bHopInstructionSet.reserve(n);
}

// Clearing a vector keeps its capacity, so room set aside by Reserve still serves the next ride;
// frameIncrement is left as it was.
void RideRecording::ClearSamples() {
  bicyclePositionTransform.clear();
  bicycleRotationTransform.clear();
  movementInstructionSet.clear();
  sprintInstructionSet.clear();
  sprintInstructionSet2.clear();
  bHopInstructionSet.clear();
}

void RideRecording::AppendNewSamples(const WayPointSystem& from) {
  // Taken once, before the lists grow. With 100 samples held and 103 offered, each list gains
  // entries 100 to 102; a count taken midway could make later lists skip theirs.
  const std::size_t have = samples();
  frameIncrement = std::max(1, from.frameIncrement);
  AppendFrom(bicyclePositionTransform, from.bicyclePositionTransform, have);
  AppendFrom(bicycleRotationTransform, from.bicycleRotationTransform, have);
  AppendFrom(movementInstructionSet, from.movementInstructionSet, have);
  AppendFrom(sprintInstructionSet, from.sprintInstructionSet, have);
  AppendFrom(sprintInstructionSet2, from.sprintInstructionSet2, have);
  AppendFrom(bHopInstructionSet, from.bHopInstructionSet, have);
}

void RideRecording::CopyTo(WayPointSystem& to) const {
  // Replaces the step and all six lists, but leaves recordingState and the recording pointer
  // alone.
  to.frameIncrement = frameIncrement;
  to.bicyclePositionTransform = bicyclePositionTransform;
  to.bicycleRotationTransform = bicycleRotationTransform;
  to.movementInstructionSet = movementInstructionSet;
  to.sprintInstructionSet = sprintInstructionSet;
  to.sprintInstructionSet2 = sprintInstructionSet2;
  to.bHopInstructionSet = bHopInstructionSet;
}

}  // namespace bg
