// BikeLab with the rider on the bicycle and the standing figure as its walking character, run
// headless with real Bullet and the rider's real animation and rig.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "bike_world.h"
#include "platform/animation.h"
#include "platform/rigging.h"
#include "rider/bicycle_status.h"
#include "rider/cyclist_anim_controller.h"
#include "rider/procedural_ik_handler.h"

namespace bg::test {

// A registered field read by name, private or not, as the trace reads it.
template <class V, class C>
const V& FieldOf(const C& component, std::string_view name) {
  const FieldDesc* field = component.type()->fields->Find(name);
  if (!field) throw std::runtime_error("no field " + std::string(name));
  return *static_cast<const V*>(field->Address(static_cast<const void*>(&component)));
}

struct RiderWorld {
  explicit RiderWorld(Vec3 at = {0, 0.33f, 0}) {
    world.LoadLab("bicycle_allround",
                  R"({"Rider/CyclistAnimController": {"externalCharacter": "/Walker"}})", at);
  }

  // The bicycle as the test leaves it after a first frame: no physics steps, no drive; only the
  // rider runs.
  void HoldBicycle() {
    world.Frame();
    world.engine.time().setFixedDeltaTime(1000);
    world.bike().SetEnabled(false);
  }
  void Press(Key key) {
    world.Hold(key);
    world.Frame();
    world.Release(key);
  }
  void SetForwardSpeed(float v) { world.bike().rb->setVelocity(world.bikeObject().forward() * v); }

  Object& rider() const { return world.find("Bike/Rider"); }
  Object& model() const { return world.find("Bike/Rider/RiderModel"); }
  Object& walker() const { return world.find("Walker"); }
  CyclistAnimController& controller() const {
    return *rider().GetComponent<CyclistAnimController>();
  }
  ProceduralIKHandler& ik() const { return *rider().GetComponent<ProceduralIKHandler>(); }
  Animator& animator() const { return *rider().GetComponent<Animator>(); }
  BicycleStatus& status() const { return *world.bikeObject().GetComponent<BicycleStatus>(); }
  Rig& rig() const { return *world.find("Bike/Rider/RiderRig").GetComponent<Rig>(); }
  RigConstraint& constraint(const std::string& name) const {
    return *world.find("Bike/Rider/RiderRig/" + name).GetComponent<RigConstraint>();
  }

  BikeWorld world;
};

}  // namespace bg::test
