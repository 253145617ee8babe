/*
 * Binds field names to Probe's members, refuses two kinds of bad reference, logs activation, and
 * registers the test types under the names used in the JSON.
 */
#include "scene_io/test_types.h"

namespace bg::test {

void Probe::Describe(Fields<Probe>& f) {
  f("flag", &Probe::flag)("count", &Probe::count)("speed", &Probe::speed).Above(0).Below(180);
  f("label", &Probe::label)("v2", &Probe::v2)("v3", &Probe::v3)("extent", &Probe::extent).Min(0);
  f("q", &Probe::q)("c", &Probe::c)("curve", &Probe::curve);
  f("mood", &Probe::mood)("target", &Probe::target)("partner", &Probe::partner);
  f("tyre", &Probe::tyre)("spawn", &Probe::spawn)("weights", &Probe::weights).Max(10);
  f("path", &Probe::path)("gears", &Probe::gears)("main", &Probe::main);
}

bool Gear::Validate(const Gear& gear, std::string& where, std::string& error) {
  // No anchor at all is valid. Only the anchor's own active flag counts, not its parents'.
  if (!gear.anchor || gear.anchor->activeSelf()) return true;
  where = "/anchor";
  error = "a gear's anchor must be active";
  return false;
}

bool Probe::Validate(const Probe& probe, std::string& where, std::string& error) {
  // A null target passes, since the address of the probe's own object is never null.
  if (probe.target != &probe.object()) return true;
  where = "/target";
  error = "a probe cannot target its own object";
  return false;
}

void Probe::OnCreate() {
  // Records the target as it is at this moment: "create A target B", or just "create A" without
  // one.
  log.push_back("create " + object().name() + (target ? " target " + target->name() : ""));
}

void Probe::OnEnable() {
  log.push_back("enable " + object().name());
}

void RegisterTestTypes() {
  ComponentRegistry::Get().Add<Probe>("Probe");
  ComponentRegistry::Get().Add<Partner>("Partner");
  ComponentRegistry::Get().Add<Needy>("Needy");
  AssetRegistry::Get().Add<TestTyre>("TestTyre");
  AssetRegistry::Get().Add<TestPaint>("TestPaint");
}

}  // namespace bg::test
