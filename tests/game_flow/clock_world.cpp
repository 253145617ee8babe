/*
 * Builds the clock scene from a JSON text and gives tests read access to the running clock, partly
 * through its public references and partly through the field registry. The constructor sets the
 * flag and step length that the tests count on, and the accessors look the clock up anew at each
 * call, so they need a loaded clock scene but stay valid after a reload.
 */
#include "clock_world.h"

#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "game_flow/pref_keys.h"

namespace bg::test {
namespace {

// Ends inside the Ciclo entry, after its last member, so extra fields can follow; they must begin
// with a comma.
const char* const kSceneHead = R"({
  "assets": [
    {"type": "SkyMaterial", "name": "DaySky"},
    {"type": "SkyMaterial", "name": "DuskSky"},
    {"type": "SkyMaterial", "name": "NightSky"}
  ],
  "objects": [
    {"name": "Sun", "components": [{"type": "Light"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "HoraLabel", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "MinutoLabel", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Lamp"},
    {"name": "LampSwitch", "components": [{"type": "DayNightDetect", "Obijeto": "Lamp"}]},
    {"name": "Clock", "components": [{"type": "Ciclo", "Dia": "DaySky", "Tarde": "DuskSky",
      "Noite": "NightSky", "luz": "Sun", "Hora": "Canvas/HoraLabel",
      "Minuto": "Canvas/MinutoLabel")";

// T must be the field's exact type: the address comes without a type and the cast cannot check it.
template <class T>
T& FieldOf(Component& c, const char* name) {
  const FieldDesc* f = c.type()->fields->Find(name);
  EXPECT_NE(f, nullptr) << name;
  return *static_cast<T*>(f->Address(c.type()->fieldOwner(c)));
}

}  // namespace

ClockWorld::ClockWorld() {
  RegisterRenderTypes(ComponentRegistry::Get(), AssetRegistry::Get());
  // The flag is static and outlives a world, so night left by one test would otherwise reach the
  // next.
  Ciclo::DayNightDetecti = 0;
  // Step counts in the tests rest on this value: 50 steps to a second.
  engine.time().setFixedDeltaTime(0.02f);
}

void ClockWorld::LoadClockScene(const std::string& clockFields) {
  // Closes, in order, the Ciclo entry, its component list, the Clock object, the object list and
  // the scene.
  LoadScene(std::string(kSceneHead) + clockFields + "}]}]}");
}

Ciclo& ClockWorld::clock() const {
  Ciclo* c = engine.scene().FindObjectOfType<Ciclo>();
  EXPECT_NE(c, nullptr);
  return *c;
}

int ClockWorld::Int(const char* field) const {
  return FieldOf<int>(clock(), field);
}

float ClockWorld::progress() const {
  return FieldOf<float>(clock(), "minuteProgress");
}

const std::string& ClockWorld::hourLabel() const {
  return clock().Hora->text;
}

const std::string& ClockWorld::minuteLabel() const {
  return clock().Minuto->text;
}

Color ClockWorld::sunColor() const {
  return clock().luz->color;
}

SkyMaterial* ClockWorld::sky(const char* name) const {
  auto* s = dynamic_cast<SkyMaterial*>(engine.scene().FindAsset(name));
  EXPECT_NE(s, nullptr) << name;
  return s;
}

Object& ClockWorld::lamp() const {
  // The lamp is hidden by day, so the search has to include inactive objects.
  return *engine.scene().FindByName("Lamp", true);
}

// Tests call this before loading the scene, so that the new clock starts from these values.
void StoreTime(WalletWorld& world, int hour, int minute) {
  world.prefs().SetInt(pref_keys::kHora, hour);
  world.prefs().SetInt(pref_keys::kMinuto, minute);
}

}  // namespace bg::test
