// Shows and hides the brake control of the ride scene; on-screen buttons call both.
#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/fields.h"
#include "rider/player_mode.h"

namespace bg {

// With a PlayerMode in the scene it also follows the switch, so that the Return key shows and
// hides the control as the buttons do.
class freio : public Component, private PlayerMode::Listener {
 public:
  Object* freios = nullptr;  // replaced at start by the active object tagged "freioss"

  void Sairfreios();    // shows the brake control
  void Entrarfreios();  // hides it

  void OnStart() override;
  void OnDestroy() override;

  static constexpr std::string_view kBrakeTag = "freioss";

  static void Describe(Fields<freio>& f);

 private:
  void ModeSwitched(PlayerMode::Mode now) override;
};

}  // namespace bg
