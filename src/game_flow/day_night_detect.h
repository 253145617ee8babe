// Shows an object (lamps, lit windows) at night and hides it by day, following the day clock's
// class-wide flag.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class DayNightDetect : public Component {
 public:
  Object* Obijeto = nullptr;  // shown while Ciclo::DayNightDetecti is 1, hidden while it is 0

  void OnFrame() override;

  static void Describe(Fields<DayNightDetect>& f);
  // Obijeto may not be this component's own object or one of its parents: hiding it would stop
  // this component, and it could never show the object again.
  static bool Validate(const DayNightDetect& d, std::string& where, std::string& error);
};

}  // namespace bg
