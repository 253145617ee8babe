// Ride recordings as --playback reads them: any text is refused with a message or gives a
// recording the playback can use, with lists of one length and values within their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ride_playback.h"
#include "app/type_registry.h"
#include "bicycle/bicycle_records.h"

namespace {

bool Usable(const bg::RideRecording& r) {
  const std::size_t n = r.samples();
  if (n == 0 || r.frameIncrement < 1 || r.frameIncrement > bg::kMaxFrameIncrement) return false;
  if (r.bicyclePositionTransform.size() != n || r.bicycleRotationTransform.size() != n ||
      r.sprintInstructionSet.size() != n || r.sprintInstructionSet2.size() != n ||
      r.bHopInstructionSet.size() != n)
    return false;
  for (const bg::Vec3& p : r.bicyclePositionTransform) {
    for (float c : {p.x, p.y, p.z}) {
      if (!(std::fabs(c) <= bg::kMaxRecordedCoordinate)) return false;
    }
  }
  for (const bg::Quat& q : r.bicycleRotationTransform) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(std::fabs(length - 1) < 1e-3f)) return false;
  }
  for (const bg::Vector2Int& m : r.movementInstructionSet) {
    if (m.x < -1 || m.x > 1 || m.y < -1 || m.y > 1) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool registered = (bg::RegisterAllTypes(), true);
  (void)registered;
  bg::RidePlayback playback;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!playback.Parse(text, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!Usable(playback.recording())) std::abort();
  return 0;
}
