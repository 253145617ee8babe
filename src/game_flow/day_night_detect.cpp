/*
 * Each frame carries the clock's class-wide flag over to the object's active state, and Validate
 * refuses a setup in which hiding the object would also stop this component.
 */
#include "game_flow/day_night_detect.h"

#include "game_flow/ciclo.h"

namespace bg {

void DayNightDetect::Describe(Fields<DayNightDetect>& f) {
  f.Required("Obijeto", &DayNightDetect::Obijeto);
}

bool DayNightDetect::Validate(const DayNightDetect& d, std::string& where, std::string& error) {
  // An unset object passes, as only a set one can be at or above this component.
  if (!d.Obijeto || !d.object().IsChildOf(*d.Obijeto)) return true;
  where = "/Obijeto";
  error = "\"" + d.Obijeto->name() +
          "\" carries this DayNightDetect or is above it: hiding it by day would stop the "
          "component, so it could never show it again; put the component on another object";
  return false;
}

// Any flag other than 0 or 1 leaves the object as it is.
void DayNightDetect::OnFrame() {
  if (!Obijeto || !Obijeto->alive()) return;
  if (Ciclo::DayNightDetecti == 1) {
    Obijeto->SetActive(true);
  } else if (Ciclo::DayNightDetecti == 0) {
    Obijeto->SetActive(false);
  }
}

}  // namespace bg
