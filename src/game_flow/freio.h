// Shows and hides the brake control of the ride scene; on-screen buttons call both.
#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class freio : public Component {
 public:
  Object* freios = nullptr;  // replaced at start by the active object tagged "freioss"

  void Sairfreios();    // shows the brake control
  void Entrarfreios();  // hides it

  void OnStart() override;

  static constexpr std::string_view kBrakeTag = "freioss";

  static void Describe(Fields<freio>& f);
};

}  // namespace bg
