// Configuration and recording records of the bicycle, filled from scene data and read by the
// trace under the same field names.
#pragma once

#include <vector>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace bg {

class MobileButtonHandler;
class RideRecording;

enum class RecordingState : int { DoNothing = 0, Record = 1, Playback = 2 };
BG_ENUM_NAMES(RecordingState, DoNothing, Record, Playback);

// One recorded bool. std::vector<bool> packs bits and cannot hand out element addresses, so the
// recording lists hold this instead; it reads and writes in scene files as a plain bool.
struct RecordedFlag {
  bool value = false;
  RecordedFlag() = default;
  RecordedFlag(bool v) : value(v) {}  // NOLINT: implicit, so lists read like lists of bool
  operator bool() const { return value; }
};
static_assert(sizeof(RecordedFlag) == sizeof(bool));

template <>
const TypeDesc& TypeOf<RecordedFlag>();

// Bounds of recorded rides, where scene data or a file gives one: a step of more than a minute
// of frames between samples, or a position farther than 100 km from the scene's origin, is a
// damaged recording, not a ride.
inline constexpr int kMaxFrameIncrement = 3600;
inline constexpr float kMaxRecordedCoordinate = 1e5f;

// A pair of integers (recorded input axes, each -1, 0 or 1): {"x": 0, "y": 1} in scene files.
struct Vector2Int {
  int x = 0, y = 0;
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
  static void Describe(Fields<Vector2Int>& f);
};

// Visual parts that the drive step poses.
struct CycleGeometry {
  Object* handles = nullptr;
  Object* lowerFork = nullptr;
  Object* fWheelVisual = nullptr;  // pivot; its first child is the spinning mesh
  Object* RWheel = nullptr;        // turns with the rear physics wheel; never written here
  Object* crank = nullptr;
  Object* lPedal = nullptr;
  Object* rPedal = nullptr;
  Object* fGear = nullptr;  // optional
  Object* rGear = nullptr;  // optional
  static void Describe(Fields<CycleGeometry>& f);
};

struct PedalAdjustments {
  float crankRadius = 0;  // pedal orbit radius, units of the pedals' parent
  Vec3 lPedalOffset;      // orbit centres, local to the pedals' parent
  Vec3 rPedalOffset;
  float pedalingSpeed = 0;  // crank degrees per degree of rear-wheel turn
  static void Describe(Fields<PedalAdjustments>& f);
};

struct WheelFrictionSettings {
  PhysicsMaterial* fPhysicMaterial = nullptr;
  PhysicsMaterial* rPhysicMaterial = nullptr;
  Vec2 fFriction;  // x static, y dynamic
  Vec2 rFriction;
  static void Describe(Fields<WheelFrictionSettings>& f);
};

struct AirTimeSettings {
  bool freestyle = false;
  float airTimeRotationSensitivity = 0;  // gain of the stunt impulse torques
  float heightThreshold = 0;             // ground distance (from 1 m above the frame) for stunts
  float groundSnapSensitivity = 0;       // 1/s, pull back to the riding orientation
  // Impulse per step at full input, before the gain: about the vertical from steering, about
  // the lateral axis from pedalling. The frame spins about twice as readily as it flips, so
  // the two are set apart; the defaults are the common 4 and 3.
  float spinTorque = 4;
  float flipTorque = 3;
  static void Describe(Fields<AirTimeSettings>& f);
};

struct WayPointSystem {
  RecordingState recordingState = RecordingState::DoNothing;
  int frameIncrement = 1;  // one sample every N frames; values below 1 count as 1
  std::vector<Vec3> bicyclePositionTransform;
  std::vector<Quat> bicycleRotationTransform;
  std::vector<Vector2Int> movementInstructionSet;
  std::vector<RecordedFlag> sprintInstructionSet;
  std::vector<RecordedFlag> sprintInstructionSet2;
  std::vector<int> bHopInstructionSet;
  // In Playback: the recording whose lists and frame step replace the ones above at set-up.
  RideRecording* recording = nullptr;
  static void Describe(Fields<WayPointSystem>& f);
};

struct MobileControls {
  MobileButtonHandler* forward = nullptr;
  MobileButtonHandler* backward = nullptr;
  MobileButtonHandler* right = nullptr;
  MobileButtonHandler* left = nullptr;
  MobileButtonHandler* sprint = nullptr;
  MobileButtonHandler* sprintCram = nullptr;
  MobileButtonHandler* bHop = nullptr;
  int prevBHopInput = 0;
  static void Describe(Fields<MobileControls>& f);
};

}  // namespace bg
