/*
 * Ties the fields of each bicycle record to the names they carry in scene data, together with the
 * limits on their values. Each Describe passes member pointers to a field list, so code that walks
 * the list needs no knowledge of the record's layout. RecordedFlag has no fields to list and gets
 * a scalar description instead, which makes a list of them read as a list of bool.
 */
#include "bicycle/bicycle_records.h"

#include "bicycle/mobile_button_handler.h"
#include "bicycle/ride_recording.h"
#include "platform/engine.h"

namespace bg {

// The codecs write a bool at the field's address: the flag is layout-compatible with one.
template <>
const TypeDesc& TypeOf<RecordedFlag>() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const TypeDesc d = detail::MakeScalar(FieldKind::Bool, "bool");
  return d;
}

void Vector2Int::Describe(Fields<Vector2Int>& f) {
  // Both axes share one range: {"x": 0, "y": 1} fits, while an x of 2 lies outside it.
  f("x", &Vector2Int::x).Range(-1, 1);
  f("y", &Vector2Int::y).Range(-1, 1);
}

void CycleGeometry::Describe(Fields<CycleGeometry>& f) {
  f.Required("handles", &CycleGeometry::handles);
  f.Required("lowerFork", &CycleGeometry::lowerFork);
  f.Required("fWheelVisual", &CycleGeometry::fWheelVisual);
  f.Required("RWheel", &CycleGeometry::RWheel);
  f.Required("crank", &CycleGeometry::crank);
  f.Required("lPedal", &CycleGeometry::lPedal);
  f.Required("rPedal", &CycleGeometry::rPedal);
  // Unlike the parts above, the gears are not Required, so code that poses them must expect null.
  f("fGear", &CycleGeometry::fGear)("rGear", &CycleGeometry::rGear);
}

void PedalAdjustments::Describe(Fields<PedalAdjustments>& f) {
  f("crankRadius", &PedalAdjustments::crankRadius).Min(0);
  f("lPedalOffset", &PedalAdjustments::lPedalOffset);
  f("rPedalOffset", &PedalAdjustments::rPedalOffset);
  f("pedalingSpeed", &PedalAdjustments::pedalingSpeed).Min(0);
}

void WheelFrictionSettings::Describe(Fields<WheelFrictionSettings>& f) {
  f.Required("fPhysicMaterial", &WheelFrictionSettings::fPhysicMaterial);
  f.Required("rPhysicMaterial", &WheelFrictionSettings::rPhysicMaterial);
  f("fFriction", &WheelFrictionSettings::fFriction).Min(0);
  f("rFriction", &WheelFrictionSettings::rFriction).Min(0);
}

void AirTimeSettings::Describe(Fields<AirTimeSettings>& f) {
  f("freestyle", &AirTimeSettings::freestyle);
  f("airTimeRotationSensitivity", &AirTimeSettings::airTimeRotationSensitivity);
  f("heightThreshold", &AirTimeSettings::heightThreshold).Min(0);
  f("groundSnapSensitivity", &AirTimeSettings::groundSnapSensitivity).Min(0);
  f("spinTorque", &AirTimeSettings::spinTorque).Min(0);
  f("flipTorque", &AirTimeSettings::flipTorque).Min(0);
}

void WayPointSystem::Describe(Fields<WayPointSystem>& f) {
  f("recordingState", &WayPointSystem::recordingState);
  // Bounded only from above, because values below 1 count as 1; RideRecording sets a minimum of 1
  // on its own step.
  f("frameIncrement", &WayPointSystem::frameIncrement).Max(kMaxFrameIncrement);
  f("bicyclePositionTransform", &WayPointSystem::bicyclePositionTransform)
      .Range(-kMaxRecordedCoordinate, kMaxRecordedCoordinate);
  f("bicycleRotationTransform", &WayPointSystem::bicycleRotationTransform);
  // The lists run in parallel, entry i of each belonging to sample i. Their lengths are not
  // compared here; RideRecording::Validate does that for a recording.
  f("movementInstructionSet", &WayPointSystem::movementInstructionSet);
  f("sprintInstructionSet", &WayPointSystem::sprintInstructionSet);
  f("sprintInstructionSet2", &WayPointSystem::sprintInstructionSet2);
  f("bHopInstructionSet", &WayPointSystem::bHopInstructionSet);
  f("recording", &WayPointSystem::recording);
}

void MobileControls::Describe(Fields<MobileControls>& f) {
  f("forward", &MobileControls::forward)("backward", &MobileControls::backward);
  f("right", &MobileControls::right)("left", &MobileControls::left);
  f("sprint", &MobileControls::sprint)("sprintCram", &MobileControls::sprintCram);
  f("bHop", &MobileControls::bHop)("prevBHopInput", &MobileControls::prevBHopInput);
}

}  // namespace bg
